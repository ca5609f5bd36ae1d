/*
 * Checks what the windows for descriptive statistics show for sets of made-up values, from table
 * cells to chart points and menu texts. The window tests build a vector with Add, hand it to Load,
 * give the form its values and reference, show it, and then read the result back from the
 * controls. Values and reference are set before ShowPrepared, because the form is filled from
 * them. Message boxes and file dialogs end up in Scripted(), where a test queues its answers
 * beforehand and counts the messages afterwards. The thinning of curve points and the lookup of
 * menu commands are tested without a window.
 */
#include "AnalysisChartTitles.h"
#include "AnalysisGrid.h"
#include "AnalysisTestSupport.h"
#include "DesignSizes.h"
#include "MainActions.h"
#include "TBarMarks.h"
#include "TfrmDescriptiveChart1.h"
#include "TfrmDescriptiveChart2.h"
#include "TfrmDescriptiveStatistics.h"
#include "TfrmFrequencyChart.h"

#include <cmath>
#include <map>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenuBar>
#include <QTableWidget>
#include <QValueAxis>

namespace {

class DescriptiveWindowsTest : public AnalysisWindowTest {
protected:
    // Values of one type, each in a sample, tube and well of its own unless aPutID is given.
    void Add(std::vector<Value>& aValues, const char* aCode, std::initializer_list<double> aConcentraties,
             int64_t aPutID = 0) {
        for (double concentratie : aConcentraties) {
            // Numbering goes on from the size of the vector, so ids stay unique over several calls
            // on the same vector: after two D values a following Q value gets id 3, well 3 and
            // tube 30. With aPutID 1 the well and tube become 1 and 10 for all values of the call,
            // while each value still has a sample of its own.
            const int64_t id = static_cast<int64_t>(aValues.size()) + 1;
            aValues.push_back({.PutID = aPutID ? aPutID : id,
                               .BuisID = aPutID ? aPutID * 10 : id * 10,
                               .MonsterID = id,
                               .Concentratie = concentratie,
                               .Code = QString::fromLatin1(aCode)});
        }
    }

    // A row below 0 asks for the column headers, so header and cells can be compared in the same
    // way. Each column needs a header item, since its text is read without a check for null.
    static QStringList Row(const QTableWidget* aGrid, int aRow) {
        QStringList texts;
        for (int column = 0; column < aGrid->columnCount(); ++column)
            texts << (aRow < 0 ? aGrid->horizontalHeaderItem(column)->text() : GridCell(aGrid, aRow, column));
        return texts;
    }

    static QAbstractAxis* BottomAxis(QChart* aChart) { return aChart->axes(Qt::Horizontal).value(0); }
};

TEST_F(DescriptiveWindowsTest, StatisticsTableWithTooFewValuesForP90) {
    std::vector<Value> values;
    Add(values, "D", {0.01, 0.03});
    Add(values, "Q", {0.05});
    Add(values, "V", {0.07});
    Add(values, "V", {0.3, 0.3, 0.3, 0.3, 0.3});
    Load(values);
    TfrmDescriptiveStatistics form;
    Show(form, 0.1, "Norm");
    const QTableWidget* grid = form.grid();
    ASSERT_EQ(grid->columnCount(), 6);
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(Row(grid, -1), QStringList({"", "< LOD", "< LOQ", "< LOR", "≤ Norm", "> Norm"}));
    EXPECT_EQ(Row(grid, 0), QStringList({"Aantal meetresultaten", "2", "1", "0", "1", "5"}));
    EXPECT_EQ(Row(grid, 1), QStringList({"Minimum (µg/L)", "0.01", "0.05", "", "0.07", "0.3"}));
    EXPECT_EQ(Row(grid, 2), QStringList({"Maximum (µg/L)", "0.03", "0.05", "", "0.07", "0.3"}));
    // In these expectations the columns below a limit get no percentiles. One value is not enough
    // for a median, hence the blank under ≤ Norm, whereas five values of 0.3 give 0.3.
    EXPECT_EQ(Row(grid, 3), QStringList({"Mediaan, P50 (µg/L)", "", "", "", "", "0.3"}));
    // One value at or below the reference, and five equal values whose P90 is their maximum.
    EXPECT_EQ(Row(grid, 4), QStringList({"90-percentiel, P90 (µg/L)", "", "", "", "*", "*"}));
    // The asterisks in the P90 row go with this label, so it has to be shown here. isHidden looks
    // at the label's own flag and does not depend on its parents being visible.
    EXPECT_FALSE(Control<QLabel>(form, "lblOnvoldoendeGegevens")->isHidden());
    EXPECT_EQ(Control<QLabel>(form, "pnlTitel3")->text(), "Norm: 0.1 µg/L");
    EXPECT_GE(grid->columnWidth(0), DesignPixels(grid, 240));
    EXPECT_GE(grid->columnWidth(5), DesignPixels(grid, 80));
    EXPECT_TRUE(grid->item(0, 4)->textAlignment() & Qt::AlignRight);
    EXPECT_TRUE(grid->horizontalHeaderItem(4)->textAlignment() & Qt::AlignRight);
    EXPECT_GE(grid->horizontalHeader()->height(), DesignPixels(grid, 20));
    EXPECT_GE(grid->rowHeight(0), DesignPixels(grid, 20));

    // Every empty cell below the header is grey, the others keep the grid's colours.
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            ASSERT_NE(item, nullptr);
            if (item->text().isEmpty()) {
                EXPECT_EQ(item->background().color(), face) << row << "," << column;
            } else {
                // An invalid background role means that no colour was set on the cell at all;
                // comparing colours would not tell that from a cell painted in the grid's own
                // colour.
                EXPECT_FALSE(item->data(Qt::BackgroundRole).isValid()) << row << "," << column;
            }
        }
}

