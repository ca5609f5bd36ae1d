/*
 * Checks the window that screens the tubes of all networks for trends, on a copy of the demo
 * database. The fixture opens the copy, puts a data source on it and fills a measurement store for
 * one substance; Open then hands source, criteria and store to a form before showing it. The tests
 * read back the tube grid, the map with one series per verdict, the networks' grid and the
 * exported files. One test checks the choice of map points on hand-made rows without a window, and
 * the last compares a screen prepared beforehand with one the window computes by itself.
 */
#include "AnalysisGrid.h"
#include "AnalysisTestSupport.h"
#include "DbTestSupport.h"
#include "DemoDatabase.h"
#include "LanguageChange.h"
#include "MapChartRoutines.h"
#include "TDACAnalysisDataSource.h"
#include "TMapChartView.h"
#include "TMapPointLayer.h"
#include "TMeetWaardenCached.h"
#include "TTrendScreenPreparation.h"
#include "TTrendScreenSource.h"
#include "TfrmTrendScreen.h"
#include "WorkbookReadBack.h"

#include <QChart>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScatterSeries>
#include <QTableView>
#include <QTableWidget>

#include <cstdlib>

namespace {

// The window on a copy of the demo, whose planted wells give every verdict.
class TrendScreenWindowTest : public AnalysisWindowTest {
protected:
    // The empty TestBody makes this fixture class concrete, so that it can be a member; the using
    // line opens ConnectDatabase to SetUp.
    struct TFiles : DbTempDirTest {
        void TestBody() override {}
        using DbTempDirTest::ConnectDatabase;
    };
    void SetUp() override {
        AnalysisWindowTest::SetUp();
        FConnection = TFiles::ConnectDatabase(CopyOfDemoDatabase(Path(QStringLiteral("demo.fdb"))));
        FSource = std::make_unique<TDACAnalysisDataSource>(FConnection.get());
        // The store as the main window holds it after choosing the substance.
        FDemoStore = std::make_unique<TMeetWaardenCached>(FSource.get());
        // The selections are set first and take effect together in ApplySelection. The substance
        // must be the one Open puts in its criteria, 258, or store and screen would be about
        // different substances.
        FDemoStore->AddSelectionStof(258);
        FDemoStore->SetPutTypeSelection(0);
        FDemoStore->ApplySelection();
    }
    // An empty network list sets no restriction, and last year 0 leaves the choice to the window,
    // which then reports 2024 for the demo. Everything is set before ShowPrepared. A store passed
    // in is held by pointer, so the caller declares it before the form.
    void Open(TfrmTrendScreen& aForm, std::vector<int64_t> aNetworks = {}, int32_t aLastYear = 0,
              const TMeetWaardenCached* aStore = nullptr) {
        TTrendScreenCriteria criteria;
        criteria.StofID = 258;
        criteria.StofName = QStringLiteral("BAM");
        criteria.MeetnetIDs = std::move(aNetworks);
        criteria.LastYear = aLastYear;
        criteria.Reference = 0.01;
        aForm.SetScreen(FSource.get(), criteria);
        aForm.SetOpenPut([this](int64_t aPutID) { FOpened.push_back(aPutID); });
        aForm.SetMeetWaarden(aStore ? aStore : FDemoStore.get());
        aForm.SetReferentie(0.01, QStringLiteral("Norm"));
        ShowPrepared(aForm);
    }
    // The object name carries the verdict's number and not its text, so the lookup still works
    // after a change of language. Null means that the map has no series for the verdict.
    static QScatterSeries* Verdict(const TfrmTrendScreen& aForm, TTrendVerdict aVerdict) {
        for (QAbstractSeries* series : aForm.MapView()->chart()->series())
            if (series->objectName() == QStringLiteral("Verdict%1").arg(static_cast<int>(aVerdict)))
                return qobject_cast<QScatterSeries*>(series);
        return nullptr;
    }

