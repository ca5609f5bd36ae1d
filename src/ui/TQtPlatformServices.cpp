/*
 * Carries out the program's requests for message boxes, file dialogs, documents and the busy
 * cursor with Qt. Button sets and message types are translated into Qt's values, and the button
 * pressed is translated back. The modal dialogs first ask TTerminationSignals whether the program
 * has been told to end, and then return a default answer or an empty path instead of waiting for a
 * user. Both file dialogs take their start from DialogStartPath and hand the choice to
 * RememberDialogChoice under the same filter.
 */
#include "TQtPlatformServices.h"

#include "DialogFolders.h"
#include "Format.h"
#include "TTerminationSignals.h"
#include "UiTexts.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include <utility>
#include <vector>

namespace {

// MessageDlg tests the left values as bits of the requested set. ResultOf is the way back, so a
// button added here needs a case there too, or pressing it returns mrNone.
const std::vector<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>>& ButtonMap() {
    static const std::vector<std::pair<TMsgDlgBtn, QMessageBox::StandardButton>> map = {
        {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},        {mbOK, QMessageBox::Ok},
        {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort},  {mbRetry, QMessageBox::Retry},
        {mbIgnore, QMessageBox::Ignore}, {mbAll, QMessageBox::YesToAll}, {mbClose, QMessageBox::Close},
    };
    return map;
}

// Takes an int because QMessageBox::exec() returns the pressed standard button as one.
TModalResult ResultOf(int aButton) {
    switch (aButton) {
    case QMessageBox::Yes:
        return TModalResult::mrYes;
    case QMessageBox::No:
        return TModalResult::mrNo;
    case QMessageBox::Ok:
        return TModalResult::mrOk;
    case QMessageBox::Cancel:
        return TModalResult::mrCancel;
    case QMessageBox::Abort:
        return TModalResult::mrAbort;
    case QMessageBox::Retry:
        return TModalResult::mrRetry;
    case QMessageBox::Ignore:
        return TModalResult::mrIgnore;
    case QMessageBox::YesToAll:
        return TModalResult::mrAll;
    case QMessageBox::Close:
        return TModalResult::mrClose;
    default:
        return TModalResult::mrNone;
    }
}

// There is no default case, so that a compiler can warn when a new message type has no icon yet.
QMessageBox::Icon IconOf(TMsgDlgType aType) {
    switch (aType) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

// The box's title in the program's language; the English word without a language file.
QString DefaultCaption(TMsgDlgType aType) {
    switch (aType) {
    case TMsgDlgType::mtWarning:
        return LanguageText({QStringLiteral("MessageDlg"), QStringLiteral("Warning")},
                            QStringLiteral("Warning"));
    case TMsgDlgType::mtError:
        return LanguageText({QStringLiteral("MessageDlg"), QStringLiteral("Error")}, QStringLiteral("Error"));
    case TMsgDlgType::mtInformation:
        return LanguageText({QStringLiteral("MessageDlg"), QStringLiteral("Information")},
                            QStringLiteral("Information"));
    case TMsgDlgType::mtConfirmation:
        return LanguageText({QStringLiteral("MessageDlg"), QStringLiteral("Confirm")},
                            QStringLiteral("Confirm"));
    case TMsgDlgType::mtCustom:
        break;
    }
    // A custom message has no kind to name, so the box carries the program's name.
    return QApplication::applicationDisplayName();
}

// Null when no window of the program is active; the dialog then opens without a parent.
QWidget* DialogParent() {
    return QApplication::activeWindow();
}

} // namespace

QString TQtPlatformServices::MessageTextForDisplay(const QString& aText) {
    QString text = aText;
    // The pairs must go first: replacing single "\r" first would turn each "\r\n" into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString TQtPlatformServices::QtFileFilter(const QString& aFilter) {
    const QStringList parts = aFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs of name and pattern, and drops a last name that has no pattern.
    // "Maps|*.a;*.b" becomes "Maps (*.a *.b)", as Qt separates patterns by spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The visible name usually repeats the pattern already; Qt reads the pattern from brackets.
        const QString name = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(name.contains(QLatin1Char('(')) ? name : Format("%s (%s)", {name, pattern}));
    }
    // A text without a bar forms no pair and is passed on unchanged, so it may already be in Qt's
    // form.
    if (filters.isEmpty() && !aFilter.isEmpty())
        filters.append(aFilter);
    return filters.join(QStringLiteral(";;"));
}

