/*
 * Checks a well's time series at two levels. The first two tests build tubes by hand, run the
 * trend computation on them and compare the texts, points and grid rows derived from them, without
 * opening the window. The later ones put the fixture's wells in a real database file, open the
 * window on one of them through a data source and read back its chart, grid and message label, or
 * the picture and CSV file it writes. File dialogs are answered from a scripted queue, so a test
 * queues its answer before it triggers the export that asks for it.
 */
#include "AnalysisGrid.h"
#include "AnalysisTestSupport.h"
#include "DbTestSupport.h"
#include "FitChecks.h"
#include "MissingValues.h"
#include "ShortDateText.h"
#include "TDACAnalysisDataSource.h"
#include "TfrmTijdreeks.h"
#include "TimeSeriesFigures.h"
#include "TrendFixture.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QTableWidget>

#include <cmath>

namespace {

// The results go in before Compute runs on the tube; a field set on the returned tube afterwards,
// such as Undated below, takes no part in that computation.
TTubeTrend Tube(int32_t aNr, double aTop, double aBottom, std::vector<TTubeResult> aResults) {
    TTubeTrend tube;
    tube.BuisNr = aNr;
    tube.FilterDiepteBovenM = aTop;
    tube.FilterDiepteOnderM = aBottom;
    tube.Results = std::move(aResults);
    TTubeTrends::Compute(tube, false);
    return tube;
}

class TimeSeriesFiguresTest : public AnalysisWindowTest {};

TEST_F(TimeSeriesFiguresTest, TubesLegendsPointsTrendLinesAndGrid) {
    TWellTrends well;
    // Rising: a trend line. Flat noise: none. Below a limit at 0: drawn hollow, counted.
    std::vector<TTubeResult> rising, flat;
    // Year i gives 0.1 + 0.05 * i, so the rising tube ends at 0.65 in 2011. The flat one swaps
    // between 0.3 and 0.2, and i = 0, 3, 6 and 9 are below the limit: the 4 censored points
    // expected further on.
    for (int i = 0; i < 12; ++i) {
        rising.push_back({QDate(2000 + i, 3, 1), 0.1 + 0.05 * i, false});
        flat.push_back({QDate(2000 + i, 9, 1), i % 2 ? 0.2 : 0.3, i % 3 == 0});
    }
    well.Tubes = {Tube(1, 10, 12, rising), Tube(2, 20.5, 22, flat)};
    const TTimeSeriesFigures figures = TimeSeriesFigures(well, 0.1);
    ASSERT_EQ(figures.Tubes.size(), 2u);
    EXPECT_EQ(figures.Tubes[0].Legend, QStringLiteral("Buis 1 (10-12 m)"));
    EXPECT_EQ(figures.Tubes[1].Legend, QStringLiteral("Buis 2 (20.5-22 m)"));
    EXPECT_EQ(figures.Tubes[0].Detects.size(), 12u);
    EXPECT_EQ(figures.Tubes[1].Censored.size(), 4u);
    EXPECT_FALSE(figures.Tubes[0].TrendLine.empty());
    EXPECT_TRUE(figures.Tubes[1].TrendLine.empty());
    // The line runs over the tube's own period through its values.
    EXPECT_EQ(figures.Tubes[0].TrendLine.front().MSecs, figures.Tubes[0].Detects.front().MSecs);
    // The last value is 0.1 + 0.05 * 11 = 0.65; the line need only end within 0.01 of it.
    EXPECT_NEAR(figures.Tubes[0].TrendLine.back().Value, 0.65, 0.01);
    ASSERT_EQ(figures.GridRows.size(), 2u);
    // 12 results that rise every year form 12 * 11 / 2 = 66 pairs, all rising, hence the 66.
    // Column 7, checked next, is the rise per year.
    EXPECT_EQ(figures.GridRows[0].mid(0, 5), (QStringList{"1", "10-12 m", "12", "0", "66"}));
    EXPECT_EQ(figures.GridRows[0][7], QStringLiteral("0.05"));
    // The tube's first and last day in the system's short date format, as every date the program shows.
    EXPECT_EQ(figures.GridRows[0][8],
              ShortDateText(QDate(2000, 3, 1)) + QStringLiteral(" - ") + ShortDateText(QDate(2011, 3, 1)));
    EXPECT_EQ(figures.GridHeader.size(), figures.GridRows[0].size());
    // Both extremes come from the rising tube; the flat one lies between them at 0.2 to 0.3 and
    // must not change them.
    EXPECT_DOUBLE_EQ(figures.Largest, 0.65);
    EXPECT_DOUBLE_EQ(figures.SmallestPositive, 0.1);
    EXPECT_TRUE(figures.Message.isEmpty());
}

TEST_F(TimeSeriesFiguresTest, ShortagesAreTextsNotNumbers) {
    TWellTrends none;
    none.Shortage = TWellTrendShortage::wsNoTubes;
    EXPECT_EQ(TimeSeriesFigures(none, 0.1).Message, QStringLiteral("deze put heeft geen buizen"));

    TWellTrends few;
    // One result is short of the 4 a trend needs, so column 4 holds the reason instead of a
    // statistic, and the unknown depths become a text in column 1.
    TTubeTrend tube = Tube(3, MissingDouble, MissingDouble, {{QDate(2001, 1, 1), 0.1, true}});
    tube.Undated = 2;
    few.Tubes = {tube};
    const TTimeSeriesFigures figures = TimeSeriesFigures(few, 0.1);
    EXPECT_EQ(figures.GridRows[0][1], QStringLiteral("filterdiepte onbekend"));
    EXPECT_EQ(figures.GridRows[0][4], QStringLiteral("onvoldoende gegevens: minder dan 4 meetresultaten"));
    EXPECT_EQ(figures.Notes, QStringList{"Buis 3: 2 meetresultaten zonder datum weggelaten"});
    // A depth or statistic that is missing must not reach the user as a formatted non-number.
    for (const QString& cell : figures.GridRows[0])
        EXPECT_FALSE(cell.contains(QStringLiteral("nan")) || cell.contains(QStringLiteral("inf")));
}

// The window on the fixture's wells in a real database file.
class TimeSeriesWindowTest : public AnalysisWindowTest {
protected:
    // DbTempDirTest is itself a test fixture with an abstract TestBody, so the empty override is
    // what allows an object of it as a member. The using lines make its helpers callable from the
    // window fixture, which already has another base.
    struct TFiles : DbTempDirTest {
        void TestBody() override {}
        using DbTempDirTest::ConnectDatabase;
        using DbTempDirTest::CreateDatabase;
    };
    void SetUp() override {
        AnalysisWindowTest::SetUp();
        FConnection = TFiles::ConnectDatabase(
            FFiles.CreateDatabase(QStringLiteral("trend.fdb"), TrendFixtureTables() + TrendFixtureRows()));
        FSource = std::make_unique<TDACAnalysisDataSource>(FConnection.get());
        // Only one measurement is loaded here, while the first tube of well 1 shows 3 + 3 points:
        // the curves come from the database through FSource, not from this record.
        Load({{.PutID = 1, .BuisID = 11, .MonsterID = 1, .Jaar = 2001, .Concentratie = 0.1, .Code = "V"}});
    }
    // The well is set before the window is shown, so the first drawing already has its data. Well
    // 1 gets the code B01.
    void Open(TfrmTijdreeks& aForm, int64_t aPutID, double aRef = 0.5) {
        aForm.SetPut(FSource.get(), 1, aPutID, QStringLiteral("B0%1").arg(aPutID));
        Show(aForm, aRef, QStringLiteral("Norm"));
    }
    // Searches by object name, not by the legend text, which also holds the filter depth. Gives
    // null when there is no such series; tests use that to prove that a line is not drawn.
    static QAbstractSeries* Series(QChart* aChart, const QString& aName) {
        for (QAbstractSeries* series : aChart->series())
            if (series->objectName() == aName)
                return series;
        return nullptr;
    }

