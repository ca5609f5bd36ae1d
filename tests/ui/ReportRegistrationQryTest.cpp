/*
 * Tests the registration report from its query window to the finished workbook. The presenter
 * tests cover texts, enabled choices and the period check; the window tests click through the same
 * rules on real widgets. The action tests run the whole command on a copied database, with a
 * callback in place of the query window and scripted answers for the file dialog. All fixtures
 * share the language singleton, which must exist before any text is asked for and is destroyed
 * after each test.
 */
#include "DesignSizes.h"
#include "EntityDefinitions.h"
#include "Format.h"
#include "MissingValues.h"
#include "RegistrationAction.h"
#include "TDACDatabaseConnection.h"
#include "TLanguagesManager.h"
#include "TVersionInfo.h"
#include "TdcsProductGroep.h"
#include "TestSupport.h"
#include "TfrmReportRegistrationQry.h"
#include "UiTestSupport.h"
#include "core/TReportRegistrationQryPresenter.h"

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

class LanguagesFixture : public TempDirTest {
protected:
    // The expected texts below are English, so the language is set explicitly instead of relying
    // on a default.
    void SetUp() override {
        TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaTests\\ReportQry"),
                                           SourceDir() + QStringLiteral("/resources/Freatica_Languages.txt"));
        TLanguagesManager::GetSingleton().SetLanguage(QStringLiteral("English, UK"));
    }
    void TearDown() override { TLanguagesManager::DestroySingleton(); }
};

using ReportRegistrationQryPresenterTest = LanguagesFixture;

TEST_F(ReportRegistrationQryPresenterTest, TextsUseTheLocaleSeparatorAndTheSelection) {
    const TReportRegistrationQryPresenter presenter(QStringLiteral("atrazine"), 2.5, 12.25, 2004, 2019, u',');
    EXPECT_EQ(presenter.Caption(), QStringLiteral("Registration report"));
    // Without a call to SetRegistrationPeriod the text names only the substance; the dates are
    // added once a period is known.
    EXPECT_EQ(presenter.PeriodAsForRegistrationText(),
              QStringLiteral("Period as proposed for the registration of atrazine"));
    EXPECT_EQ(presenter.PeriodUserSelectedText(),
              QStringLiteral("Period according to the selection (2004 to 2019)"));
    EXPECT_EQ(presenter.DepthsAsForRegistrationText(),
              QStringLiteral("Target layer as proposed for registration (10 to 15 m bgl)"));
    // The separator given to the constructor is used here: 2.5 and 12.25 become "2,5" and "12,25".
    // The registration layer above is fixed at 10 to 15 and does not depend on the selection.
    EXPECT_EQ(presenter.DepthsUserSelectedText(),
              QStringLiteral("Target layer according to the selection (2,5 to 12,25 m bgl)"));
    EXPECT_TRUE(presenter.PeriodUserSelectedEnabled());
    EXPECT_TRUE(presenter.DepthsUserSelectedEnabled());
}

TEST_F(ReportRegistrationQryPresenterTest, ASelectionWithoutDepthsOrYearsDisablesItsChoice) {
    const TReportRegistrationQryPresenter presenter(QStringLiteral("x"), MissingDouble, MissingDouble,
                                                    MissingInteger, MissingInteger, u'.');
    EXPECT_FALSE(presenter.PeriodUserSelectedEnabled());
    EXPECT_FALSE(presenter.DepthsUserSelectedEnabled());
    // Missing values appear as "-", so the text stays readable although its choice is disabled.
    EXPECT_EQ(presenter.PeriodUserSelectedText(),
              QStringLiteral("Period according to the selection (- to -)"));
    EXPECT_EQ(presenter.DepthsUserSelectedText(),
              QStringLiteral("Target layer according to the selection (- to - m bgl)"));
}