TEST_F(DescriptiveWindowsTest, StatisticsTableWithPercentilesHidesTheFootnote) {
    std::vector<Value> values;
    Add(values, "V", {0.002, 0.004, 0.006, 0.008, 0.01, 0.012, 0.014, 0.016, 0.018, 0.02});
    Add(values, "V", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    Load(values);
    TfrmDescriptiveStatistics form;
    Show(form, 0.1, "Criterium");
    const QTableWidget* grid = form.grid();
    EXPECT_EQ(Row(grid, 0).mid(1), QStringList({"0", "0", "0", "10", "10"}));
    EXPECT_EQ(Row(grid, 1).mid(1), QStringList({"", "", "", "0", "1"}));
    EXPECT_EQ(Row(grid, 3).mid(4), QStringList({"0.01", "5.5"}));
    // Nine tenths of ten values is exactly nine, and the expected P90 lies midway between the
    // ninth and the tenth: 9 and 10 give 9.5, and 0.018 and 0.02 give 0.019, shown as 0.02.
    EXPECT_EQ(Row(grid, 4).mid(4), QStringList({"0.02", "9.5"}));
    EXPECT_TRUE(Control<QLabel>(form, "lblOnvoldoendeGegevens")->isHidden());
}

TEST_F(DescriptiveWindowsTest, ResultsChartCountsPerCategory) {
    std::vector<Value> values;
    Add(values, "D", {0.01, 0.01, 0.02});
    Load(values);
    TfrmDescriptiveChart1 form;
    form.SetMeetWaarden(&FStore, "atrazine (1912-24-9)");
    form.SetReferentie(0.1, "Norm");
    ShowPrepared(form);
    QChart* chart = Control<QChartView>(form, "Chart")->chart();
    EXPECT_EQ(ChartTitleText(chart), "Aantal meetresultaten per concentratieklasse");
    EXPECT_EQ(ChartSubtitleLines(chart), QStringList({"atrazine", "Norm: 0.1 µg/L"}));
    EXPECT_FALSE(chart->legend()->isVisible());
    ASSERT_EQ(chart->series().size(), 1);
    ASSERT_EQ(form.Series()->barSets().size(), 1);
    const QBarSet* set = form.Series()->barSets()[0];
    EXPECT_EQ((QList<double>{set->at(0), set->at(1), set->at(2), set->at(3), set->at(4)}),
              (QList<double>{3, 0, 0, 0, 0}));
    EXPECT_EQ(form.Marks()->Texts(0), QStringList({"3", "", "", "", ""}));
    // The cast gives null for another kind of axis. The labels are expected with HTML entities,
    // unlike the plain signs in the table header.
    auto* categories = qobject_cast<QBarCategoryAxis*>(BottomAxis(chart));
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->categories(),
              QStringList({"&lt; LOD", "&lt; LOQ", "&lt; LOR", "≤ Norm", "&gt; Norm"}));
    EXPECT_EQ(categories->titleText(), "Concentratieklasse");
    EXPECT_EQ(categories->titleFont().pointSize(), 10);
    EXPECT_EQ(chart->axes(Qt::Vertical).value(0)->titleText(), "Aantal meetresultaten");
    EXPECT_EQ(form.StofCaption(), "atrazine (1912-24-9)");
}

