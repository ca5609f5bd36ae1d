#pragma once

#include "PlatformServices.h"

// The desktop answers of the running program: Qt message boxes, file dialogs, the desktop's
// associated programs and the application's override cursor.
class TQtPlatformServices : public PlatformServices {
public:
    TModalResult MessageDlg(const QString& aText, TMsgDlgType aType, TMsgDlgButtons aButtons,
                            const QString& aCaption = QString()) override;
    QString OpenFileDialog(const QString& aTitle, const QString& aFolder, const QString& aFilter) override;
    QString SaveFileDialog(const QString& aTitle, const QString& aPath, const QString& aFilter,
                           const QString& aDefaultSuffix = QString(), bool aConfirmOverwrite = true) override;
    bool OpenDocument(const QString& aPathOrUrl) override;
    void ProcessEvents() override;
    void PushBusyCursor() override;
    void PopBusyCursor() override;

    // Message texts carry "\r" or "\r\n" as line breaks; a Qt label only knows "\n".
    static QString MessageTextForDisplay(const QString& aText);
    // Filters are written as "Name (*.x)|*.x|All files (*.*)|*.*"; Qt wants "Name (*.x);;All files (*.*)".
    static QString QtFileFilter(const QString& aFilter);
    // The answer a question gets when no user can give one: Cancel, else No, Abort, Close, else OK.
    static TModalResult AnswerWithoutUser(TMsgDlgButtons aButtons);
};
