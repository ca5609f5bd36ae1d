#pragma once

#include <QString>

// How a started program's window is shown; programs without a window ignore it.
enum class TShowWindow { swHide, swMinimize, swNormal };

// Runs aProgram with aParameters in aWorkingFolder (the current folder when empty). When aWait, waits
// for it while the user interface keeps processing its events and returns its exit code; else returns
// 0 at once. With aBatchFilePath the command line and "pause" are also written into that file.
// The parameters are split into arguments as a shell would split them, but no shell runs them.
int ExecuteExternal(const QString& aProgram, const QString& aParameters, const QString& aWorkingFolder,
                    TShowWindow aShowWindow, bool aWait, const QString& aBatchFilePath = QString());

// Opens aFile with the desktop's associated program; above 32 means success.
int ShellOpen(const QString& aFile, const QString& aParameters = QString(),
              const QString& aFolder = QString(), TShowWindow aShowWindow = TShowWindow::swNormal);
// Opens a PDF file; tells the user when no viewer could open it.
void ViewPDF(const QString& aPath);