TEST_F(DescriptiveWindowsTest, WellsAndTubesChartCountsAWellInEveryCategoryItHas) {
    std::vector<Value> values;
    // Well 1 has one value below LOD and two above the reference, well 2 a single value of 0.05
    // below it. Well 1 therefore counts in two categories, and its 0.5 and 0.7 together count
    // once, which makes three counts for two wells.
    Add(values, "D", {0.01}, 1);
    Add(values, "V", {0.5, 0.7}, 1);
    Add(values, "V", {0.05}, 2);
    Load(values);
    TfrmDescriptiveChart2 form;
    form.SetMeetWaarden(&FStore, "atrazine");
    form.SetReferentie(0.1, "Norm");
    ShowPrepared(form);
    QChart* chart = Control<QChartView>(form, "Chart")->chart();
    EXPECT_TRUE(chart->legend()->isVisible());
    const QList<QBarSet*> sets = form.Series()->barSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0]->label(), "Putten");
    EXPECT_EQ(sets[1]->label(), "Filters");
    for (const QBarSet* set : sets)
        EXPECT_EQ((QList<double>{set->at(0), set->at(1), set->at(2), set->at(3), set->at(4)}),
                  (QList<double>{1, 0, 0, 1, 1}));
    EXPECT_EQ(form.Marks()->Texts(1), QStringList({"1", "", "", "1", "1"}));
}

TEST_F(DescriptiveWindowsTest, FrequencyCurveReferenceLineAndLogarithmicAxis) {
    std::vector<Value> values;
    Add(values, "D", {0.01});
    // Five results, so each adds 20 percent. The D result is no point of the curve but counts from
    // the start, which puts the first measured value, 0, at 40 percent rather than 20.
    Add(values, "V", {0.0, 0.02, 0.5, 3.0});
    Load(values);
    TfrmFrequencyChart form;
    form.SetMeetWaarden(&FStore, "atrazine");
    form.SetReferentie(20.0, "Norm");
    ShowPrepared(form);
    EXPECT_TRUE(Scripted().Messages.isEmpty());
    QChart* chart = Control<QChartView>(form, "Chart")->chart();
    ASSERT_NE(form.CurveSeries(), nullptr);
    EXPECT_EQ(form.CurveSeries()->name(), "Meetwaarden");
    EXPECT_EQ(form.CurveSeries()->pen().width(), 2);
    // The result below the limit counts below the smallest measured value.
    EXPECT_EQ(form.CurveSeries()->points(), QList<QPointF>({{0.0, 40}, {0.02, 60}, {0.5, 80}, {3.0, 100}}));
    EXPECT_EQ(form.ReferenceSeries()->name(), "Norm");
    // The vertical line starts at nine tenths of the curve's lowest percentage, here 36 for 40,
    // and ends at 100.
    EXPECT_EQ(form.ReferenceSeries()->points(), QList<QPointF>({{20.0, 36}, {20.0, 100}}));
    auto* linear = qobject_cast<QValueAxis*>(BottomAxis(chart));
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->min(), 0);
    EXPECT_GE(linear->max(), 20.0); // the reference line lies beyond the values
    EXPECT_EQ(linear->titleText(), "Concentratie (µg/L)");

    // Switching scales in either direction writes nothing to the log.
    auto warnings = std::make_unique<WarningCollector>();
    form.actLogaritmicAxis()->trigger();
    form.grab();
    EXPECT_TRUE(form.actLogaritmicAxis()->isChecked());
    auto* log = qobject_cast<QLogValueAxis*>(BottomAxis(chart));
    ASSERT_NE(log, nullptr);
    // The range runs over whole powers of ten around the curve and the reference: 0.02 lies above
    // 0.01 and the reference 20 below 100.
    EXPECT_DOUBLE_EQ(log->min(), 0.01);
    EXPECT_DOUBLE_EQ(log->max(), 100.0);
    EXPECT_EQ(log->titleText(), "Concentratie (µg/L)");
    // The value 0 cannot be drawn on a logarithmic axis; the others keep their percentages.
    EXPECT_EQ(form.CurveSeries()->points(), QList<QPointF>({{0.02, 60}, {0.5, 80}, {3.0, 100}}));
    EXPECT_EQ(form.ReferenceSeries()->points().size(), 2);
    EXPECT_EQ(form.CurveSeries()->attachedAxes().size(), 2);

    // The command itself toggles the action, as the menu does.
    form.actLogaritmicAxisExecute();
    form.grab();
    EXPECT_FALSE(form.actLogaritmicAxis()->isChecked());
    ASSERT_NE(qobject_cast<QValueAxis*>(BottomAxis(chart)), nullptr);
    EXPECT_EQ(qobject_cast<QValueAxis*>(BottomAxis(chart))->min(), 0);
    EXPECT_GE(qobject_cast<QValueAxis*>(BottomAxis(chart))->max(), 20.0);
    // The point at 0 is back, so the curve is rebuilt from the data and not from the points left
    // on the logarithmic axis.
    EXPECT_EQ(form.CurveSeries()->count(), 4);
    EXPECT_EQ(chart->axes(Qt::Horizontal).size(), 1);
    EXPECT_EQ(warnings->Lines(), "");
}

