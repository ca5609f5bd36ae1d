#include "DateTimeUtils.h"
#include "FileAccessError.h"
#include "Format.h"
#include "ReportTestSupport.h"
#include "SchemaInfo.h"
#include "TLanguagesManager.h"
#include "TReportRegistration.h"
#include "TVersionInfo.h"
#include "WorkbookReadBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTextStream>

namespace {

const QString English = QStringLiteral("English, UK");
const QString Dutch = QStringLiteral("Nederlands");
const QString ReportName = QStringLiteral("Registration report");

// The period and the target layer of a report run.
struct TRun {
    int32_t BeginJaar = 2010;
    int32_t EindJaar = 2015;
    double Boven = 10.0;
    double Onder = 15.0;
    bool PeriodAsForRegistration = false;
    bool DepthAsForRegistration = false;
};

// The footer as the analysis windows write it, in English, built here from its parts.
QString ExpectedFooter() {
    TLanguagesManager& texts = TLanguagesManager::GetSingleton();
    const QString previous = texts.CurLanguage();
    texts.SetLanguage(English);
    const QString footer =
        Format("%s, %s %s (%s %s)",
               {texts.GetText({"TfrmMain_FRT", "Caption"}), texts.GetText({"TfrmSplash", "Version"}),
                VersionText(), texts.GetText({"TfrmAbout", "lblDatum1"}),
                QLocale::system().toString(QDate(2023, 12, 14), QLocale::ShortFormat)});
    texts.SetLanguage(previous);
    return footer;
}

QStringList ReadGolden(const QString& aName) {
    QFile file(SourceDir() + QStringLiteral("/tests/report/golden/") + aName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << aName.toStdString();
    QStringList lines;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// Rewrites a golden file from a run (FREATICA_UPDATE_GOLDEN set); the result is checked by hand.
void WriteGolden(const QString& aName, QStringList aLines) {
    aLines.last() = aLines.last().section(u'\t', 0, 2) + QStringLiteral("\t<footer>");
    QFile file(SourceDir() + QStringLiteral("/tests/report/golden/") + aName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write((aLines.join(u'\n') + u'\n').toUtf8());
}

// The golden files hold "<footer>" for the footer's text, whose date follows the system's locale.
QStringList WithFooter(QStringList aLines) {
    for (QString& line : aLines)
        line.replace(QStringLiteral("<footer>"), ExpectedFooter());
    return aLines;
}

QStringList WorkbookDump(const TReadWorkbook& aBook) {
    QStringList lines;
    for (auto it = aBook.Cells.cbegin(); it != aBook.Cells.cend(); ++it) {
        const auto& [sheet, row, col] = it.key();
        lines.append(QString(QChar(u'A' + col - 1)) + QString::number(row) + u'\t' + it->Type + u'\t' +
                     (it->Bold ? u'b' : u'-') + u'\t' + it->Value);
    }
    return lines;
}

class ReportRegistrationTest : public ReportDbTest {
protected:
    std::unique_ptr<TReportRegistration> Run(const TRun& aRun = TRun(), int64_t aStofID = StofID,
                                             const QString& aFile = QStringLiteral("report.xlsx")) {
        auto report = std::make_unique<TReportRegistration>(&DB());
        report->SetToday(QDate(2014, 6, 30));
        report->Report(Path(aFile), ReportName, aStofID, aRun.Boven, aRun.Onder, aRun.BeginJaar,
                       aRun.EindJaar, aRun.PeriodAsForRegistration, aRun.DepthAsForRegistration);
        return report;
    }
};

// Each well counts once whatever its networks (the one in two other networks, the one in an other and a
// water-company network); the spring, the well in no network, the tube without depths, the samples of
// quality 1 and 2 and those outside the period are left out; the sample of no quality and the one on
// the last afternoon count.
TEST_F(ReportRegistrationTest, FiguresOfTheFixture) {
    OpenFixture();
    const auto report = Run();
    const TReportRegistration& r = *report;
    EXPECT_EQ(QDateFromDateTime(r.DateBegin()), QDate(2010, 1, 1));
    EXPECT_EQ(QDateFromDateTime(r.DateEind()), QDate(2015, 12, 31));
    EXPECT_EQ(r.ValuesCntInTgtLayOther, 6);
    EXPECT_EQ(r.ResultsCntInTgtLayOther, 9);
    EXPECT_EQ(r.ValuesCntInTgtLayWatCom, 2);
    EXPECT_EQ(r.ResultsCntInTgtLayWatCom, 4);
    EXPECT_EQ(r.ValuesCntAbvTgtLayOther, 1);
    EXPECT_EQ(r.ResultsCntAbvTgtLayOther, 3);
    EXPECT_EQ(r.ValuesCntAbvTgtLayWatCom, 0);
    EXPECT_EQ(r.ResultsCntAbvTgtLayWatCom, 0);
    EXPECT_EQ(r.ValuesCntBelTgtLayOther, 0);
    EXPECT_EQ(r.ResultsCntBelTgtLayOther, 1);
    EXPECT_EQ(r.ValuesCntBelTgtLayWatCom, 1);
    EXPECT_EQ(r.ResultsCntBelTgtLayWatCom, 1);
    EXPECT_DOUBLE_EQ(r.MaxValueInTgtLayOther, 0.45);
    EXPECT_DOUBLE_EQ(r.MaxValueInTgtLayWatCom, 1.5);
    EXPECT_DOUBLE_EQ(r.MaxValueInTgtLayBoth, 1.5);
    // Six values: the 90th percentile lies between the two highest; two values: above the highest.
    EXPECT_NEAR(r.P90ValuesInTgtLayOther, 0.44, 1e-12);
    EXPECT_TRUE(IsMissingDouble(r.P90ValuesInTgtLayWatCom));
    EXPECT_NEAR(r.P90ValuesInTgtLayBoth, 1.2, 1e-12);
    // Usable land use: tubes 11 and 21 with measured values, and 62 with only results below a limit;
    // tube 61 (4.9 % agriculture) and tube 31 (no record) are not averaged.
    EXPECT_EQ(r.ValuesLandUseCnt, 2);
    EXPECT_EQ(r.ResultsLandUseCnt, 3);
    EXPECT_DOUBLE_EQ(r.ValuesAGRIPerc(), 48.0);
    EXPECT_DOUBLE_EQ(r.ValuesGRHOPerc(), 0.5);
    EXPECT_DOUBLE_EQ(r.ValuesFBLBPerc(), 2.5);
    EXPECT_DOUBLE_EQ(r.ResultsAGRIPerc(), 166.0 / 3);
    EXPECT_DOUBLE_EQ(r.ResultsNATUPerc(), 59.0 / 3);
}

// One network per well gives the same figures: the extra memberships change nothing.
TEST_F(ReportRegistrationTest, ExtraNetworksOfAWellChangeNothing) {
    OpenFixture();
    const QStringList several = SheetDump(Run()->Sheet());
    DB().ExecuteDirect(QStringLiteral("DELETE FROM PUTXMEETNET WHERE PUTXMEETNETID IN (9001, 9002)"));
    EXPECT_EQ(SheetDump(Run()->Sheet()).join(u'\n').toStdString(), several.join(u'\n').toStdString());
}

// The workbook, read back by an independent reader, holds exactly the cells of the golden files: both
// period and layer options, names in both languages, fixed texts in English.
TEST_F(ReportRegistrationTest, WorkbookEqualsTheGoldenFiles) {
    OpenFixture();
    struct TCase {
        const char* Golden;
        QString Language;
        TRun Run;
    };
    TRun user;
    user.Boven = 9.5;
    TRun registration;
    registration.PeriodAsForRegistration = true;
    registration.DepthAsForRegistration = true;
    const TCase cases[] = {{"user_en.txt", English, user},
                           {"user_nl.txt", Dutch, user},
                           {"registration_en.txt", English, registration},
                           {"registration_nl.txt", Dutch, registration}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Golden);
        SetLanguage(c.Language);
        const QString file =
            QString::fromLatin1(c.Golden).replace(QStringLiteral(".txt"), QStringLiteral(".xlsx"));
        const auto report = Run(c.Run, StofID, file);
        EXPECT_EQ(TLanguagesManager::GetSingleton().CurLanguage(), c.Language);
        if (qEnvironmentVariableIsSet("FREATICA_UPDATE_GOLDEN"))
            WriteGolden(QString::fromLatin1(c.Golden), SheetDump(report->Sheet()));
        const QString golden = WithFooter(ReadGolden(QString::fromLatin1(c.Golden))).join(u'\n');
        EXPECT_EQ(SheetDump(report->Sheet()).join(u'\n').toStdString(), golden.toStdString());
        const TReadWorkbook book = ReadWorkbook(Path(file));
        EXPECT_EQ(book.Sheets.join(u','), QStringLiteral("Sheet1"));
        EXPECT_EQ(WorkbookDump(book).join(u'\n').toStdString(), golden.toStdString());
    }
}

// Period as proposed for registration: from the first authorisation (or 1 January of the begin year)
// to the earlier of today and the expiration date.
TEST_F(ReportRegistrationTest, PeriodAsProposedForRegistration) {
    OpenFixture();
    struct TCase {
        const char* Begin;
        const char* Eind;
        QDate ExpectedBegin;
        QDate ExpectedEind;
    };
    const TCase cases[] = {
        {"'2005-03-15 00:00:00'", "'2012-08-31 00:00:00'", QDate(2005, 3, 15), QDate(2012, 8, 31)},
        {"'2005-03-15 00:00:00'", "'2030-06-30 00:00:00'", QDate(2005, 3, 15), QDate(2014, 6, 30)},
        {"'2005-03-15 18:30:00'", "NULL", QDate(2005, 3, 15), QDate(2014, 6, 30)},
        {"NULL", "'2013-01-01 12:00:00'", QDate(2010, 1, 1), QDate(2013, 1, 1)},
    };
    TRun run;
    run.PeriodAsForRegistration = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Begin + std::string(" ") + c.Eind);
        DB().ExecuteDirect(Format("UPDATE STOF SET TOELATINGBEGINDATUM2 = %s, TOELATINGEINDDATUM2 = %s WHERE "
                                  "STOFID = %d",
                                  {c.Begin, c.Eind, StofID}));
        const auto report = Run(run);
        EXPECT_EQ(QDateFromDateTime(report->DateBegin()), c.ExpectedBegin);
        EXPECT_EQ(QDateFromDateTime(report->DateEind()), c.ExpectedEind);
    }
}

// A report that could hold no value is no report: a message names the period, and no file is written.
// The substance without a date of first authorisation whose authorisation expired in 1994 gets, as
// proposed for registration, a period from the selection's begin year back to 1994; the substance
// without results has none in the selection's period.
TEST_F(ReportRegistrationTest, AReportWithoutAnyValueGivesAMessageNamingThePeriod) {
    OpenFixture();
    const auto date = [](int aYear, int aMonth, int aDay) {
        return QLocale::system().toString(QDate(aYear, aMonth, aDay), QLocale::ShortFormat);
    };
    DB().ExecuteDirect(Format("UPDATE STOF SET TOELATINGBEGINDATUM2 = NULL, TOELATINGEINDDATUM2 = "
                              "'1994-09-01 00:00:00' WHERE STOFID = %d",
                              {StofID}));
    TRun registration;
    registration.PeriodAsForRegistration = true;
    struct TCase {
        TRun Run;
        int64_t Stof;
        QString Expected;
    };
    const TCase cases[] = {
        {registration, StofID,
         Format("The period runs from %s to %s: it ends before it begins, so the report would hold no value "
                "at all.",
                {date(2010, 1, 1), date(1994, 9, 1)})},
        {TRun(), 90007,
         Format("There are no values of this substance in the period from %s to %s, at any depth: no report "
                "was made.",
                {date(2010, 1, 1), date(2015, 12, 31)})},
    };
    for (const TCase& c : cases) {
        try {
            Run(c.Run, c.Stof);
            ADD_FAILURE() << "a report was made for " << c.Stof;
        } catch (const ENothingToReport& e) {
            EXPECT_EQ(e.Message(), c.Expected);
        }
        EXPECT_FALSE(QFile::exists(Path(QStringLiteral("report.xlsx"))));
    }
}

// A layer of zero thickness is accepted as the selection accepts it; the preconditions still hold.
TEST_F(ReportRegistrationTest, PreconditionsAndAZeroThicknessLayer) {
    OpenFixture();
    TRun flat;
    flat.Boven = flat.Onder = 12.0;
    EXPECT_NO_THROW(Run(flat));
    TReportRegistration report(&DB());
    const auto assertion = [&](const QString& aPath, double aBoven, double aOnder, int32_t aBegin,
                               int32_t aEind) {
        EXPECT_THROW(report.Report(aPath, ReportName, StofID, aBoven, aOnder, aBegin, aEind, false, false),
                     EAssertionFailed);
    };
    assertion(QStringLiteral("  "), 10, 15, 2010, 2015);
    assertion(Path(QStringLiteral("a.xlsx")), 15, 10, 2010, 2015);
    assertion(Path(QStringLiteral("a.xlsx")), 10, 15, 2015, 2010);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("a.xlsx"))));
}

