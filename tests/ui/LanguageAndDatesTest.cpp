/*
 * Switches the language and checks dates in a complete main window that runs on a copy of the demo
 * database. The window and its folder are made once for the suite and shared by the tests, so
 * after each test the language is put back to Dutch for the next. For the language switch, the
 * helpers gather the texts a window shows and compare them with the pieces of the language file
 * that belong to the other language only. The date test reads dates back from the About window,
 * the well information, a footer and an exported file.
 */
#include "AppSettings.h"
#include "DateTimeUtils.h"
#include "MainActions.h"
#include "TAnalysisForm.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TDistributionChartForm.h"
#include "TExportManager.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"
#include "TPuttenList.h"
#include "TVersionInfo.h"
#include "TestSupport.h"
#include "TfrmAbout.h"
#include "TfrmCensoredStatistics.h"
#include "TfrmDescriptiveChart1.h"
#include "TfrmDescriptiveChart2.h"
#include "TfrmDescriptiveStatistics.h"
#include "TfrmFrequencyChart.h"
#include "TfrmMain_FRT.h"
#include "TfrmMeetnetGroepStatistics.h"
#include "TfrmMeetresultatenPerJaar.h"
#include "TfrmMeetresultatenStatisticsPerJaar.h"
#include "TfrmPlotFilters.h"
#include "TfrmPlotPutMaxMeetwaarde.h"
#include "TfrmPlotPutMeetresultaten.h"
#include "TfrmPlotPutMeetwaarden.h"
#include "TfrmPutInfo.h"
#include "TfrmReportRegistrationQry.h"
#include "TfrmStatisticsPerJaar.h"
#include "TfrmStofKiezer.h"
#include "TfrmTijdreeks.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextDocument>

#include <memory>

namespace {

// One main window on a copy of the demo database, with the substance of the most values chosen.
class LanguageAndDatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The order matters: the folder is filled first, then the database is copied into it and
        // its path written to the settings, and only then is the window started, which the tests
        // expect to be connected.
        FFolder = std::make_unique<QTemporaryDir>();
        FillProgramFolder(FFolder->path());
        const QString path = QDir(FFolder->path()).filePath(QStringLiteral("demo.fdb"));
        CopyDemoDatabase(path);
        AppSettings::WriteString(AppSettings::KeyDbPath, path);
        FWindow =
            StartWindow(FFolder->path(), [](TDACDatabase* aDB, std::optional<int64_t>, int64_t& aChosen) {
                // Answers the choice of substance in code. STOFID as second sort key keeps the
                // choice the same when two substances have equally many values. The first column
                // is read without a check, so the table needs at least one row.
                std::unique_ptr<TDACQuery> query = aDB->OpenQuery(QStringLiteral(
                    "SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID"));
                aChosen = query->AsLargeInt(0);
                return true;
            });
    }
    static void TearDownTestSuite() {
        // The window goes first, as its database lies in the folder that is deleted next. Removing
        // the setting keeps later runs from being pointed at the deleted copy.
        FWindow.reset();
        FFolder.reset();
        AppSettings::Open().remove(QString::fromLatin1(AppSettings::KeyDbPath));
    }
    void TearDown() override {
        // Every test starts in Dutch.
        if (TLanguagesManager::GetSingleton().LanguageIndex() != 0)
            SwitchByFlag();
    }

    static void SwitchByFlag() {
        QWidget* flag = Control<QWidget>(*FWindow, "pnlTaal");
        // Only the release of the left button is sent, so that is what the flag must react to.
        // sendEvent delivers it directly, so when this method returns the click has been handled.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), flag->mapToGlobal(QPointF(2, 2)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(flag, &release);
    }
    static TMeetWaardenCached* Store() { return FWindow->Presenter().MeetWaardenCached(); }
    static TDACDatabase* DB() { return FWindow->Presenter().DB(); }

    static inline std::unique_ptr<QTemporaryDir> FFolder;
    static inline std::unique_ptr<TfrmMain_FRT> FWindow;
};

// ---- what a window shows

QString PlainText(const QString& aText) {
    // Text without markup is returned as it is; otherwise it goes through a document, which drops
    // the tags and decodes entities, so that it can be compared with plain texts.
    if (!Qt::mightBeRichText(aText))
        return aText;
    QTextDocument document;
    document.setHtml(aText);
    return document.toPlainText();
}

