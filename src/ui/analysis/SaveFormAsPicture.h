#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks for a file and saves the picture of aForm from aTop (the height of its menu bar) down, in the
// format of the chosen extension (BMP when the extension names no image format). aFileName is the
// proposed name; empty proposes the window caption with ".bmp". aPrepareCapture, when given, is called
// with true just before the picture is taken and with false right after it. A cancelled dialog does
// nothing; a file that cannot be written raises "Cannot access file ...".
void SaveFormAsPicture(QWidget* aForm, int aTop, const QString& aFileName,
                       const std::function<void(bool aCapturing)>& aPrepareCapture = {});