// Thousands of values: the curve holds a few points per pixel column of the plot, among them the first
// and the last of the whole curve, on either axis.
TEST_F(DescriptiveWindowsTest, FrequencyCurveIsDrawnAtThePlotsResolution) {
    // Squaring i spaces the values unevenly, from 0.0000025 up to 1000: dense at the low end and
    // sparse at the high end, so the two scales crowd different parts of the curve into a pixel.
    std::vector<Value> values;
    for (int i = 1; i <= 20000; ++i)
        Add(values, "V", {0.001 * i * i / 400.0});
    Load(values);
    TfrmFrequencyChart form;
    form.SetMeetWaarden(&FStore, "atrazine");
    form.SetReferentie(0.1, "Norm");
    ShowPrepared(form);
    QChart* chart = Control<QChartView>(form, "Chart")->chart();
    const TFrequencyCurve full = FrequencyCurve(FStore, 0.1);
    ASSERT_EQ(full.Curve.size(), 20000u);
    for (bool logarithmic : {false, true}) {
        SCOPED_TRACE(logarithmic);
        if (form.actLogaritmicAxis()->isChecked() != logarithmic)
            form.actLogaritmicAxis()->trigger();
        const QList<QPointF> drawn = form.CurveSeries()->points();
        const qsizetype width = static_cast<qsizetype>(chart->plotArea().width());
        ASSERT_GT(width, 100);
        // Two points for each of three columns per pixel, plus four: a plot 500 pixels wide may
        // hold 3004 of the 20000 points. The next line sets a lower bound, so that thinning cannot
        // go below one point per pixel.
        EXPECT_LE(drawn.size(), 2 * 3 * width + 4);
        EXPECT_GT(drawn.size(), width);
        EXPECT_EQ(drawn.front(), full.Curve.front());
        EXPECT_EQ(drawn.back(), full.Curve.back());
    }
}

