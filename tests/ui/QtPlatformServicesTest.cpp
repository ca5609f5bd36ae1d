/*
 * Checks how the Qt platform services turn message texts and file filters into Qt's form, and how
 * they handle the busy cursor and questions nobody can answer. The conversions and the automatic
 * answer are static and are tested with plain values. The cursor test works on the
 * application-wide override cursor, so it has to leave that as it found it.
 */
#include "TQtPlatformServices.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(QtPlatformServicesTest, CarriageReturnsBecomeLineBreaks) {
    struct TCase {
        const char* Text;
        const char* Shown;
    };
    // A carriage return with its line feed counts as one break, so "\r\n\r\n" gives two, not four.
    const TCase cases[] = {
        {"a\rb", "a\nb"},         {"a\r\nb", "a\nb"}, {"a\r\rb", "a\n\nb"},
        {"a\r\n\r\nb", "a\n\nb"}, {"plain", "plain"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TQtPlatformServices::MessageTextForDisplay(QString::fromLatin1(c.Text)),
                  QString::fromLatin1(c.Shown))
            << c.Text;
}

TEST(QtPlatformServicesTest, FiltersBecomeQtFilters) {
    EXPECT_EQ(TQtPlatformServices::QtFileFilter(
                  QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx|All files (*.*)|*.*")),
              QStringLiteral("Excel Workbook (*.xlsx);;All files (*.*)"));
    // A label without its patterns gets them added in brackets, with ";" turned into a space; the
    // labels above already show theirs and stay unchanged.
    EXPECT_EQ(TQtPlatformServices::QtFileFilter(QStringLiteral("Database|*.fdb;*.gdb")),
              QStringLiteral("Database (*.fdb *.gdb)"));
}

TEST(QtPlatformServicesTest, BusyCursorNestsAndRestores) {
    TQtPlatformServices services;
    // An override cursor left by earlier code would spoil the final check for none.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    services.PushBusyCursor();
    services.PushBusyCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    services.PopBusyCursor();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    services.PopBusyCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(QtPlatformServicesTest, WithoutAUserAQuestionGetsItsCautiousAnswer) {
    struct TCase {
        TMsgDlgButtons Buttons;
        TModalResult Answer;
    };
    // Cancel wins over No when both are offered; a set without a refusing button, even an empty
    // one, gives OK.
    for (const TCase& c :
         {TCase{mbOK | mbCancel, TModalResult::mrCancel}, TCase{mbYes | mbNo, TModalResult::mrNo},
          TCase{mbYes | mbNo | mbCancel, TModalResult::mrCancel},
          TCase{mbAbort | mbRetry | mbIgnore, TModalResult::mrAbort}, TCase{mbOK, TModalResult::mrOk},
          TCase{TMsgDlgButtons{}, TModalResult::mrOk}})
        EXPECT_EQ(TQtPlatformServices::AnswerWithoutUser(c.Buttons), c.Answer)
            << static_cast<unsigned>(c.Buttons);
}