TEST_F(ReportRegistrationQryPresenterTest, ContinueNeedsBothChoices) {
    // Runs through all 16 combinations of the four radio buttons. For example, 5 (binary 0101) has
    // one period and one depth choice and enables Continue, while 3 (0011) has two period choices
    // but no depth and does not.
    for (int bits = 0; bits < 16; ++bits) {
        const bool pReg = bits & 1, pUser = bits & 2, dReg = bits & 4, dUser = bits & 8;
        EXPECT_EQ(TReportRegistrationQryPresenter::ContinueEnabled(pReg, pUser, dReg, dUser),
                  (pReg || pUser) && (dReg || dUser))
            << bits;
    }
    TReportRegistrationQryPresenter registration(QStringLiteral("x"), 3, 7, 2000, 2010, u'.');
    EXPECT_FALSE(registration.Accepted());
    // The first argument stands for the period and the second for the depths, true meaning as for
    // registration. Here the depths become 10 to 15 and the 3 to 7 of the selection is ignored.
    registration.Continue(false, true);
    EXPECT_TRUE(registration.Accepted());
    EXPECT_EQ(registration.FilterDiepteBeginSelection(), 10.0);
    EXPECT_EQ(registration.FilterDiepteEndSelection(), 15.0);
    EXPECT_FALSE(registration.PeriodAsForRegistration());
    EXPECT_TRUE(registration.FilterDiepteAsForRegistration());
    TReportRegistrationQryPresenter user(QStringLiteral("x"), 3, 7, 2000, 2010, u'.');
    // The opposite choice: the depths come from the selection, so 3 and 7 are returned as given.
    user.Continue(true, false);
    EXPECT_EQ(user.FilterDiepteBeginSelection(), 3.0);
    EXPECT_EQ(user.FilterDiepteEndSelection(), 7.0);
    EXPECT_TRUE(user.PeriodAsForRegistration());
    EXPECT_FALSE(user.FilterDiepteAsForRegistration());
}

// The period as proposed for registration is shown by its days before the report runs; one that ends
// before it begins (no first authorisation, expired in 1994) holds Continue back with a message naming
// them, while the selection's period may still be chosen.
TEST_F(ReportRegistrationQryPresenterTest, TheRegistrationPeriodIsShownAndAnEmptyOneIsRefused) {
    // Dates are expected in the short format of the system locale, so the test does not depend on
    // the machine's settings.
    const auto date = [](int aYear, int aMonth, int aDay) {
        return QLocale::system().toString(QDate(aYear, aMonth, aDay), QLocale::ShortFormat);
    };
    TReportRegistrationQryPresenter presenter(QStringLiteral("atrazine"), 2.5, 12.25, 2000, 2019, u'.');
    presenter.SetRegistrationPeriod(QDate(2000, 1, 1), QDate(1994, 9, 1));
    EXPECT_EQ(presenter.PeriodAsForRegistrationText(),
              QStringLiteral("Period as proposed for the registration of atrazine (%1 to %2)")
                  .arg(date(2000, 1, 1), date(1994, 9, 1)));
    // True asks about the registration period, false about the selection's. An empty result means
    // there is no objection, so a caller can test the text itself.
    const QString problem = presenter.PeriodProblem(true);
    EXPECT_TRUE(
        problem.startsWith(QStringLiteral("The period as proposed for registration runs from %1 to %2: ")
                               .arg(date(2000, 1, 1), date(1994, 9, 1))))
        << problem.toStdString();
    EXPECT_TRUE(presenter.PeriodProblem(false).isEmpty());
    // A period of one day, with begin equal to end, is still valid; only an end before the begin
    // is refused.
    presenter.SetRegistrationPeriod(QDate(2000, 1, 1), QDate(2000, 1, 1));
    EXPECT_TRUE(presenter.PeriodProblem(true).isEmpty());
}

using ReportRegistrationQryWindowTest = LanguagesFixture;

