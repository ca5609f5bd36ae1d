#pragma once

#include <QString>

#include <optional>

// Where the open and save dialogs start: in the folder used last for the same kind of file, else in the
// user's documents folder; never in the process's working folder (for a program started from the desktop
// menu that is the home folder or "/"). A caller that names a folder of its own keeps it.

enum class TFileKind { fkDatabase, fkWorkbook, fkPicture, fkCsv };

// The kind of the files a dialog is for, from its default suffix, else the proposed name's suffix, else
// the first pattern of its filter ("Name (*.x)|*.x|..."); nothing for other kinds.
std::optional<TFileKind> FileKindOf(const QString& aDefaultSuffix, const QString& aPath,
                                    const QString& aFilter);

// The path a dialog starts with: aPath itself when it names a folder (an absolute path); else the start
// folder of the kind, joined with aPath when that is a bare file name.
QString DialogStartPath(const QString& aPath, const QString& aDefaultSuffix, const QString& aFilter);

// Remembers the folder of a chosen file for its kind.
void RememberDialogChoice(const QString& aChosen, const QString& aDefaultSuffix, const QString& aFilter);