// Failures leave no file and the user's language as it was.
TEST_F(ReportRegistrationTest, FailuresLeaveNoFileAndTheLanguage) {
    OpenFixture({QStringLiteral("INSERT INTO BUIS_META (BUISID, PAST_PERC, MAIZ_PERC) VALUES (31, 10, 20)")});
    SetLanguage(Dutch);
    EXPECT_EQ(ExceptionMessage([&] { Run(); }),
              QStringLiteral("Internal error GUID=0AE0F4DA-B89F-4111-A9DF-350F58183666"));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("report.xlsx"))));
    EXPECT_EQ(TLanguagesManager::GetSingleton().CurLanguage(), Dutch);

    DB().ExecuteDirect(QStringLiteral("DELETE FROM BUIS_META WHERE BUISID = 31"));
    EXPECT_THROW(Run(TRun(), 123456789), Exception);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("report.xlsx"))));

    const QString missingFolder = Path(QStringLiteral("no such folder/report.xlsx"));
    const QString message = ExceptionMessage([&] {
        TReportRegistration report(&DB());
        report.Report(missingFolder, ReportName, StofID, 10, 15, 2010, 2015, false, false);
    });
    EXPECT_TRUE(message.startsWith(
        Format("Cannot access file \"%s\" from TReportRegistration.Report. (SystemMsg=\"", {missingFolder})))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\")"))) << message.toStdString();
    EXPECT_EQ(TLanguagesManager::GetSingleton().CurLanguage(), Dutch);
    EXPECT_EQ(QDir(Path(QString())).entryList(QDir::Files).filter(QStringLiteral("xlsx")), QStringList());
}

} // namespace