TEST_F(ReportRegistrationQryWindowTest, ContinueAfterBothChoicesAndCancelByClosing) {
    TfrmReportRegistrationQry window(nullptr, QStringLiteral("atrazine"), 4, 9, 2001, 2002);
    // The window may grow wider than its design size, but its height must match exactly.
    EXPECT_GE(window.width(), DesignSize(&window, QSize(590, 377)).width());
    EXPECT_EQ(window.height(), DesignSize(&window, QSize(590, 377)).height());
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Registration report"));
    auto* continueButton = Control<QPushButton>(window, "btnContinue");
    EXPECT_EQ(continueButton->text(), QStringLiteral("Continue"));
    EXPECT_EQ(Control<QGroupBox>(window, "gbFilterDiepte")->title().trimmed(),
              QStringLiteral("Target layer"));
    EXPECT_EQ(Control<QLabel>(window, "lblMeetnetSelectie")->text(),
              TLanguagesManager::GetSingleton().GetText({"TfrmReportRegistrationQry", "lblMeetnetSelectie"}));
    // Nothing is chosen beforehand, so the user has to decide on both the period and the depths.
    for (const char* name : {"rbPeriodAsForRegistration", "rbPeriodUserSelected", "rbDepthsAsForRegistration",
                             "rbDepthsUserSelected"})
        EXPECT_FALSE(Control<QRadioButton>(window, name)->isChecked()) << name;
    EXPECT_EQ(Control<QRadioButton>(window, "rbPeriodUserSelected")->text(),
              QStringLiteral("Period according to the selection (2001 to 2002)"));
    window.show();
    EXPECT_FALSE(continueButton->isEnabled());
    Control<QRadioButton>(window, "rbPeriodUserSelected")->click();
    EXPECT_FALSE(continueButton->isEnabled());
    // The period choice made above must survive this click: the two pairs of radio buttons exclude
    // each other only within their own pair. Otherwise Continue would stay disabled.
    Control<QRadioButton>(window, "rbDepthsAsForRegistration")->click();
    EXPECT_TRUE(continueButton->isEnabled());
    continueButton->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.FilterDiepteBeginSelection(), 10.0);
    EXPECT_EQ(window.FilterDiepteEndSelection(), 15.0);
    EXPECT_FALSE(window.PeriodAsForRegistration());
    EXPECT_TRUE(window.FilterDiepteAsForRegistration());

    TfrmReportRegistrationQry closed(nullptr, QStringLiteral("atrazine"), 4, 9, 2001, 2002);
    closed.show();
    Control<QRadioButton>(closed, "rbPeriodAsForRegistration")->click();
    Control<QRadioButton>(closed, "rbDepthsUserSelected")->click();
    // Both choices are made but Continue is not clicked, so closing counts as a rejection. The
    // depth getter still returns the selection's 4, which is why a caller has to look at result()
    // before using the values.
    closed.close();
    EXPECT_EQ(closed.result(), QDialog::Rejected);
    EXPECT_EQ(closed.FilterDiepteBeginSelection(), 4.0);
}

TEST_F(ReportRegistrationQryWindowTest, AnEmptyRegistrationPeriodKeepsTheWindowOpenWithAMessage) {
    TfrmReportRegistrationQry window(nullptr, QStringLiteral("atrazine"), 4, 9, 2000, 2002);
    window.SetRegistrationPeriod(QDate(2000, 1, 1), QDate(1994, 9, 1));
    window.show();
    EXPECT_TRUE(Control<QRadioButton>(window, "rbPeriodAsForRegistration")
                    ->text()
                    .contains(QLocale::system().toString(QDate(1994, 9, 1), QLocale::ShortFormat)));
    Control<QRadioButton>(window, "rbPeriodAsForRegistration")->click();
    Control<QRadioButton>(window, "rbDepthsAsForRegistration")->click();
    // Continue is enabled because both choices are made; the period is checked only on the click.
    // The warning leaves the window open so that another period can be chosen.
    Control<QPushButton>(window, "btnContinue")->click();
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(window.isVisible());
    // The registration period is still reversed, but it no longer matters once the selection's
    // period is chosen.
    Control<QRadioButton>(window, "rbPeriodUserSelected")->click();
    Control<QPushButton>(window, "btnContinue")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.PeriodAsForRegistration());
}