TModalResult TQtPlatformServices::MessageDlg(const QString& aText, TMsgDlgType aType, TMsgDlgButtons aButtons,
                                             const QString& aCaption) {
    const QString caption = aCaption.isEmpty() ? DefaultCaption(aType) : aCaption;
    const QString text = MessageTextForDisplay(aText);
    // What the user is told also goes to the program's log (the desktop session's journal), so a
    // report of a problem can quote it.
    qInfo().noquote() << QStringLiteral("message: %1: %2")
                             .arg(caption, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // Once the program is asked to end (a kill, the end of the session) nobody is there to answer:
    // the question gets its cautious answer at once.
    if (TTerminationSignals::Received())
        return TQtPlatformServices::AnswerWithoutUser(aButtons);
    QMessageBox box(IconOf(aType), caption, text, QMessageBox::NoButton, DialogParent());
    // Without this Qt guesses the format, and a message containing something like a tag could be
    // shown as rich text.
    box.setTextFormat(Qt::PlainText);
    QMessageBox::StandardButtons buttons;
    for (const auto& [ours, theirs] : ButtonMap())
        if (aButtons & ours)
            buttons |= theirs;
    // An empty set still needs a button to close the box; AnswerWithoutUser likewise gives mrOk
    // for it.
    if (buttons == QMessageBox::NoButton)
        buttons = QMessageBox::Ok;
    box.setStandardButtons(buttons);
    return ResultOf(box.exec());
}

// The first match wins, so the order of the tests is the order of caution: Yes, No and Cancel give
// mrCancel, Yes and No give mrNo. A set with none of the four, such as Yes alone, gives mrOk.
TModalResult TQtPlatformServices::AnswerWithoutUser(TMsgDlgButtons aButtons) {
    if (aButtons & mbCancel)
        return TModalResult::mrCancel;
    if (aButtons & mbNo)
        return TModalResult::mrNo;
    if (aButtons & mbAbort)
        return TModalResult::mrAbort;
    if (aButtons & mbClose)
        return TModalResult::mrClose;
    return TModalResult::mrOk;
}

// An empty result means that nothing was chosen, whether the user cancelled or the program is
// ending.
QString TQtPlatformServices::OpenFileDialog(const QString& aTitle, const QString& aFolder,
                                            const QString& aFilter) {
    if (TTerminationSignals::Received())
        return QString();
    const QString chosen = QFileDialog::getOpenFileName(
        DialogParent(), aTitle, DialogStartPath(aFolder, QString(), aFilter), QtFileFilter(aFilter));
    // After a cancelled dialog this passes on an empty path, whereas SaveFileDialog returns before
    // its own call.
    RememberDialogChoice(chosen, QString(), aFilter);
    return chosen;
}

QString TQtPlatformServices::SaveFileDialog(const QString& aTitle, const QString& aPath,
                                            const QString& aFilter, const QString& aDefaultSuffix,
                                            bool aConfirmOverwrite) {
    if (TTerminationSignals::Received())
        return QString();
    // A dialog object is used because the static QFileDialog::getSaveFileName() has no parameter
    // for a default suffix.
    QFileDialog dialog(DialogParent(), aTitle, DialogStartPath(aPath, aDefaultSuffix, aFilter),
                       QtFileFilter(aFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt appends this suffix to a name typed without one.
    if (!aDefaultSuffix.isEmpty())
        dialog.setDefaultSuffix(aDefaultSuffix);
    if (!aConfirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().constFirst();
    RememberDialogChoice(chosen, aDefaultSuffix, aFilter);
    return chosen;
}

bool TQtPlatformServices::OpenDocument(const QString& aPathOrUrl) {
    // A bare name such as "report.txt" is read as a file in the current folder, even if it does
    // not exist, and not as a web host.
    const QUrl url = QUrl::fromUserInput(aPathOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile);
    // True means that the desktop took the request, not that the document was actually opened.
    return url.isValid() && QDesktopServices::openUrl(url);
}

void TQtPlatformServices::ProcessEvents() {
    // Slots and event handlers run inside this call, so a caller in the middle of its work must be
    // ready to be entered again.
    QCoreApplication::processEvents();
}

void TQtPlatformServices::PushBusyCursor() {
    // Qt keeps override cursors on a stack, so each push needs exactly one PopBusyCursor, also
    // when the work in between fails.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TQtPlatformServices::PopBusyCursor() {
    QApplication::restoreOverrideCursor();
}