void AddChartTexts(QChart* aChart, QStringList& aTexts) {
    aTexts << PlainText(aChart->title());
    for (QAbstractAxis* axis : aChart->axes()) {
        aTexts << PlainText(axis->titleText());
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            for (const QString& category : categories->categories())
                aTexts << PlainText(category);
    }
    for (QLegendMarker* marker : aChart->legend()->markers())
        if (marker->isVisible())
            aTexts << PlainText(marker->label());
    // Texts placed directly on the chart are found among its graphics items. Those are not
    // QObjects in general, hence dynamic_cast; only direct children are looked at.
    for (QGraphicsItem* item : aChart->childItems()) {
        if (!item->isVisible())
            continue;
        if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            aTexts << simple->text();
        else if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item))
            aTexts << rich->toPlainText();
    }
}

// Every text a window shows: caption, controls, menus, grid headers and cells, chart texts.
QStringList VisibleTexts(QWidget& aWindow) {
    QStringList texts{aWindow.windowTitle()};
    for (QWidget* widget : aWindow.findChildren<QWidget*>()) {
        // Visibility is judged relative to the window, so a control on a hidden panel is skipped
        // but the result does not depend on the window itself being shown.
        if (!widget->isVisibleTo(&aWindow))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << PlainText(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << group->title();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->text();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            texts << memo->toPlainText();
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        else if (auto* grid = qobject_cast<QTableWidget*>(widget))
            for (int column = 0; column < grid->columnCount(); ++column) {
                if (const QTableWidgetItem* header = grid->horizontalHeaderItem(column))
                    texts << header->text();
                // Reading stops after 60 rows, which limits the work for long tables; later rows
                // are not compared.
                for (int row = 0; row < std::min(grid->rowCount(), 60); ++row)
                    if (const QTableWidgetItem* cell = grid->item(row, column))
                        texts << cell->text();
            }
        else if (auto* view = qobject_cast<QChartView*>(widget))
            AddChartTexts(view->chart(), texts);
        else if (auto* bar = qobject_cast<QStatusBar*>(widget))
            texts << bar->currentMessage();
    }
    // Menu entries are actions and not widgets, so the loop above does not find them. One level
    // below the bar is read; entries of deeper submenus are not.
    for (QMenuBar* bar : aWindow.findChildren<QMenuBar*>())
        for (QAction* menu : bar->actions()) {
            texts << menu->text();
            if (menu->menu())
                for (QAction* action : menu->menu()->actions())
                    texts << action->text();
        }
    texts.removeAll(QString());
    return texts;
}

// The texts of the language file that belong to language aOther alone (their pieces between format
// placeholders, without accelerator marks), which a window in the other language must not show.
QStringList TextsOfOnly(int aOther) {
    TLanguagesManager& languages = TLanguagesManager::GetSingleton();
    // Works for exactly two languages, numbered 0 and 1: for aOther 1 the current one is 0.
    const int current = 1 - aOther;
    QSet<QString> currentTexts;
    for (const QString& id : languages.IDs())
        currentTexts.insert(languages.TextIn(id, current).remove(QLatin1Char('&')));
    // A piece that a text of the current language holds too (a unit, a name) tells nothing.
    const QString allCurrent = QStringList(currentTexts.begin(), currentTexts.end()).join(QLatin1Char('\n'));
    // Splits at format placeholders and line breaks: a text like "%d van %d putten" leaves the
    // pieces "van" and "putten" after trimming. Such pieces can be found again in a window, where
    // the placeholders have been replaced by values.
    static const QRegularExpression placeholder(QStringLiteral("%[-+ #0-9.*]*[a-zA-Z]|[\\r\\n]+"));
    QSet<QString> only;
    for (const QString& id : languages.IDs()) {
        const QString other = languages.TextIn(id, aOther).remove(QLatin1Char('&'));
        if (other == languages.TextIn(id, current).remove(QLatin1Char('&')))
            continue;
        for (QString piece : other.split(placeholder)) {
            piece = piece.trimmed();
            // A piece counts only if it has three characters or more, holds a letter and occurs
            // nowhere in the current language's texts. Shorter or shared pieces would flag words
            // that are right in both languages.
            if (piece.size() >= 3 && piece.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))) &&
                !allCurrent.contains(piece))
                only.insert(piece);
        }
    }
    return QStringList(only.begin(), only.end());
}

// aText holds aPiece as words of its own (not as part of a longer word).
bool HoldsAsWords(const QString& aText, const QString& aPiece) {
    // The search goes on one character after a rejected hit, so a later free one is still found:
    // for "jaar" in "meetjaar jaar" the first hit follows a letter and is refused, the second is
    // accepted. Letters and digits join a word, other characters and the ends of the text bound
    // it.
    for (qsizetype at = aText.indexOf(aPiece); at >= 0; at = aText.indexOf(aPiece, at + 1)) {
        const qsizetype end = at + aPiece.size();
        const bool startFree = at == 0 || !aText[at - 1].isLetterOrNumber();
        const bool endFree = end == aText.size() || !aText[end].isLetterOrNumber();
        if (startFree && endFree)
            return true;
    }
    return false;
}