namespace {

// The command-line tool makes the same report, refuses the same substances and names the report in
// English.
TEST_F(ReportRegistrationTest, CommandLineToolMakesTheSameReport) {
    OpenFixture();
    const QString golden = WithFooter(ReadGolden(QStringLiteral("registration_en.txt"))).join(u'\n');
    DB().Disconnect();
    const QString file = Path(QStringLiteral("tool.xlsx"));
    const auto tool = [&](const QStringList& aArguments, QString& aError) {
        QProcess process;
        process.start(QStringLiteral(FREATICA_DBTOOL_PATH),
                      QStringList{QStringLiteral("report"), DBPath(), file} + aArguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        aError = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    };
    QString error;
    ASSERT_EQ(tool({"--stof", "90001", "--years", "2010-2015", "--period-as-registration",
                    "--depth-as-registration", "--language", "en", "--today", "2014-06-30"},
                   error),
              0)
        << error.toStdString();
    EXPECT_EQ(WorkbookDump(ReadWorkbook(file)).join(u'\n').toStdString(), golden.toStdString());

    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(
        tool({"--stof", "90002", "--years", "2010-2015", "--depth", "10-15", "--language", "en"}, error), 1);
    EXPECT_TRUE(error.contains(
        QStringLiteral("desethyltestazine UK (222-22-2) is not authorised as a plant protection product.")))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(tool({"--stof", "90001", "--years", "2010-2015"}, error), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("--depth"))) << error.toStdString();
}

} // namespace