// The registration item of the main window, on a copy of the demo database.
class RegistrationActionTest : public LanguagesFixture {
protected:
    // The order matters: the connection singleton supplies FDB, and the record set definitions and
    // product groups are created only after the database is connected. TearDown undoes the steps
    // in reverse.
    void SetUp() override {
        LanguagesFixture::SetUp();
        TVersionInfo::CreateSingleton();
        TDACDatabaseConnection::CreateSingleton();
        // Each test works on its own copy in the temporary directory, so an UPDATE in one test
        // cannot affect another.
        const QString path = Path(QStringLiteral("demo.fdb"));
        CopyDemoDatabase(path);
        FDB = TDACDatabaseConnection::GetSingleton().DACDatabase();
        FDB->Connect(dtDBXFirebirdEmbedded, QString(), path, QStringLiteral("SYSDBA"),
                     QStringLiteral("masterkey"), false, QString());
        // These are the texts the database uses for true and false; the query in Stof compares
        // with the same letters.
        FDB->SetServerBoolTrue(QStringLiteral("Y"));
        FDB->SetServerBoolFalse(QStringLiteral("N"));
        CreateRecordSetDefinitions(FDB->DBType());
        TdcsProductGroep::CreateSingleton(FDB);
    }
    void TearDown() override {
        TdcsProductGroep::DestroySingleton();
        DestroyRecordSetDefinitions();
        TDACDatabaseConnection::DestroySingleton();
        TVersionInfo::DestroySingleton();
        LanguagesFixture::TearDown();
    }
    // The authorised (or not authorised) substance with the most values.
    int64_t Stof(bool aAuthorised) {
        // Ties are settled by the lowest STOFID, so repeated runs pick the same substance. The
        // result is read without a check for an empty set, so the demo data must contain a
        // substance of the kind asked for.
        std::unique_ptr<TDACQuery> query = FDB->OpenQuery(
            Format("SELECT FIRST 1 STOFID FROM STOF WHERE TOELATINGGEWASBESCHERMING = '%s' ORDER BY "
                   "AANTALMEETWAARDEN DESC, STOFID",
                   {aAuthorised ? "Y" : "N"}));
        const int64_t id = query->AsLargeInt(0);
        query->Close();
        return id;
    }
    // The selection runs from 1.5 to 30 m, unlike the 10 to 15 of the registration, so a test can
    // tell which of the two was passed on. ItemText also supplies the suggested file name.
    TMainActionArgs Args(int64_t aStofID) {
        TMainActionArgs args;
        args.Database = FDB;
        args.StofIDs = {aStofID};
        args.ItemText = QStringLiteral("Rapportage voor de toelating");
        args.ItemIndex = 1;
        args.BeginJaar = 2005;
        args.EindJaar = 2020;
        args.FilterDiepteBegin = 1.5;
        args.FilterDiepteEnd = 30;
        return args;
    }
    // Borrowed from the connection singleton; do not delete it or use it after TearDown.
    TDACDatabase* FDB = nullptr;
};

TEST_F(RegistrationActionTest, RefusesASubstanceNotAuthorised) {
    const int64_t stofID = Stof(false);
    bool asked = false;
    // The callback takes the place of the query window. It only sets a flag, which shows that the
    // refusal comes before any question to the user.
    RunRegistrationReport(Args(stofID), [&](auto...) {
        asked = true;
        return std::optional<TRegistrationChoices>();
    });
    EXPECT_FALSE(asked);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtError);
    // Only the end of the message is compared, because the substance named before it depends on
    // the database.
    EXPECT_TRUE(Scripted().Messages[0].Text.endsWith(QStringLiteral(
        ") is not authorised as a plant protection product. A registration report cannot be made for "
        "this substance.")));
    EXPECT_TRUE(Scripted().FileDialogs.isEmpty());
}