// Of the points of a rising curve, per column its first and last: every column spans the same
// frequencies as before, and every point kept is one of the curve's, in its order.
TEST(ColumnResolutionPointsTest, EachColumnKeepsItsFirstAndLastPoint) {
    std::vector<QPointF> points;
    for (int i = 0; i < 5000; ++i)
        points.emplace_back(0.01 + 0.001 * i * (i % 7 == 0 ? 1.0 : 1.0001), 100.0 * (i + 1) / 5000);
    points.emplace_back(50.0, 100.0); // beyond the range: kept as it is
    struct TCase {
        TAxisRange Range;
        bool Logarithmic;
        int Columns;
    };
    // The cases are fine columns, a logarithmic scale and very few columns. With 600 columns over
    // 0 to 6 a column is 0.01 wide and holds about ten points; with 7 columns at most 18 of the
    // 5001 points may remain.
    for (const TCase& c :
         {TCase{{0, 6}, false, 600}, TCase{{0.01, 10}, true, 300}, TCase{{0, 6}, false, 7}}) {
        SCOPED_TRACE(c.Columns);
        const std::vector<QPointF> kept = ColumnResolutionPoints(points, c.Range, c.Logarithmic, c.Columns);
        ASSERT_LE(kept.size(), 2 * static_cast<size_t>(c.Columns) + 4);
        // Works out the column of an x apart from the tested function. On the logarithmic range
        // 0.01 to 10 with 300 columns there are 100 per decade, so x = 0.2 falls in column 130.
        // Values beyond the range get a column number outside 0 to Columns - 1, such as 5000 for x
        // = 50 in the first case, and so a span of their own.
        const auto column = [&](double aX) {
            const auto at = [&](double v) { return c.Logarithmic ? std::log10(v) : v; };
            return static_cast<int>(
                std::floor((at(aX) - at(c.Range.Min)) * c.Columns / (at(c.Range.Max) - at(c.Range.Min))));
        };
        std::map<int, std::pair<double, double>> spanBefore, spanAfter;
        const auto span = [&](std::map<int, std::pair<double, double>>& aSpans, const QPointF& aPoint) {
            auto [it, inserted] = aSpans.try_emplace(column(aPoint.x()), aPoint.y(), aPoint.y());
            it->second.first = std::min(it->second.first, aPoint.y());
            it->second.second = std::max(it->second.second, aPoint.y());
        };
        for (const QPointF& point : points)
            span(spanBefore, point);
        // The index only moves forward through the original points, so a kept point that is
        // invented or comes too early in the order runs the search to the end and fails.
        size_t next = 0;
        for (const QPointF& point : kept) {
            span(spanAfter, point);
            while (next < points.size() && points[next] != point)
                ++next;
            ASSERT_LT(next, points.size()) << "a point not of the curve or out of order";
        }
        // Equal maps mean that no column disappeared and that each still reaches from the same
        // lowest to the same highest y.
        EXPECT_EQ(spanAfter, spanBefore);
        EXPECT_EQ(kept.front(), points.front());
        EXPECT_EQ(kept.back(), points.back());
    }
    // Few points, or no room: unchanged.
    EXPECT_EQ(ColumnResolutionPoints({{1, 50}, {2, 100}}, {0, 2}, false, 1).size(), 2u);
    EXPECT_EQ(ColumnResolutionPoints(points, {0, 6}, false, 0), points);
}

TEST_F(DescriptiveWindowsTest, FrequencyChartWithoutMeasuredValuesWarns) {
    std::vector<Value> values;
    Add(values, "D", {0.01, 0.02});
    Load(values);
    TfrmFrequencyChart form;
    form.SetMeetWaarden(&FStore, "atrazine");
    form.SetReferentie(0.0, "Norm");
    ShowPrepared(form);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(Scripted().Messages[0].Text.startsWith("De selectie bevat geen meetwaarden"));
    QChart* chart = Control<QChartView>(form, "Chart")->chart();
    EXPECT_TRUE(chart->series().isEmpty());
    EXPECT_EQ(chart->axes().size(), 2);
    EXPECT_TRUE(form.isVisible());
    // The scale still switches, with nothing to draw (and a reference of 0, which a log axis cannot show).
    form.actLogaritmicAxis()->trigger();
    EXPECT_NE(qobject_cast<QLogValueAxis*>(BottomAxis(chart)), nullptr);
    EXPECT_EQ(Scripted().Messages.size(), 1);
}