void ExpectNoTextOf(int aOther, QWidget& aWindow) {
    const QStringList only = TextsOfOnly(aOther);
    const QStringList shown = VisibleTexts(aWindow);
    // With no texts the loops below would pass without checking anything, so a few are required. A
    // failed assertion leaves only this function; the calling test goes on with the next window.
    ASSERT_GT(shown.size(), 3) << aWindow.objectName().toStdString();
    for (const QString& text : shown)
        for (const QString& piece : only)
            EXPECT_FALSE(HoldsAsWords(text, piece))
                << aWindow.metaObject()->className() << ": \"" << text.toStdString() << "\" holds \""
                << piece.toStdString() << "\"";
}

// What a chart holds, to see that filling it again in another language adds or leaves nothing.
struct TChartShape {
    // Both counts stay 0 for a window without a chart, so table windows compare equal before and
    // after a switch.
    qsizetype Series = 0;
    qsizetype Axes = 0;
    bool operator==(const TChartShape&) const = default;
};

TChartShape ShapeOf(QWidget& aWindow) {
    TChartShape shape;
    if (auto* view = aWindow.findChild<QChartView*>(QStringLiteral("Chart"))) {
        shape.Series = view->chart()->series().size();
        shape.Axes = view->chart()->axes().size();
    }
    return shape;
}

template <class TForm> std::unique_ptr<TAnalysisForm> Opened(TMeetWaardenCached* aStore) {
    auto form = std::make_unique<TForm>();
    // Distribution charts are given the substance's caption as a second argument. The branch is
    // chosen at compile time, because the calls differ in their arguments and both would otherwise
    // have to compile for each form.
    if constexpr (std::is_base_of_v<TDistributionChartForm, TForm>)
        form->SetMeetWaarden(aStore, QStringLiteral("stof"));
    else
        form->SetMeetWaarden(aStore);
    form->SetReferentie(0.1, QStringLiteral("Ref1"));
    return form;
}

template <class TForm>
std::unique_ptr<TAnalysisForm> OpenedMap(TMeetWaardenCached* aStore, TPuttenList* aPutten) {
    auto form = std::make_unique<TForm>();
    form->SetMeetWaarden(aStore);
    form->SetReferentie(0.1, QStringLiteral("Ref1"));
    form->SetBoundaries({}, {}, {});
    form->SetPuttenList(aPutten);
    return form;
}

} // namespace

