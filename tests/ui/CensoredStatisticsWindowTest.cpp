/*
 * Checks the censored statistics at three levels: the presenter's output handed to a view, the
 * chart data it computes from bare lists of detects and limits, and the real window. The first
 * level uses a view that records what it receives, the second calls the static Chart function
 * without a window or store, and the third reads the grid, series and footnote of the form. One
 * sample of seven results, four measured and three below a limit, serves both the first and the
 * last level, so their expected figures can be worked out by hand from it.
 */
#include "AnalysisGrid.h"
#include "AnalysisTestSupport.h"
#include "TCensoredStatisticsPresenter.h"
#include "TfrmCensoredStatistics.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenuBar>
#include <QScatterSeries>
#include <QTableWidget>

#include <cmath>
#include <random>

namespace {

// Keeps a copy of everything the presenter hands over, so the tests can look at it after Fill has
// returned. The vector sizes also tell how often each method was called.
class RecordingCensoredView : public ICensoredStatisticsView {
public:
    void ShowTable(const TCensoredTable& aTable) override { Tables.push_back(aTable); }
    void ShowChart(const TCensoredChart& aChart) override { Charts.push_back(aChart); }
    std::vector<TCensoredTable> Tables;
    std::vector<TCensoredChart> Charts;
};

class CensoredStatisticsWindowTest : public AnalysisWindowTest {
protected:
    // Wells 1-5: detects 0.02, 0.05, 0.3, 0.8 and results below 0.01 (twice) and 0.2.
    void LoadSample() {
        // For code V the number is the measured value; for the other codes it is the limit the
        // result lies below.
        const struct {
            double Value;
            const char* Code;
        } results[] = {{0.02, "V"}, {0.05, "V"}, {0.3, "V"}, {0.8, "V"},
                       {0.01, "D"}, {0.01, "Q"}, {0.2, "R"}};
        std::vector<Value> values;
        int64_t id = 0;
        for (const auto& r : results) {
            // The id is the unique sample number, and id % 5 spreads the seven results over five
            // wells. Id 5 gives well 1, while ids 6 and 7 return to wells 2 and 3, which then have
            // two results each.
            ++id;
            values.push_back({.PutID = 1 + id % 5,
                              .BuisID = 10 + id % 5,
                              .MonsterID = id,
                              .Concentratie = r.Value,
                              .Code = QString::fromLatin1(r.Code)});
        }
        Load(values);
    }
    QStringList Labels(const QTableWidget* aGrid) {
        QStringList labels;
        for (int row = 0; row < aGrid->rowCount(); ++row)
            labels << GridCell(aGrid, row, 0);
        return labels;
    }
    // Finds the row by its label rather than by number, so the tests do not depend on the order of
    // the rows. The label must be in the language currently set.
    QString Cell(const QTableWidget* aGrid, const QString& aLabel, int aColumn) {
        return GridCell(aGrid, static_cast<int>(Labels(aGrid).indexOf(aLabel)), aColumn);
    }
};

TEST_F(CensoredStatisticsWindowTest, PresenterHandsTheViewItsTableAndChart) {
    LoadSample();
    RecordingCensoredView view;
    TCensoredStatisticsPresenter(view).Fill(FStore, 0.1);
    ASSERT_EQ(view.Tables.size(), 1u);
    ASSERT_EQ(view.Charts.size(), 1u);
    const TCensoredChart& chart = view.Charts[0];
    // A rise at every detect but the lowest: 4 detects, 7 points; F only grows.
    ASSERT_EQ(chart.Steps.size(), 7u);
    // The rises and level parts alternate, so neighbouring points share an x or a y and the
    // comparison has to allow equality.
    for (size_t i = 1; i < chart.Steps.size(); ++i) {
        EXPECT_GE(chart.Steps[i].x(), chart.Steps[i - 1].x());
        EXPECT_GE(chart.Steps[i].y(), chart.Steps[i - 1].y());
    }
    EXPECT_DOUBLE_EQ(chart.Steps.back().y(), 100.0);
    ASSERT_EQ(chart.Detects.size(), 4u);
    // The limits at the estimate's level there: 0.01 below the lowest detect, 0.2 on the step of 0.05.
    ASSERT_EQ(chart.Censored.size(), 2u);
    EXPECT_EQ(chart.Censored[0].x(), 0.01);
    EXPECT_EQ(chart.Censored[1].x(), 0.2);
    // Detects[1] is 0.05, the highest detect below the limit 0.2. The curve is level until 0.3, so
    // the marker must have the same height.
    EXPECT_DOUBLE_EQ(chart.Censored[1].y(), chart.Detects[1].y());
    EXPECT_LT(chart.Censored[0].y(), chart.Detects[0].y());
    EXPECT_EQ(chart.Reference, (std::vector<QPointF>{{0.1, 0.0}, {0.1, 100.0}}));
    // A second vertical line at three quarters of the reference: 0.75 times 0.1 is 0.075.
    EXPECT_EQ(chart.Reference75, (std::vector<QPointF>{{0.075, 0.0}, {0.075, 100.0}}));
    // Values from 0.01 to 0.8 give an axis from 0.01 to 1, powers of ten on both sides.
    EXPECT_EQ(chart.XRange.Min, 0.01);
    EXPECT_EQ(chart.XRange.Max, 1.0);
}

// The step line of every step, written out: at each detect a rise from the level below, then its level.
std::vector<QPointF> EveryStep(const TKaplanMeier& aKM) {
    std::vector<QPointF> steps;
    double below = aKM.FBelowLowest;
    for (const TKaplanMeier::TStep& step : aKM.Steps) {
        // The first step has no rise before it, so n steps give 2n - 1 points: the four detects of
        // the sample give 7.
        if (!steps.empty())
            steps.push_back({step.Value, 100.0 * below});
        steps.push_back({step.Value, 100.0 * step.F});
        below = step.F;
    }
    return steps;
}

// The markers are thinned to what the chart can tell apart, and the step line to the corners that
// show: every step lies within the tolerance (a share of the axes' ranges) of the line drawn, which
// keeps its ends, and a line of a few large steps keeps every corner.
TEST_F(CensoredStatisticsWindowTest, ThinsTheMarkersAndTheCornersNoPixelShows) {
    // The fixed seed makes the test repeat with the same values on every run.
    std::mt19937 random(3);
    std::lognormal_distribution<double> lognormal(-2.0, 1.0);
    // The 3000 limits share one value, and the 5000 detects start there and are rounded to
    // thousandths. Many therefore coincide, and many small steps lie close together.
    std::vector<double> detects, limits(3000, 0.05);
    for (int i = 1; i <= 5000; ++i)
        detects.push_back(0.05 + std::round(lognormal(random) * 1000.0) / 1000.0);
    const TCensoredStatistics statistics = CensoredStatisticsOfValues(detects, limits, 0.0);
    const TCensoredChart chart = TCensoredStatisticsPresenter::Chart(statistics);
    const std::vector<QPointF> every = EveryStep(statistics.KaplanMeier);
    EXPECT_LT(chart.Steps.size(), every.size() / 2);
    EXPECT_EQ(chart.Steps.front(), every.front());
    EXPECT_EQ(chart.Steps.back(), every.back());
    // Distances are measured as the chart shows them, in shares of the axes: logarithmic for x,
    // percentages for y. On an axis from 0.01 to 1 the value 0.1 lies at (-1 + 2) / 2 = 0.5.
    const double logMin = std::log10(chart.XRange.Min);
    const double logWidth = std::log10(chart.XRange.Max) - logMin;
    const auto share = [&](const QPointF& aPoint) {
        return QPointF((std::log10(aPoint.x()) - logMin) / logWidth, aPoint.y() / 100.0);
    };
    size_t segment = 0; // the drawn stretch from chart.Steps[segment] to the next
    double farthest = 0.0;
    for (size_t i = 0; i < every.size(); ++i) {
        // Moves on to the drawn stretch that holds this point. Both lists run the same way, to the
        // right and upwards, so the segment never has to go back. At equal x the lower corner
        // comes first, as on a rise. The + 2 keeps segment + 1 a valid corner.
        while (
            segment + 2 < chart.Steps.size() && chart.Steps[segment + 1] != every[i] &&
            (chart.Steps[segment + 1].x() < every[i].x() ||
             (chart.Steps[segment + 1].x() == every[i].x() && chart.Steps[segment + 1].y() < every[i].y())))
            ++segment;
        const QPointF a = share(chart.Steps[segment]);
        const QPointF along = share(chart.Steps[segment + 1]) - a;
        const QPointF p = share(every[i]) - a;
        // The cross product divided by the length of the stretch is the distance from the point to
        // its line. A stretch of (0.3, 0.4) has length 0.5, so a point at (0.3, 0) from its start
        // lies 0.12 / 0.5 = 0.24 away.
        farthest = std::max(farthest, std::fabs(p.x() * along.y() - p.y() * along.x()) /
                                          std::hypot(along.x(), along.y()));
    }
    EXPECT_LE(farthest, TCensoredChart::StepTolerance);
    EXPECT_LE(chart.Detects.size(), TCensoredChart::MaxMarkers);
    // Thinning must not drop the highest detect, where the step line ends.
    EXPECT_EQ(chart.Detects.back(), chart.Steps.back());
    // The statistics were made with a reference of 0, for which no line is drawn.
    EXPECT_TRUE(chart.Reference.empty());

    // Five detects give 9 points, and none may be thinned away.
    const TCensoredStatistics few = CensoredStatisticsOfValues({0.1, 0.2, 0.4, 0.8, 1.6}, {0.15, 0.3}, 0.0);
    EXPECT_EQ(TCensoredStatisticsPresenter::Chart(few).Steps, EveryStep(few.KaplanMeier));
}

// Whatever the selection, the chart gets a positive, finite axis and finite points, and only points the
// log axis can show.
TEST_F(CensoredStatisticsWindowTest, AwkwardSelectionsDrawNoImpossiblePoint) {
    // The lists cover the cases where an axis or a level has little or nothing to go by: no
    // values, limits only, a single value, values without a logarithm, and limits many decades
    // above the detects.
    const struct {
        const char* Name;
        std::vector<double> Detects;
        std::vector<double> Limits;
    } cases[] = {
        {"no records", {}, {}},
        {"all censored", {}, {0.1, 0.05, 0.2}},
        {"one record", {0.2}, {}},
        {"zero and negative only", {0.0, -0.3, 0.0}, {0.0}},
        {"limits far above the detects", {0.02, 0.03, 0.04}, {5000.0, 8000.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case runs without and with a reference line, since the reference adds points of its
        // own.
        for (const double reference : {0.0, 0.1}) {
            const TCensoredChart chart = TCensoredStatisticsPresenter::Chart(
                CensoredStatisticsOfValues(c.Detects, c.Limits, reference));
            EXPECT_TRUE(std::isfinite(chart.XRange.Min) && std::isfinite(chart.XRange.Max));
            EXPECT_GT(chart.XRange.Min, 0.0);
            // The single record 0.2 has no spread of its own, yet the axis must still have a
            // width.
            EXPECT_GT(chart.XRange.Max, chart.XRange.Min);
            for (const auto* points : {&chart.Steps, &chart.Detects, &chart.Censored, &chart.Reference})
                for (const QPointF& point : *points) {
                    EXPECT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y()));
                    // Zero and negative values have no place on a logarithmic axis, so they must
                    // have been left out before this.
                    EXPECT_GT(point.x(), 0.0);
                    EXPECT_TRUE(point.y() >= 0.0 && point.y() <= 100.0) << point.y();
                }
        }
    }
}

TEST_F(CensoredStatisticsWindowTest, WindowShowsGridChartAndFootnoteInBothLanguages) {
    LoadSample();
    for (const char* language : {"Nederlands", "English, UK"}) {
        SCOPED_TRACE(language);
        // Set before the window is built, so each pass has a new window that starts in its own
        // language.
        TLanguagesManager::GetSingleton().SetLanguage(QString::fromLatin1(language));
        const bool dutch = QLatin1String(language) == QLatin1String("Nederlands");
        TfrmCensoredStatistics form;
        // With reference 0.1 the detects 0.3 and 0.8 lie above it, 2 of 7 or 28.6 %. The result
        // below 0.2 may lie above it too, which gives 3 of 7 or 42.9 % as the upper bound.
        Show(form, 0.1, "Norm");
        const QTableWidget* grid = form.grid();
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Kaplan–Meier");
        EXPECT_EQ(Cell(grid, dutch ? "Aantal meetresultaten" : "Number of results", 1), "7");
        // By Kaplan–Meier for results below a limit, F is 6/7 at 0.3, 5/7 at 0.05 and 5/7 times
        // 3/4 = 15/28 at 0.02. That is the lowest detect and already above one half, so it is the
        // median.
        EXPECT_EQ(Cell(grid, dutch ? "Mediaan, P50 (µg/L)" : "Median, P50 (µg/L)", 1), "0.02000");
        // Three results above 0.1 or possibly above it ("< 0.2"), of 7.
        EXPECT_EQ(Cell(grid,
                       dutch ? "Resultaten boven de referentiewaarde (%)" : "Results above the reference (%)",
                       1),
                  "28.6 – 42.9 %");
        EXPECT_TRUE(form.findChild<QLabel*>("lblVoetnoot")
                        ->text()
                        .contains(dutch ? "licht te hoog" : "biased slightly high"));

        QChart* chart = form.findChild<QChartView*>("Chart")->chart();
        ASSERT_NE(qobject_cast<QLogValueAxis*>(chart->axes(Qt::Horizontal).value(0)), nullptr);
        QStringList names;
        for (QAbstractSeries* series : chart->series())
            names << series->objectName();
        // The order matters as well as the names, because the checks below take the censored
        // markers and the reference line by position.
        EXPECT_EQ(names, (QStringList{"Series1", "Series2", "Series3", "Series4", "Series5"}));
        const auto* censored = static_cast<QScatterSeries*>(chart->series()[2]);
        EXPECT_EQ(censored->count(), 2);
        EXPECT_EQ(censored->brush().style(), Qt::NoBrush);
        EXPECT_EQ(chart->series()[3]->name(), "Norm");
        // Fails if a text of the window was looked up in the language file and not found.
        EXPECT_EQ(TLanguagesManager::GetSingleton().IDsNotFound(), QStringList());

        // The frame's own picture of the window.
        const QString picture = Path(QStringLiteral("censored_%1.png").arg(dutch ? "nl" : "en"));
        // The file name differs per language, so the picture of the first pass cannot satisfy the
        // check in the second.
        Scripted().FileAnswers.enqueue(picture);
        form.actSaveAsPictureExecute();
        EXPECT_TRUE(QFile::exists(picture));
        EXPECT_TRUE(Scripted().Messages.isEmpty());
    }
}

TEST_F(CensoredStatisticsWindowTest, EmptySelectionShowsARemarkAndEscCloses) {
    LoadSample();
    // A year in which the sample has no results. Load has already applied its selection, so it
    // must be applied again.
    FStore.SetSelectionPeriode(1800, 1800);
    FStore.ApplySelection();
    TfrmCensoredStatistics form;
    Show(form);
    const QTableWidget* grid = form.grid();
    EXPECT_EQ(Cell(grid, "Opmerking", 1), "geen meetresultaten in de selectie");
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 1; column < grid->columnCount(); ++column) {
            // Only the value columns are searched for the traces of a division by zero; column 0
            // has the labels, whose words may contain these letters.
            const QString text = GridCell(grid, row, column);
            EXPECT_FALSE(text.contains("nan", Qt::CaseInsensitive) ||
                         text.contains("inf", Qt::CaseInsensitive))
                << text.toStdString();
        }
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.grid(), &escape);
    EXPECT_FALSE(form.isVisible());
}

} // namespace