TEST_F(RegistrationActionTest, CancelledDialogsStopSilently) {
    const int64_t stofID = Stof(true);
    // An empty optional means the query window was cancelled; the run then ends before the file
    // dialog opens.
    RunRegistrationReport(Args(stofID), [](auto...) { return std::optional<TRegistrationChoices>(); });
    EXPECT_TRUE(Scripted().FileDialogs.isEmpty());
    // An empty file name stands for a cancelled file dialog. This time the query is answered, so
    // the dialog does open, and its suggested path is the item text with ".xlsx" added.
    Scripted().FileAnswers.enqueue(QString());
    RunRegistrationReport(Args(stofID), [](auto...) {
        return std::optional(TRegistrationChoices{10, 15, true, true});
    });
    ASSERT_EQ(Scripted().FileDialogs.size(), 1);
    EXPECT_EQ(Scripted().FileDialogs[0].Path, QStringLiteral("Rapportage voor de toelating.xlsx"));
    EXPECT_EQ(Scripted().FileDialogs[0].Filter,
              QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx|All files (*.*)|*.*"));
    EXPECT_EQ(Scripted().FileDialogs[0].DefaultSuffix, QStringLiteral("xlsx"));
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

// The query window receives the selection; the report takes its choices; the name is English even while
// the Dutch texts are shown.
TEST_F(RegistrationActionTest, WritesTheReportWithTheEnglishName) {
    // With Dutch as the current language, an English report title can only come from a deliberate
    // switch while writing. The checks afterwards make sure that the message is Dutch again and
    // that the language has been restored.
    TLanguagesManager::GetSingleton().SetLanguage(QStringLiteral("Nederlands"));
    const int64_t stofID = Stof(true);
    const QString file = Path(QStringLiteral("rapport.xlsx"));
    Scripted().FileAnswers.enqueue(file);
    QString substance;
    double begin = 0, end = 0;
    int32_t beginJaar = 0, eindJaar = 0;
    RunRegistrationReport(Args(stofID),
                          [&](QWidget*, const QString& aSubstance, double aBegin, double aEnd,
                              int32_t aBeginJaar, int32_t aEindJaar, const TRegistrationPeriod&) {
                              substance = aSubstance;
                              begin = aBegin;
                              end = aEnd;
                              beginJaar = aBeginJaar;
                              eindJaar = aEindJaar;
                              // The choices differ from the selection passed in, and both flags
                              // are false, so this run uses the selection's side for period and
                              // depths.
                              return std::optional(TRegistrationChoices{2.5, 20, false, false});
                          });
    EXPECT_FALSE(substance.isEmpty());
    EXPECT_EQ(begin, 1.5);
    EXPECT_EQ(end, 30.0);
    EXPECT_EQ(beginJaar, 2005);
    EXPECT_EQ(eindJaar, 2020);
    // Every busy cursor that was pushed must have been popped by the time the report is done.
    EXPECT_EQ(Scripted().BusyDepth, 0);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Text, QStringLiteral("De rapportage is klaar."));
    EXPECT_EQ(TLanguagesManager::GetSingleton().CurLanguage(), QStringLiteral("Nederlands"));

    QProcess python;
    // The workbook is read back by an independent library, so the test needs Python 3 with
    // openpyxl at this path. Cells A1 and A3 are printed on separate lines.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl, sys; s = openpyxl.load_workbook(sys.argv[1]).active; "
                                 "print(s['A1'].value); print(s['A3'].value)"),
                  file});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u'\n');
    // If the script fails, its output is empty and splits into one empty line instead of two, so
    // the test stops here and shows Python's own error text.
    ASSERT_EQ(lines.size(), 2) << python.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Registration report"));
    EXPECT_EQ(lines[1], QStringLiteral("Substance"));
}

// The 1994 case from the main window: the query window is handed the registration period by its days, and
// a report asked for all the same (as the command-line tool would) is replaced by a message; no file.
TEST_F(RegistrationActionTest, AnEmptyPeriodGivesAMessageInsteadOfAnEmptyReport) {
    const int64_t stofID = Stof(true);
    // Removes the begin date and sets the end to 1994, long before the selection starts. This is
    // possible because the database is a copy.
    FDB->ExecuteDirect(Format("UPDATE STOF SET TOELATINGBEGINDATUM2 = NULL, TOELATINGEINDDATUM2 = "
                              "'1994-09-01 00:00:00' WHERE STOFID = %d",
                              {stofID}));
    const QString file = Path(QStringLiteral("leeg.xlsx"));
    Scripted().FileAnswers.enqueue(file);
    TRegistrationPeriod shown;
    RunRegistrationReport(Args(stofID), [&](QWidget*, const QString&, double, double, int32_t, int32_t,
                                            const TRegistrationPeriod& aPeriod) {
        // Keeps the period for the checks below, then asks for the registration period regardless,
        // which the real window would have refused. The action therefore has to check the period
        // again itself.
        shown = aPeriod;
        return std::optional(TRegistrationChoices{10, 15, true, true});
    });
    // With no begin date stored, the period starts on the first day of BeginJaar, here 2005. It
    // thus runs from 2005 back to 1994 and is empty.
    EXPECT_EQ(shown.Begin, QDate(2005, 1, 1));
    EXPECT_EQ(shown.Eind, QDate(1994, 9, 1));
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(Scripted().Messages[0].Text.contains(
        QLocale::system().toString(QDate(1994, 9, 1), QLocale::ShortFormat)));
    // A file name was ready in the queue, so the absence of a file shows that the report was
    // stopped and not merely left without a name.
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
