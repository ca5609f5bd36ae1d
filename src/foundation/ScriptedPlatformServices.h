#pragma once

#include "PlatformServices.h"

#include <QList>
#include <QQueue>

// PlatformServices for tests and command-line tools: records every request and answers from queues.
// An empty queue answers with the default (mrNone for message boxes, empty for dialogs, true for
// opening documents).
class ScriptedPlatformServices : public PlatformServices {
public:
    struct TMessage {
        QString Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        QString Caption;
    };

    TModalResult MessageDlg(const QString& aText, TMsgDlgType aType, TMsgDlgButtons aButtons,
                            const QString& aCaption = QString()) override;
    QString OpenFileDialog(const QString& aTitle, const QString& aFolder, const QString& aFilter) override;
    QString SaveFileDialog(const QString& aTitle, const QString& aPath, const QString& aFilter,
                           const QString& aDefaultSuffix = QString(), bool aConfirmOverwrite = true) override;
    bool OpenDocument(const QString& aPathOrUrl) override;
    void ProcessEvents() override { ++ProcessEventsCount; }
    void PushBusyCursor() override { ++BusyDepth; }
    void PopBusyCursor() override { --BusyDepth; }

    // One file dialog as it was asked for: the proposed folder or path, the filter, and for save
    // dialogs the default suffix and whether overwriting is confirmed.
    struct TFileDialog {
        bool Save;
        QString Title;
        QString Path;
        QString Filter;
        QString DefaultSuffix;
        bool ConfirmOverwrite;
    };

    QList<TMessage> Messages;
    QStringList FileDialogRequests; // titles, in order
    QList<TFileDialog> FileDialogs;
    QStringList OpenedDocuments;
    QQueue<TModalResult> Answers;
    QQueue<QString> FileAnswers;
    QQueue<bool> OpenDocumentAnswers;
    int ProcessEventsCount = 0;
    int BusyDepth = 0;
};