    TFiles FFiles;
    std::unique_ptr<TDACDatabase> FConnection;
    std::unique_ptr<TDACAnalysisDataSource> FSource;
    std::unique_ptr<TMeetWaardenCached> FDemoStore;
    // Wells the window asked to open, in order; filled by the callback that Open installs.
    std::vector<int64_t> FOpened;
};

TEST_F(TrendScreenWindowTest, GridMapSortingAndTheTimeSeriesOfARow) {
    TfrmTrendScreen form;
    Open(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Trendscreening van de meetnetten"));
    EXPECT_EQ(form.lblMelding()->text(),
              QStringLiteral("Stof BAM, laatste jaar 2024, referentiewaarde 0.01"));
    QTableView* grid = form.grdTubes();
    const TTrendScreenResult& result = form.Presenter().Result();
    ASSERT_EQ(grid->model()->rowCount(), static_cast<int>(result.Rows.size()));
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Put"));
    EXPECT_EQ(grid->model()->headerData(15, Qt::Horizontal).toString(), QStringLiteral("Oordeel"));

    // Every well on the map once, in the set of its most severe verdict; insufficient data hollow.
    size_t wells = 0;
    // Each verdict needs its series, even one without wells. The sizes are added up because a well
    // drawn under two verdicts would make the total exceed the number of wells.
    for (int verdict = 0; verdict < cTrendVerdictCount; ++verdict) {
        QScatterSeries* series = Verdict(form, static_cast<TTrendVerdict>(verdict));
        ASSERT_NE(series, nullptr) << verdict;
        wells += SeriesPoints(*series).size();
        EXPECT_EQ(PointLayerOf(*series)->Hollow(),
                  verdict == static_cast<int>(TTrendVerdict::tvInsufficient));
    }
    EXPECT_EQ(wells, TTrendScreen::WellVerdicts(form.Presenter().Input(), result).size());
    EXPECT_GE(SeriesPoints(*Verdict(form, TTrendVerdict::tvRise)).size(), 1u);
    EXPECT_GE(SeriesPoints(*Verdict(form, TTrendVerdict::tvFall)).size(), 1u);

    // S sorts as a number, descending: the planted rise (S 190) comes first; tubes without S last.
    grid->sortByColumn(9, Qt::DescendingOrder);
    EXPECT_EQ(GridCell(grid, 0, 9), QStringLiteral("190"));
    EXPECT_EQ(GridCell(grid, 0, 15), QStringLiteral("significante stijging, relevant"));
    EXPECT_TRUE(GridCell(grid, grid->model()->rowCount() - 1, 9).isEmpty());
    // Ascending too the tubes without S come last; the selection follows its tube through a sort.
    grid->selectRow(0);
    grid->sortByColumn(9, Qt::AscendingOrder);
    EXPECT_FALSE(GridCell(grid, 0, 9).isEmpty());
    EXPECT_TRUE(GridCell(grid, grid->model()->rowCount() - 1, 9).isEmpty());
    // The selected row is asked from the selection model, since the tube selected at row 0 has
    // moved down with the ascending sort.
    ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(GridCell(grid, grid->selectionModel()->selectedRows()[0].row(), 9), QStringLiteral("190"));
    grid->sortByColumn(9, Qt::DescendingOrder);
    // Counts back from the end of the input: with 100 rows this is Tubes[94]. Tubes added to the
    // demo behind the planted ones, or a different order of the input, would shift it.
    const int64_t risingWell = form.Presenter().Input().Tubes[result.Rows.size() - 6].PutID;
    // Takes the row as the grid shows it, so after the sort row 0 is the planted rise and not the
    // first row of the result.
    EXPECT_EQ(form.PutIDOfRow(0), risingWell);
    // Emitting the signal replaces a real double click. The comparison with a list of one well
    // also proves that the click opens it exactly once.
    Q_EMIT grid->doubleClicked(grid->model()->index(0, 3));
    EXPECT_EQ(FOpened, std::vector<int64_t>{risingWell});

    // The networks: one line each with its tubes per verdict.
    QTableWidget* networks = form.grdNetworks();
    ASSERT_GT(networks->rowCount(), 1);
    EXPECT_EQ(networks->horizontalHeaderItem(2)->text(), QStringLiteral("significante stijging"));
}

TEST_F(TrendScreenWindowTest, ExportsTheGridAndTheWorkbook) {
    TfrmTrendScreen form;
    Open(form);
    const QString csv = Path("screen.csv");
    Scripted().FileAnswers.enqueue(csv);
    form.actExportCsvExecute();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read without text mode and split at CRLF, so this also checks the line ends:
    // with bare newlines the whole file would be one line.
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), form.grdTubes()->model()->rowCount() + 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Put,Buis,Filterdiepte (m-mv),Meetnetten,Jaren")));

    const QString book = Path("screen.xlsx");
    Scripted().FileAnswers.enqueue(book);
    form.actExportWorkbookExecute();
    const TReadWorkbook read = ReadWorkbook(book);
    EXPECT_EQ(read.Sheets, (QStringList{"Buizen", "Meetnetten"}));
    EXPECT_EQ(read.At("Buizen", 1, 1).Value, form.lblMelding()->text());
    // Three rows precede the tubes on the sheet, the first of them holding the window's message;
    // 50 tubes would end at row 53.
    EXPECT_EQ(read.LastRow("Buizen"), 3 + form.grdTubes()->model()->rowCount());
    // Both exports succeed silently, so the single message expected below can only come from the
    // failed one.
    EXPECT_TRUE(Scripted().Messages.isEmpty());

    // A place that cannot be written: an error box, the window stays.
    Scripted().FileAnswers.enqueue(Path("missing/folder/screen.xlsx"));
    form.actExportWorkbookExecute();
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtError);
}

