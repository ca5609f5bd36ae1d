/*
 * Checks the two dialogs around opening a database file: the one that offers ways to get a file,
 * and the log shown during an upgrade. The choice window is set up first, then shown, and after a
 * click its ModalResult and ItemIndex tell the caller what was chosen. The log window appears with
 * its first line, refuses to close while the upgrade runs, and is released by ShowModalToClose.
 */
#include "TfrmDBPathProvider.h"
#include "TfrmDBUpdateLog.h"
#include "UiTestSupport.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(DBFileWindowsTest, TheChoiceWindowOffersTwoOptions) {
    for (const bool fromTemplate : {true, false}) {
        TfrmDBPathProvider form;
        EXPECT_EQ(form.size(), QSize(551, 342));
        form.SetNewFileFromTemplate(fromTemplate);
        // The Windows line break must come out as one break in the memo, without an empty line
        // between the two texts.
        form.AddReason(QStringLiteral("first\r\nsecond"));
        form.setWindowTitle(QStringLiteral("First time use..."));
        form.show();
        const auto options =
            form.findChild<QGroupBox*>(QStringLiteral("rgDBOption"))->findChildren<QRadioButton*>();
        ASSERT_EQ(options.size(), 2);
        EXPECT_EQ(options[0]->text(),
                  fromTemplate
                      ? QStringLiteral("Create a new database file...")
                      : QStringLiteral("Create a new database file based on a copy of an existing one..."));
        EXPECT_EQ(options[1]->text(), QStringLiteral("Browse for an existing database file..."));
        // The first option is chosen from the start, so OK can be used without another click.
        EXPECT_TRUE(options[0]->isChecked());
        EXPECT_EQ(form.findChild<QGroupBox*>(QStringLiteral("rgDBOption"))->title(),
                  QStringLiteral(" Choose an option "));
        EXPECT_EQ(form.findChild<QPlainTextEdit*>(QStringLiteral("memoError"))->toPlainText(),
                  QStringLiteral("first\nsecond"));
        auto* ok = form.findChild<QPushButton*>(QStringLiteral("btnOK"));
        EXPECT_TRUE(ok->isEnabled());
        // ItemIndex counts the options from 0 in the order shown, so the second one gives 1.
        options[1]->click();
        ok->click();
        EXPECT_EQ(form.ModalResult(), QDialog::Accepted);
        EXPECT_EQ(form.ItemIndex(), 1);
        EXPECT_FALSE(form.isVisible());
    }
}

// With a demo to offer, the window has a third option in the user's language.
TEST(DBFileWindowsTest, TheChoiceWindowOffersTheDemoAsAThirdOption) {
    // Declared before the form, so that Dutch is active while the form takes its texts.
    LanguageFixture languages(QStringLiteral("Nederlands"));
    TfrmDBPathProvider form;
    form.SetNewFileFromTemplate(true);
    form.SetDemoOffered(true);
    form.show();
    const auto options =
        form.findChild<QGroupBox*>(QStringLiteral("rgDBOption"))->findChildren<QRadioButton*>();
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[2]->text(), QStringLiteral("Een demo-database openen om het programma te verkennen"));
    // The demo comes last and gets index 2, which leaves the indices of the first two options as
    // they are without it.
    options[2]->click();
    form.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    EXPECT_EQ(form.ModalResult(), QDialog::Accepted);
    EXPECT_EQ(form.ItemIndex(), 2);
}

TEST(DBFileWindowsTest, EscapeAndCancelCloseTheChoiceWindowWithoutAChoice) {
    TfrmDBPathProvider form;
    form.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ModalResult(), QDialog::Rejected);
    // The same window can be shown again after Escape, and Cancel must end it with the same
    // result.
    form.show();
    form.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(form.ModalResult(), QDialog::Rejected);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(DBFileWindowsTest, TheLogCannotBeClosedWhileTheUpgradeRuns) {
    TfrmDBUpdateLog form;
    EXPECT_EQ(form.size(), QSize(581, 365));
    form.SetApplicationTitle(QStringLiteral("Freatica"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Database update log for Freatica..."));
    // The arguments are the target version, the version the database has now, a description and
    // whether the step is over. This first line, on the way from 9 to 10, also brings up the
    // window.
    form.AddLine(10, 9, QStringLiteral("x"), false);
    EXPECT_TRUE(form.isVisible());
    auto* close = form.findChild<QPushButton*>(QStringLiteral("btnClose"));
    EXPECT_FALSE(close->isEnabled());
    EXPECT_EQ(close->text(), QStringLiteral("Continue opening this database"));
    // While the upgrade runs both ways out are refused: close(), and below it reject(), which
    // QDialog calls on Escape.
    form.close();
    EXPECT_TRUE(form.isVisible());
    static_cast<QDialog&>(form).reject();
    EXPECT_TRUE(form.isVisible());
    // Target 10 with the database at 10 is logged as finished. The next step is also over, but its
    // target is 11 and the database is still at 10, so it is logged as failed.
    form.AddLine(10, 10, QStringLiteral("x"), true);
    form.AddLine(11, 10, QStringLiteral("y"), true);
    // ShowModalToClose blocks, so the click is queued beforehand and runs in its event loop.
    // click() does nothing on a disabled button, so the button has to be enabled by then or the
    // call would not return.
    QTimer::singleShot(0, close, [close] { close->click(); });
    form.ShowModalToClose();
    EXPECT_TRUE(close->isEnabled());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.findChild<QPlainTextEdit*>(QStringLiteral("MemoLog"))->toPlainText(),
              QStringLiteral(
                  "Starting database upgrade to version 10 (x)...\nFinished database upgrade to version 10\n"
                  "This database could not be upgraded to version 11"));
}

} // namespace