TEST_F(LanguageAndDatesTest, EveryOpenWindowFollowsTheLanguageSwitchAtOnce) {
    ASSERT_TRUE(FWindow->DBConnected());
    ASSERT_GT(Store()->CountSelected(), 0);
    // Declared before the forms that get its address, so it is destroyed after them.
    TPuttenList putten(Store());
    ASSERT_GT(putten.Count(), 0);

    std::vector<std::unique_ptr<TAnalysisForm>> analysis;
    analysis.push_back(Opened<TfrmDescriptiveStatistics>(Store()));
    analysis.push_back(Opened<TfrmDescriptiveChart1>(Store()));
    analysis.push_back(Opened<TfrmDescriptiveChart2>(Store()));
    analysis.push_back(Opened<TfrmFrequencyChart>(Store()));
    analysis.push_back(OpenedMap<TfrmPlotFilters>(Store(), &putten));
    analysis.push_back(OpenedMap<TfrmPlotPutMeetwaarden>(Store(), &putten));
    analysis.push_back(OpenedMap<TfrmPlotPutMaxMeetwaarde>(Store(), &putten));
    analysis.push_back(Opened<TfrmMeetnetGroepStatistics>(Store()));
    analysis.push_back(Opened<TfrmMeetresultatenPerJaar>(Store()));
    analysis.push_back(Opened<TfrmStatisticsPerJaar>(Store()));
    analysis.push_back(Opened<TfrmCensoredStatistics>(Store()));
    // The time series of the first well with values, as the well window opens it.
    TDACAnalysisDataSource source(DB());
    {
        auto series = std::make_unique<TfrmTijdreeks>();
        series->SetMeetWaarden(Store());
        series->SetReferentie(0.1, QStringLiteral("Ref1"));
        series->SetPut(&source, FWindow->Presenter().StofIDUser().front(), putten.Items(0).PutID,
                       QStringLiteral("B01"));
        analysis.push_back(std::move(series));
    }
    // The number of series and axes per chart before any switch, taken once the window has
    // reported that its content is ready; afterwards each refill is compared with it.
    std::vector<TChartShape> shapes;
    for (auto& form : analysis) {
        bool ready = false;
        QObject::connect(form.get(), &TAnalysisForm::ContentReady, [&] { ready = true; });
        form->show();
        ASSERT_TRUE(WaitUntil([&] { return ready; })) << form->ClassName().toStdString();
        shapes.push_back(ShapeOf(*form));
    }
    TfrmStofKiezer chooser;
    chooser.SetDB(DB());
    chooser.show();
    std::unique_ptr<TfrmPutInfo> putInfo = CreatePutInfo(static_cast<int32_t>(putten.Items(0).X_RD),
                                                         static_cast<int32_t>(putten.Items(0).Y_RD), DB());
    putInfo->show();
    TfrmReportRegistrationQry report(nullptr, QStringLiteral("stof"), 1.0, 10.0, 2000, 2010);
    report.show();
    std::vector<QWidget*> windows{FWindow.get(), &chooser, putInfo.get(), &report};
    for (auto& form : analysis)
        windows.push_back(form.get());
    const QString chooserFirst = Control<QTableWidget>(chooser, "grid")->item(0, 0)->text();

    // There and back: the first click goes to language 1, the second returns to 0, so leftovers of
    // either language are looked for and the windows are refilled twice.
    for (const int language : {1, 0}) {
        SwitchByFlag();
        ASSERT_EQ(TLanguagesManager::GetSingleton().LanguageIndex(), language);
        // Nothing waits for the event loop: the switch is complete when the click has been handled.
        for (QWidget* window : windows)
            ExpectNoTextOf(1 - language, *window);
        // The chart items of removed series go on the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (size_t i = 0; i < analysis.size(); ++i) {
            TAnalysisForm& form = *analysis[i];
            const std::string name = form.ClassName().toStdString();
            EXPECT_EQ(ShapeOf(form), shapes[i]) << name;
            // The closing bracket in the expected text matters: "(all)" does not occur in
            // "(alle)", so the text of one language cannot pass for the other.
            const QString networks = Control<QPlainTextEdit>(form, "memMeetnetten")->toPlainText();
            EXPECT_TRUE(networks.contains(language == 1 ? "(all)" : "(alle)"))
                << name << networks.toStdString();
            const QString period = Control<QLineEdit>(form, "edtPeriode")->text();
            EXPECT_TRUE(period.contains(language == 1 ? " to " : " t/m ")) << name << period.toStdString();
        }
        // The substances are read again in the language, with the same one current.
        EXPECT_EQ(Control<QTableWidget>(chooser, "grid")->rowCount(), chooser.Data().Selection().size());
    }
    EXPECT_EQ(Control<QTableWidget>(chooser, "grid")->item(0, 0)->text(), chooserFirst);
}