TEST_F(DescriptiveWindowsTest, MenusAndPictureOfTheRealWindows) {
    std::vector<Value> values;
    Add(values, "V", {0.5});
    Load(values);
    TfrmFrequencyChart form;
    form.SetMeetWaarden(&FStore, "atrazine");
    form.SetReferentie(0.1, "Norm");
    ShowPrepared(form);
    const QList<QAction*> menus = form.MenuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "&Bestand");
    EXPECT_EQ(menus[1]->text(), "&Instellingen...");
    EXPECT_EQ(form.actLogaritmicAxis()->text(), "Logaritmische schaal");
    EXPECT_EQ(form.width(), DesignSize(&form, QSize(654, 552)).width());
    // Saving to this path is expected to fail, which brings up the error text checked below. The
    // answer must be queued before the command runs, since the command asks for a file name.
    Scripted().FileAnswers.enqueue(Path("missing/chart.bmp"));
    form.actSaveAsPictureExecute();
    ASSERT_EQ(Scripted().FileDialogs.size(), 1);
    EXPECT_EQ(Scripted().FileDialogs[0].Path, "Cumulatieve frequentieverdeling van de meetwaarden.bmp");
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_TRUE(Scripted().Messages[0].Text.startsWith(
        QStringLiteral("Cannot access file \"%1\" from TfrmFrequencyChart.SaveFormAsPicture.")
            .arg(Path("missing/chart.bmp"))));
}

TEST(DescriptiveActionsTest, TheFourItemsOpenWindows) {
    for (int item = 1; item <= 4; ++item)
        EXPECT_TRUE(static_cast<bool>(FindMainAction(TActionBox::abDescriptiveStatistics, item))) << item;
}

} // namespace

namespace {

TEST_F(DescriptiveWindowsTest, EveryTextOfTheFourWindowsIsInTheLanguageFile) {
    std::vector<Value> values;
    // A single D value also takes the frequency window through its warning about missing measured
    // values, so that text is looked up too.
    Add(values, "D", {0.01});
    Load(values);
    TfrmDescriptiveStatistics statistics;
    Show(statistics);
    TfrmDescriptiveChart1 chart1;
    Show(chart1);
    TfrmDescriptiveChart2 chart2;
    Show(chart2);
    TfrmFrequencyChart frequency;
    Show(frequency);
    // The languages manager remembers the ids it could not find, so the check has to come after
    // all four windows have looked up their texts.
    EXPECT_EQ(TLanguagesManager::GetSingleton().IDsNotFound(), QStringList());
}

} // namespace

namespace {

TEST_F(DescriptiveWindowsTest, ReferenceZeroAndASingleValue) {
    std::vector<Value> values;
    Add(values, "V", {0.5});
    Load(values);
    TfrmDescriptiveStatistics statistics;
    Show(statistics, 0.0, "Norm");
    EXPECT_EQ(Row(statistics.grid(), 0).mid(4), QStringList({"0", "1"}));
    EXPECT_EQ(Row(statistics.grid(), 3).mid(4), QStringList({"", ""}));
    EXPECT_EQ(Row(statistics.grid(), 4).mid(4), QStringList({"*", "*"}));
    TfrmDescriptiveChart2 chart2;
    Show(chart2, 0.0, "Norm");
    EXPECT_EQ(chart2.Marks()->Texts(0), QStringList({"", "", "", "", "1"}));
    TfrmFrequencyChart frequency;
    Show(frequency, 0.0, "Norm");
    // One value is 100 percent of the results, so the curve is one point and the reference line
    // starts at 90.
    EXPECT_EQ(frequency.CurveSeries()->points(), QList<QPointF>({{0.5, 100}}));
    EXPECT_EQ(frequency.ReferenceSeries()->points(), QList<QPointF>({{0.0, 90}, {0.0, 100}}));
    // A reference of 0 has no place on a logarithmic axis: no line, the curve stays.
    frequency.actLogaritmicAxis()->trigger();
    EXPECT_TRUE(frequency.ReferenceSeries()->points().isEmpty());
    EXPECT_EQ(frequency.CurveSeries()->count(), 1);
    auto* log = qobject_cast<QLogValueAxis*>(BottomAxis(frequency.findChild<QChartView*>("Chart")->chart()));
    ASSERT_NE(log, nullptr);
    // The value 0.5 alone determines the range now, by the power of ten below it and the one
    // above; the reference of 0 takes no part.
    EXPECT_DOUBLE_EQ(log->min(), 0.1);
    EXPECT_DOUBLE_EQ(log->max(), 1.0);
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

} // namespace