    // Members are destroyed from the last to the first: the source goes before the connection it
    // points to, and FFiles, which made the database file, goes after both. Keep this order.
    TFiles FFiles;
    std::unique_ptr<TDACDatabase> FConnection;
    std::unique_ptr<TDACAnalysisDataSource> FSource;
};

TEST_F(TimeSeriesWindowTest, ShowsEveryTubeWithItsLimitsAndTheReferenceLines) {
    TfrmTijdreeks form;
    Open(form, 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tijdreeks"));
    QChart* chart = form.findChild<QChartView*>(QStringLiteral("Chart"))->chart();
    // The number in a series name is the tube's position from 0, as in Figures().Tubes, not the
    // tube number of the legend.
    auto* detects = qobject_cast<QScatterSeries*>(Series(chart, QStringLiteral("Buis0")));
    auto* censored = qobject_cast<QScatterSeries*>(Series(chart, QStringLiteral("Buis0Censored")));
    ASSERT_TRUE(detects && censored);
    EXPECT_EQ(detects->count(), 3);
    EXPECT_EQ(censored->count(), 3);
    EXPECT_EQ(censored->color(), QColor(Qt::white)); // hollow
    EXPECT_TRUE(detects->name().contains(QStringLiteral("10-12 m")));
    EXPECT_NE(Series(chart, QStringLiteral("Buis1")), nullptr);
    // A trend line only where the test finds one.
    const bool significant = form.Figures().Tubes[0].TrendLine.size() > 0;
    // The chart is held against the computed figures, so this check stays right if the fixture's
    // values change. The second tube has too few results for a trend and so never gets a line
    // here.
    EXPECT_EQ(Series(chart, QStringLiteral("Buis0Trend")) != nullptr, significant);
    EXPECT_EQ(Series(chart, QStringLiteral("Buis1Trend")), nullptr);
    auto* reference = qobject_cast<QLineSeries*>(Series(chart, QStringLiteral("Referentie")));
    auto* quarter = qobject_cast<QLineSeries*>(Series(chart, QStringLiteral("Referentie75")));
    ASSERT_TRUE(reference && quarter);
    EXPECT_DOUBLE_EQ(reference->at(0).y(), 0.5);
    // The second line lies at 75% of the reference: 0.75 * 0.5 = 0.375.
    EXPECT_DOUBLE_EQ(quarter->at(0).y(), 0.375);
    // The date axis spans whole years at a round step, each tick in the year it names.
    auto* dates = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(dates, nullptr);
    const QDateTime from = dates->min();
    const QDateTime to = dates->max();
    const int years = to.date().year() - from.date().year();
    // Stops the test before the divisions by tickCount() - 1 below could divide by zero.
    ASSERT_GT(dates->tickCount(), 1);
    EXPECT_EQ(years % (dates->tickCount() - 1), 0);
    // The axis spreads its ticks evenly in milliseconds, but leap years make years unequal. From 1
    // January 2000 to 1 January 2012 in 4 steps, a step is 4383 / 4 = 1095.75 days, while 2000 to
    // 2002 last 1096: the tick meant for 2003 would fall on 31 December 2002. This loop recomputes
    // each tick's moment to catch such a slip.
    for (int tick = 0; tick < dates->tickCount(); ++tick) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(
            from.toMSecsSinceEpoch() +
            (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) * tick / (dates->tickCount() - 1));
        EXPECT_EQ(at.date().year(), from.date().year() + years * tick / (dates->tickCount() - 1)) << tick;
    }
    // The grid: one row per tube, the second with its reason.
    QTableWidget* grid = form.grdTrend();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(GridCell(grid, 0, 4), QStringLiteral("12"));
    EXPECT_TRUE(GridCell(grid, 1, 4).startsWith(QStringLiteral("onvoldoende gegevens")));
    // Every legend entry, axis title and header whole.
    QApplication::processEvents();
    EXPECT_EQ(ClippedTexts(form).join(QLatin1Char('\n')).toStdString(), "");

    // Logarithmic: the same points, a log axis, and nothing written to the log while it is drawn.
    auto warnings = std::make_unique<WarningCollector>();
    form.actLogaritmicAxis()->trigger();
    // Drawing happens inside grab(), so any warning it causes is collected before the next line
    // looks; waiting for a normal repaint would make that check pass too early.
    form.grab();
    EXPECT_EQ(warnings->Lines(), "");
    warnings.reset();
    // Exactly one vertical axis: the linear one has to be gone, not left beside the logarithmic
    // one.
    EXPECT_EQ(chart->axes(Qt::Vertical).size(), 1);
    EXPECT_NE(qobject_cast<QLogValueAxis*>(chart->axes(Qt::Vertical).value(0)), nullptr);
    // Looked up again by name instead of through the earlier pointer, so the check also holds if
    // the switch builds new series.
    EXPECT_EQ(qobject_cast<QScatterSeries*>(Series(chart, QStringLiteral("Buis0Censored")))->count(), 3);
    EXPECT_NE(Series(chart, QStringLiteral("Referentie")), nullptr);
}

TEST_F(TimeSeriesWindowTest, AWellWithoutTubesOrValuesSaysSo) {
    struct Case {
        int64_t Put;
        const char* Text;
    };
    // Well 3 also covers the singular wording for one undated result; the plural is checked in the
    // figures test above.
    for (const Case& c :
         {Case{2, "deze put heeft geen buizen"}, Case{4, "deze put heeft geen meetresultaten van de stof"},
          Case{3, "Buis 1: 1 meetresultaat zonder datum weggelaten"}}) {
        TfrmTijdreeks form;
        Open(form, c.Put);
        EXPECT_TRUE(form.lblMelding()->text().contains(QString::fromUtf8(c.Text))) << c.Put;
        EXPECT_FALSE(form.lblMelding()->isHidden());
        // The reason stands in the window's own label; no message box may come up for it.
        EXPECT_TRUE(Scripted().Messages.isEmpty());
    }
}

TEST_F(TimeSeriesWindowTest, ThePictureHoldsTheReferenceLines) {
    TfrmTijdreeks form;
    Open(form, 1, 0.5);
    const QString file = Path(QStringLiteral("tijdreeks.png"));
    Scripted().FileAnswers.enqueue(file);
    form.actSaveAsPictureExecute();
    QImage picture(file);
    ASSERT_FALSE(picture.isNull());
    // Red pixels of the reference line.
    int red = 0;
    // Only nearly pure red counts, so pixels blended with the background at a line's edge are left
    // out. Asking for more than 100 calls for a line of some length, not a few stray dots.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            red += pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
        }
    EXPECT_GT(red, 100);
}