// Dates follow the system's short date format, numbers keep "." as decimal separator. Under a Dutch
// system locale (the test run with LC_ALL=nl_NL.UTF-8) that is day-month-year with dashes, which the
// program's own number locale would never give.
TEST_F(LanguageAndDatesTest, DatesAreShownInTheSystemsShortFormat) {
    const bool dutch = QLocale::system().language() == QLocale::Dutch;
    // Two checks on one date: the system's short format, and under a Dutch system also a fixed
    // pattern, which does not come from the locale and so would show it if the locale gave
    // something else. The fifth of March has to read 05-03 and the year, with leading zeros.
    const auto expectDate = [&](const QString& aShown, const QDate& aDate, const char* aWhere) {
        EXPECT_EQ(aShown, QLocale::system().toString(aDate, QLocale::ShortFormat)) << aWhere;
        if (dutch) {
            EXPECT_EQ(aShown, aDate.toString(QStringLiteral("dd-MM-yyyy"))) << aWhere;
        }
    };
    const QDate build = QDateFromDateTime(TVersionInfo::GetSingleton().BuildDateAsDate());

    TfrmAbout about;
    about.SetDB(DB());
    about.show();
    ASSERT_TRUE(WaitUntil([&] { return !Control<QLabel>(about, "lblDatum2")->text().isEmpty(); }));
    expectDate(Control<QLabel>(about, "lblDatum2")->text(), build, "About");

    // A well with an installation date of its own at its position.
    std::unique_ptr<TDACQuery> query = DB()->OpenQuery(QStringLiteral(
        "SELECT FIRST 1 P.X_RD, P.Y_RD, P.DATUMINRICHTING FROM PUT P WHERE P.DATUMINRICHTING > '1901-01-01' "
        "AND NOT EXISTS (SELECT 1 FROM PUT Q WHERE Q.X_RD = P.X_RD AND Q.Y_RD = P.Y_RD AND Q.PUTID <> "
        "P.PUTID) "
        "ORDER BY P.PUTID"));
    // The query stays on this row: its position opens the window and its date is read from column
    // 2 afterwards. A well sharing its position with another would leave open whose date is shown.
    ASSERT_FALSE(query->Eof());
    std::unique_ptr<TfrmPutInfo> putInfo = CreatePutInfo(query->AsInteger(0), query->AsInteger(1), DB());
    expectDate(Control<QTableWidget>(*putInfo, "grdPut")->item(4, 1)->text(),
               QDateFromDateTime(query->AsDateTime(2)), "well information");

    auto form = Opened<TfrmDescriptiveStatistics>(Store());
    bool ready = false;
    QObject::connect(form.get(), &TAnalysisForm::ContentReady, [&] { ready = true; });
    form->show();
    ASSERT_TRUE(WaitUntil([&] { return ready; }));
    const QString footer = Control<QLabel>(*form, "lblFooter")->text();
    const QString buildText = QLocale::system().toString(build, QLocale::ShortFormat);
    // The footer must end with the date and a closing bracket, so anything after it fails too.
    EXPECT_TRUE(footer.endsWith(QStringLiteral("%1)").arg(buildText))) << footer.toStdString();
    if (dutch) {
        EXPECT_TRUE(footer.contains(build.toString(QStringLiteral("dd-MM-yyyy")))) << footer.toStdString();
    }
    // The grid's statistics keep their decimal point.
    bool decimalPoint = false;
    const QTableWidget* grid = form->findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            if (const QTableWidgetItem* cell = grid->item(row, column)) {
                // Only a cell that is a number as a whole is refused, such as "0,05"; a comma
                // inside a sentence is allowed.
                EXPECT_FALSE(cell->text().contains(QRegularExpression(QStringLiteral("^-?[0-9]+,[0-9]+$"))))
                    << cell->text().toStdString();
                // Remembers whether any cell holds a decimal number; if none did, the check for
                // commas would have passed without meaning.
                decimalPoint = decimalPoint ||
                               cell->text().contains(QRegularExpression(QStringLiteral("[0-9]\\.[0-9]")));
            }
    EXPECT_TRUE(decimalPoint);

    // The export's criteria file names the day of the export.
    TMainActionArgs args;
    args.Database = DB();
    args.StofIDs = FWindow->Presenter().StofIDUser();
    args.BeginJaar = 1900;
    args.EindJaar = 2100;
    args.PutType = 0;
    args.FilterDiepteBegin = 0;
    args.FilterDiepteEnd = 1000;
    args.HasDepthCriterion = false;
    for (std::unique_ptr<TDACQuery> networks =
             DB()->OpenQuery(QStringLiteral("SELECT MEETNETID FROM MEETNET"));
         !networks->Eof(); networks->Next())
        args.MeetnetIDs.push_back(networks->AsLargeInt(0));
    args.MeetnetSelectionText = QStringLiteral("LMG (alle)");
    args.ItemText = QStringLiteral("Meetwaarden");
    args.ItemIndex = 3;
    const QString workbook = QDir(FFolder->path()).filePath(QStringLiteral("uitvoer.xlsx"));
    // The export asks for its file name while it runs, so the answer is queued before the command
    // is called.
    Scripted().FileAnswers.enqueue(workbook);
    FindMainAction(TActionBox::abExport, 3)(args);
    QFile criteria(TExportManager::CriteriaFileName(workbook));
    ASSERT_TRUE(criteria.open(QIODevice::ReadOnly));
    // Split at carriage return plus line feed, the date stands in the third line, index 2.
    const QStringList lines = QString::fromUtf8(criteria.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 3);
    // The label comes from the language file, so the check does not depend on its wording. After
    // it come a colon and a space: with a label of five characters the date starts at index 7,
    // which is why 2 is added below.
    const QString label = TLanguagesManager::GetSingleton().GetText(QStringLiteral("TExportManager.Datum"));
    ASSERT_TRUE(lines[2].startsWith(label + QStringLiteral(": "))) << lines[2].toStdString();
    expectDate(lines[2].mid(label.size() + 2), QDate::currentDate(), "export criteria");
}