TEST_F(TrendScreenWindowTest, PicturesInBothLanguages) {
    TfrmTrendScreen form;
    Open(form);
    const QString dutch = Path("trend_nl.png");
    Scripted().FileAnswers.enqueue(dutch);
    form.actSaveAsPictureExecute();
    // An image that is missing or cannot be read has width 0, so this proves that a readable
    // picture was written.
    EXPECT_TRUE(QImage(dutch).width() > 0);
    // The tubes' grid keeps its scroll bars: a picture of thousands of rows would be no picture.
    EXPECT_LT(QImage(dutch).height(), form.grdTubes()->model()->rowCount() * form.grdTubes()->rowHeight(0));

    // The form stays open during the switch: title, headers, series names and message must all be
    // translated in place, without opening the window again.
    SwitchLanguage(QStringLiteral("English, UK"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Trend screen of the networks"));
    EXPECT_EQ(form.grdTubes()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Well"));
    EXPECT_EQ(Verdict(form, TTrendVerdict::tvRise)->name(), QStringLiteral("significant rise"));
    EXPECT_TRUE(form.lblMelding()->text().startsWith(QStringLiteral("Substance BAM, last year 2024")));
    const QString english = Path("trend_en.png");
    Scripted().FileAnswers.enqueue(english);
    form.actSaveAsPictureExecute();
    EXPECT_TRUE(QImage(english).width() > 0);
    // Copies the pictures out only if the variable names a folder. QFile::copy does not overwrite,
    // so pictures of an earlier run in that folder stay as they are.
    if (const char* keep = std::getenv("FREATICA_KEEP_PICTURES")) {
        QFile::copy(dutch, QDir(QString::fromLocal8Bit(keep)).filePath("trend_nl.png"));
        QFile::copy(english, QDir(QString::fromLocal8Bit(keep)).filePath("trend_en.png"));
    }
}

TEST_F(TrendScreenWindowTest, ANetworkWithoutTubesIsATextNotAnEmptyWindow) {
    TfrmTrendScreen form;
    Open(form, {424242});
    EXPECT_EQ(form.grdTubes()->model()->rowCount(), 0);
    EXPECT_TRUE(form.lblMelding()->text().endsWith(
        QStringLiteral(": geen meetresultaten met een datum in de selectie")))
        << form.lblMelding()->text().toStdString();
    // The requested network still gets its line, with the reason in column 8, although it has no
    // tube to show.
    ASSERT_EQ(form.grdNetworks()->rowCount(), 1);
    EXPECT_EQ(GridCell(form.grdNetworks(), 0, 8), QStringLiteral("geen buizen met meetresultaten"));
}

// Each well once on the map, in the set of its most severe verdict and in order of the wells, whatever
// the order of the rows.
TEST(TrendScreenMapTest, EachWellOnceAtItsMostSevereVerdictInAnyOrderOfRows) {
    TScreenInput input;
    TTrendScreenResult result;
    // Well 5 has three tubes, spread over the list and with the rise last. It must appear once,
    // under the rise, so neither the first row nor the last adjacent one may decide.
    const std::pair<int64_t, TTrendVerdict> tubes[] = {
        {5, TTrendVerdict::tvNoTrend}, {5, TTrendVerdict::tvFall}, {7, TTrendVerdict::tvInsufficient},
        {2, TTrendVerdict::tvFall},    {5, TTrendVerdict::tvRise}, {9, TTrendVerdict::tvNoTrend}};
    for (const auto& [putID, verdict] : tubes) {
        TScreenTube& tube = input.Tubes.emplace_back();
        tube.PutID = putID;
        // X repeats the well's number, so that a point found on the map tells which well it
        // belongs to.
        tube.X = static_cast<double>(putID);
        TScreenRow& row = result.Rows.emplace_back();
        // A row refers to its tube by index in the input, here the one just added.
        row.Tube = input.Tubes.size() - 1;
        row.Verdict = verdict;
    }
    const TVerdictPoints points = TTrendScreenPresenter::MapPoints(input, result);
    const auto xs = [&](TTrendVerdict aVerdict) {
        std::vector<double> x;
        for (const QPointF& point : points[static_cast<size_t>(aVerdict)])
            x.push_back(point.x());
        return x;
    };
    EXPECT_EQ(xs(TTrendVerdict::tvRise), std::vector<double>{5});
    EXPECT_EQ(xs(TTrendVerdict::tvFall), std::vector<double>{2});
    EXPECT_EQ(xs(TTrendVerdict::tvNoTrend), std::vector<double>{9});
    EXPECT_EQ(xs(TTrendVerdict::tvInsufficient), std::vector<double>{7});
}

} // namespace

// The screen the main window prepares after a load is the window's: every row as a window on a store of
// its own screens it, whether the window opens after the preparation ended or while it runs (and waits
// for it). A stopped preparation keeps nothing, and none starts without an open database.
TEST_F(TrendScreenWindowTest, APreparedScreenIsTheScreenOfTheWindow) {
    // The year is passed explicitly from here on, because a prepared screen belongs to one year:
    // preparation and window have to name the same one.
    const int32_t year = FDemoStore->MonsterJaarMax();
    // A second store with the same selection but no prepared screen, so its window has to compute
    // everything itself. That result is the yardstick.
    TMeetWaardenCached cold(FSource.get());
    cold.AddSelectionStof(258);
    cold.SetPutTypeSelection(0);
    cold.ApplySelection();
    TfrmTrendScreen coldForm;
    Open(coldForm, {}, year, &cold);
    // A reference into the form's presenter, not a copy: coldForm has to stay alive until the last
    // comparison.
    const TTrendScreenResult& expected = coldForm.Presenter().Result();
    ASSERT_GT(expected.Rows.size(), 6u);

    TTrendScreenPreparation preparation;
    // Never opened, so the first Start has a database it cannot use and the second has none; after
    // both, nothing may be pending.
    TDACDatabase closed;
    preparation.Start(*FDemoStore, &closed, year);
    preparation.Start(*FDemoStore, nullptr, year);
    EXPECT_FALSE(preparation.Pending());
    preparation.Start(*FDemoStore, FConnection.get(), year);
    EXPECT_TRUE(preparation.Pending());
    preparation.Stop();
    EXPECT_FALSE(preparation.Pending());
    // Stopping must not leave a half-finished screen in the store, where a window could take it
    // for a complete one.
    EXPECT_FALSE(TrendScreenPrepared(*FDemoStore, year));

    for (const bool awaited : {true, false}) {
        // Drops the screen kept by the previous pass. Otherwise the second pass would find it
        // ready and never test a window that opens while the preparation runs.
        FDemoStore->Forget(QStringLiteral("TrendScreen"));
        preparation.Start(*FDemoStore, FConnection.get(), year);
        // Another year of the same entry stops the first, and the same again starts no second.
        preparation.Start(*FDemoStore, FConnection.get(), year - 1);
        // The last request counts: after year - 1 the wanted year is asked for again, so that is
        // the one to end up in the store.
        preparation.Start(*FDemoStore, FConnection.get(), year);
        preparation.Start(*FDemoStore, FConnection.get(), year);
        if (awaited) {
            preparation.Await(*FDemoStore);
            EXPECT_TRUE(TrendScreenPrepared(*FDemoStore, year));
        }
        TfrmTrendScreen form;
        // Has to come before Open, which shows the window: in the pass without Await the form
        // needs the preparation to wait for it.
        form.SetPreparation(&preparation);
        Open(form, {}, year);
        EXPECT_FALSE(preparation.Pending());
        const TTrendScreenResult& shown = form.Presenter().Result();
        // Stops before the loop, which uses one index for both lists.
        ASSERT_EQ(shown.Rows.size(), expected.Rows.size()) << awaited;
        for (size_t i = 0; i < shown.Rows.size(); ++i) {
            const TScreenRow &a = shown.Rows[i], &b = expected.Rows[i];
            // Tube is an index into each form's own input, so the wells are compared by code and
            // not by index.
            EXPECT_EQ(form.Presenter().Input().Tubes[a.Tube].PutCode,
                      coldForm.Presenter().Input().Tubes[b.Tube].PutCode);
            // Exact equality, with no tolerance: both ways must run the same calculation on the
            // same values. It also means that a tube without a trend may not hold a nan here, as
            // that never equals itself.
            EXPECT_EQ(a.Trend.S, b.Trend.S) << i;
            EXPECT_EQ(a.Trend.P, b.Trend.P) << i;
            EXPECT_EQ(a.Trend.Slope, b.Trend.Slope) << i;
            EXPECT_EQ(a.PAdjusted, b.PAdjusted) << i;
            EXPECT_EQ(a.Verdict, b.Verdict) << i;
        }
    }
}