// The window's CSV export is its per-tube grid, as shown (a window of one well has no other data of
// its own to export); a field with a comma is quoted.
TEST_F(TimeSeriesWindowTest, TheCsvExportIsThePerTubeGrid) {
    TfrmTijdreeks form;
    Open(form, 1);
    const QString file = Path(QStringLiteral("tijdreeks.csv"));
    Scripted().FileAnswers.enqueue(file);
    form.actExportSourceDataExecute();
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    // Reading in text mode turns each CRLF into a single newline, so the split leaves no carriage
    // return behind.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QTableWidget* grid = form.grdTrend();
    ASSERT_EQ(lines.size(), grid->rowCount() + 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Buis,Filterdiepte (m-mv),n,")));
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column) {
            // The expected line is built from the cells as the grid shows them, so a value
            // formatted differently in the file fails here.
            const QString cell = GridCell(grid, row, column);
            cells << (cell.contains(QLatin1Char(',')) ? QStringLiteral("\"%1\"").arg(cell) : cell);
        }
        EXPECT_EQ(lines[row + 1].trimmed(), cells.join(QLatin1Char(','))) << row;
    }
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages.first().Text, QStringLiteral("2 buizen geschreven."));
    // Emptied so that the check after the cancelled dialog sees only messages of that second
    // export.
    Scripted().Messages.clear();

    // Cancelling the file dialog writes nothing and says nothing.
    Scripted().FileAnswers.enqueue(QString());
    form.actExportSourceDataExecute();
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

} // namespace
