/*
 * Drives the four per-year windows on in-memory data and reads the results back from their Qt
 * charts, axes, tables and actions. A test first collects values with Add, hands them over with
 * LoadValues and only then creates and shows a form. Dialogs are scripted: a test queues the file
 * name before it runs an action, and afterwards inspects the recorded file dialogs and messages.
 * The figures themselves are small enough to follow by hand from the values added.
 */
#include "AnalysisChartTitles.h"
#include "AnalysisGrid.h"
#include "AnalysisTestSupport.h"
#include "DesignSizes.h"
#include "MainActions.h"
#include "PerJaarCharts.h"
#include "TfrmMeetnetGroepStatistics.h"
#include "TfrmMeetresultatenPerJaar.h"
#include "TfrmMeetresultatenStatisticsPerJaar.h"
#include "TfrmStatisticsPerJaar.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLogValueAxis>
#include <QMenuBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QValueAxis>

namespace {

// The tests store the rows of the network table in FDB.Tables under this query text, so it has to
// equal the text by which they are looked up.
const QString MeetnetSQL = QStringLiteral("SELECT MEETNETID,HOORTBIJID FROM MEETNET");

// GoogleTest makes a new fixture for each test, so the collected values and their sample numbers
// start afresh every time.
class PerJaarWindowsTest : public AnalysisWindowTest {
protected:
    // Values of one well in year aJaar, each its own sample.
    void Add(int aJaar, std::initializer_list<double> aConcentraties, const char* aCode = "V",
             int64_t aPutID = 1) {
        // The sample number is the list's size before the value is appended, plus one, which keeps
        // it unique across calls for different years and wells. Well 2 gets filter 20.
        for (double c : aConcentraties)
            FValues.push_back({.PutID = aPutID,
                               .BuisID = aPutID * 10,
                               .MonsterID = static_cast<int64_t>(FValues.size()) + 1,
                               .Jaar = aJaar,
                               .Concentratie = c,
                               .Code = aCode});
    }
    // Call this after the last Add; values added later are not part of what was loaded.
    void LoadValues() { Load(FValues); }

    // An EXPECT does not end the test, so a chart without a series, or with another kind first,
    // gives a null pointer. Callers must check it before use.
    static QBarSeries* BarSeries(QChart* aChart) {
        const QList<QAbstractSeries*> series = aChart->series();
        EXPECT_EQ(series.size(), 1);
        return series.isEmpty() ? nullptr : qobject_cast<QBarSeries*>(series.first());
    }
    static QStringList Row(const QTableWidget* aGrid, int aRow) {
        QStringList row;
        for (int c = 0; c < aGrid->columnCount(); ++c)
            row.append(GridCell(aGrid, aRow, c));
        return row;
    }
    // A column without a header item reads as an empty text, so the comparison fails instead of a
    // null pointer being followed.
    static QStringList Header(const QTableWidget* aGrid) {
        QStringList header;
        for (int c = 0; c < aGrid->columnCount(); ++c)
            header.append(aGrid->horizontalHeaderItem(c) ? aGrid->horizontalHeaderItem(c)->text()
                                                         : QString());
        return header;
    }
    static std::vector<int> Widths(const QTableWidget* aGrid) {
        std::vector<int> widths;
        for (int c = 0; c < aGrid->columnCount(); ++c)
            widths.push_back(aGrid->columnWidth(c));
        return widths;
    }

    // Its size determines the next sample number, so removing entries between calls to Add could
    // repeat a number.
    std::vector<Value> FValues;
};

// With reference 0.1 the class limits are 0.01, 0.1 and 1. The measured values of 2010 fall one in
// each class and its "D" value in the fifth set. 2012 fills the three lower classes, and 2011 has
// no results but must still appear on the axis.
TEST_F(PerJaarWindowsTest, ClassesChartShowsFiveSetsOverEveryYearAndTogglesItsAxisAndLabels) {
    Add(2010, {0.01, 0.1, 1.0, 1.5});
    Add(2010, {0.02}, "D");
    Add(2012, {0.005, 0.05, 0.5});
    LoadValues();
    TfrmMeetresultatenPerJaar form;
    Show(form, 0.1, "Norm");
    QChart* chart = form.findChild<QChartView*>("Chart")->chart();
    EXPECT_EQ(ChartTitleText(chart), form.windowTitle());
    EXPECT_EQ(ChartSubtitleLines(chart), QStringList({"atrazine", "Norm: 0.1 µg/L"}));

    QBarSeries* series = BarSeries(chart);
    ASSERT_NE(series, nullptr);
    const QList<QBarSet*> sets = series->barSets();
    ASSERT_EQ(sets.size(), 5);
    const QStringList titles = {"≤ 0.1*Norm", "0.1*Norm - ≤ Norm", "Norm - ≤ 10*Norm", "> 10*Norm",
                                "< LOD/LOQ/LOR"};
    const QList<QColor> colours = {QColor(0, 128, 0), QColor(255, 255, 0), QColor(255, 165, 0),
                                   QColor(255, 0, 0), QColor(192, 192, 192)};
    // One list per set, with the years 2010, 2011 and 2012 inside it. The middle 0 is the year
    // without results.
    const QList<QList<qreal>> values = {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 0}, {1, 0, 0}};
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(sets[s]->label(), titles[s]);
        // The legend reads its label as HTML: it must show the title as it is.
        QTextDocument legendText;
        legendText.setHtml(chart->legend()->markers(series).value(s)->label());
        EXPECT_EQ(legendText.toPlainText(), titles[s]);
        EXPECT_EQ(sets[s]->color(), colours[s]);
        QList<qreal> setValues;
        for (int i = 0; i < sets[s]->count(); ++i)
            setValues.append(sets[s]->at(i));
        EXPECT_EQ(setValues, values[s]);
    }
    // value(0) gives a null pointer when there is no such axis, so a missing axis and one of the
    // wrong type both end in the assertion below.
    auto* years = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->categories(), QStringList({"2010", "2011", "2012"}));
    EXPECT_EQ(years->titleText(), "Jaar");

    // Opens linear and without labels.
    auto leftAxis = [&] { return chart->axes(Qt::Vertical).value(0); };
    // The axis is looked up again at each use because switching scales puts an axis of another
    // class in its place. A pointer kept from before the switch might no longer be valid.
    ASSERT_NE(qobject_cast<QValueAxis*>(leftAxis()), nullptr);
    EXPECT_EQ(qobject_cast<QValueAxis*>(leftAxis())->min(), 0);
    EXPECT_EQ(leftAxis()->titleText(), "Aantal meetresultaten");
    ASSERT_NE(form.ValueLabels(), nullptr);
    EXPECT_FALSE(form.ValueLabels()->Visible());
    EXPECT_FALSE(form.actLogaritmicAxis()->isChecked());

    // The years and classes without values (a count of 0) stand at the logarithmic axis's floor, and
    // switching scales in either direction writes nothing to the log.
    auto warnings = std::make_unique<WarningCollector>();
    form.actLogaritmicAxisExecute();
    // Rendering the window makes the chart paint with its new axis, so warnings raised while
    // drawing are collected too.
    form.grab();
    EXPECT_TRUE(form.actLogaritmicAxis()->isChecked());
    auto* log = qobject_cast<QLogValueAxis*>(leftAxis());
    ASSERT_NE(log, nullptr);
    // A logarithmic scale has no 0. With the floor at 0.1 a count of 1 still stands a full decade
    // high, while a count of 0 has no height.
    EXPECT_DOUBLE_EQ(log->min(), 0.1);
    for (const QBarSet* set : sets)
        for (int i = 0; i < set->count(); ++i)
            EXPECT_GE(set->at(i), log->min()) << set->label().toStdString() << " " << i;
    EXPECT_TRUE(log->isMinorGridLineVisible());
    EXPECT_EQ(log->minorGridLinePen().color(), QColor(192, 192, 192));
    EXPECT_EQ(log->minorGridLinePen().style(), Qt::DotLine);
    EXPECT_EQ(log->titleText(), "Aantal meetresultaten");
    // The old vertical axis has to go when the new one comes. The series then has exactly two
    // axes: the years and the current scale.
    EXPECT_EQ(chart->axes(Qt::Vertical).size(), 1);
    EXPECT_EQ(series->attachedAxes().size(), 2);

    form.actLogaritmicAxisExecute();
    form.grab();
    auto* linear = qobject_cast<QValueAxis*>(leftAxis());
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->min(), 0);
    EXPECT_FALSE(linear->isMinorGridLineVisible());
    EXPECT_GE(linear->max(), 1);
    // This is the second class in 2011, a count of 0 that was raised to the floor for the
    // logarithmic scale. Switching back must restore the real count.
    EXPECT_EQ(sets[1]->at(1), 0);
    EXPECT_EQ(warnings->Lines(), "");
    // Ends the collecting here, so that the label and menu checks below fall outside it.
    warnings.reset();

    form.actShowLabelsExecute();
    EXPECT_TRUE(form.ValueLabels()->Visible());
    form.actShowLabelsExecute();
    EXPECT_FALSE(form.ValueLabels()->Visible());
    EXPECT_TRUE(form.ValueLabels()->ShownLabels().isEmpty());

    // The settings menu and its items in the language of the program.
    const QList<QAction*> menus = form.MenuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[1]->text(), "&Instellingen");
    EXPECT_EQ(form.actLogaritmicAxis()->text(), "Logaritmische schaal");
    EXPECT_EQ(form.actShowLabels()->text(), "Labels tonen");
}

// With reference 0 all three class limits are 0, so the value 0.0 falls in the lowest class and
// 0.2 in the one above ten times the reference. The classes between them stay empty.
TEST_F(PerJaarWindowsTest, ClassesChartWithAReferenceOfZeroDrawsInBothScales) {
    Add(2010, {0.0, 0.2});
    Add(2011, {0.01}, "D");
    LoadValues();
    TfrmMeetresultatenPerJaar form;
    Show(form, 0, "Norm");
    QBarSeries* series = BarSeries(form.findChild<QChartView*>("Chart")->chart());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->barSets()[0]->at(0), 1);
    EXPECT_EQ(series->barSets()[3]->at(0), 1);
    form.actLogaritmicAxisExecute();
    EXPECT_EQ(series->attachedAxes().size(), 2);
    // Painting with the logarithmic axis in place must not lead to a message box.
    form.grab();
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

// A single value is both median and maximum, and its missing P90 is stored as 0. The values 1 to
// 10 give an interpolated P90 of 9.5, compared with a tolerance because of rounding.
TEST_F(PerJaarWindowsTest, StatisticsChartShowsMedianP90AndMaximumPerYear) {
    Add(2010, {0.3});
    Add(2011, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    LoadValues();
    TfrmMeetresultatenStatisticsPerJaar form;
    Show(form, 0.5, "Criterium");
    QChart* chart = form.findChild<QChartView*>("Chart")->chart();
    EXPECT_EQ(ChartSubtitleLines(chart), QStringList({"atrazine", "Criterium: 0.5 µg/L"}));
    QBarSeries* series = BarSeries(chart);
    ASSERT_NE(series, nullptr);
    const QList<QBarSet*> sets = series->barSets();
    ASSERT_EQ(sets.size(), 3);
    EXPECT_EQ(sets[0]->label(), "Mediaan");
    EXPECT_EQ(sets[1]->label(), "P90");
    EXPECT_EQ(sets[2]->label(), "Maximum");
    EXPECT_EQ(sets[0]->color(), QColor(0, 128, 0));
    EXPECT_EQ(sets[1]->color(), QColor(255, 0, 0));
    EXPECT_EQ(sets[2]->color(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(sets[0]->at(0), 0.3);
    EXPECT_EQ(sets[1]->at(0), 0); // one value: no P90
    EXPECT_DOUBLE_EQ(sets[2]->at(0), 0.3);
    EXPECT_NEAR(sets[1]->at(1), 9.5, 1e-12);
    EXPECT_EQ(chart->axes(Qt::Vertical).value(0)->titleText(), "Concentratie (µg/L)");
    // This chart offers the labels only; the search by name must find no action for a logarithmic
    // scale.
    EXPECT_EQ(form.findChild<QAction*>("actLogaritmicAxis"), nullptr);

    ASSERT_NE(form.ValueLabels(), nullptr);
    EXPECT_FALSE(form.ValueLabels()->Visible());
    form.actShowLabelsExecute();
    EXPECT_TRUE(form.ValueLabels()->Visible());
    form.actShowLabelsExecute();
    EXPECT_FALSE(form.ValueLabels()->Visible());
}

// The years cover the different kinds of row: one measured value among three results, results
// without a measured value, a year without results (2012), and three measured values that are too
// few for a P90.
TEST_F(PerJaarWindowsTest, StatisticsGridWithFootnoteAndTotalRow) {
    Add(2010, {0.125});
    Add(2010, {0.01, 0.01}, "D");
    Add(2011, {0.01, 0.02, 0.03, 0.04}, "Q");
    Add(2013, {0.1, 0.2, 0.3});
    LoadValues();
    TfrmStatisticsPerJaar form;
    Show(form);
    EXPECT_EQ(form.findChild<QLabel*>("pnlTitel1")->text(), form.windowTitle());
    EXPECT_EQ(form.findChild<QLabel*>("pnlTitel2")->text(), "atrazine");
    const QTableWidget* grid = form.grid();
    // The design widths in the pixels of the grid's font, wider where a header needs it.
    const std::vector<int> design{75, 150, 150, 150, 140, 140, 140};
    for (size_t c = 0; c < design.size(); ++c)
        EXPECT_GE(Widths(grid)[c], DesignPixels(grid, design[c])) << c;
    EXPECT_EQ(Header(grid),
              QStringList({"Jaar", "Aantal meetresultaten", "Aantal meetwaarden", "Meetwaarden (%)",
                           "Maximum (µg/L)", "Mediaan (µg/L)", "P90 (µg/L)"}));
    EXPECT_TRUE(grid->horizontalHeader()->font().bold());
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(Row(grid, 0), QStringList({"2010", "3", "1", "33.3", "0.13", "0.13", "*"}));
    EXPECT_EQ(Row(grid, 1), QStringList({"2011", "4", "", "", "", "", ""}));
    EXPECT_EQ(Row(grid, 2), QStringList({"2012", "", "", "", "", "", ""}));
    EXPECT_EQ(Row(grid, 3), QStringList({"2013", "3", "3", "100.0", "0.3", "0.2", "*"}));
    // The four results of 2011 stay out of the total, so 3 + 3 = 6 results and 1 + 3 = 4 measured
    // values give 66.7 %. The median of 0.1, 0.125, 0.2 and 0.3 is 0.1625, shown as 0.16.
    EXPECT_EQ(Row(grid, 4), QStringList({"Totaal", "6", "4", "66.7", "0.3", "0.16", "*"}));
    EXPECT_EQ(grid->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    // Empty cells are grey, filled ones keep the grid's colours.
    EXPECT_EQ(grid->item(1, 2)->background().color(), form.palette().color(QPalette::Button));
    EXPECT_NE(grid->item(1, 1)->background().color(), form.palette().color(QPalette::Button));
    const QLabel* footnote = form.lblOnvoldoendeGegevens();
    EXPECT_TRUE(footnote->isVisible());
    EXPECT_EQ(footnote->text(), "* = te weinig meetwaarden voor een betrouwbare P90");

    // The picture leaves the scroll bars out and they come back afterwards.
    const QString picture = Path("grid.bmp");
    // The answer has to be queued before the action runs, because the action asks for the file
    // name while it executes.
    Scripted().FileAnswers.enqueue(picture);
    form.actSaveAsPictureExecute();
    EXPECT_TRUE(QFileInfo::exists(picture));
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

// The values 1 to 10 have a P90 of 9.5, below the maximum of 10, so neither the year nor the total
// row needs a star.
TEST_F(PerJaarWindowsTest, StatisticsGridWithoutStarKeepsTheFootnoteHidden) {
    Add(2010, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    LoadValues();
    TfrmStatisticsPerJaar form;
    Show(form);
    EXPECT_EQ(form.grid()->rowCount(), 2);
    EXPECT_FALSE(form.lblOnvoldoendeGegevens()->isVisible());
}

// Well 1 is in network 4 and in its child 40, so its two values count four times for the water
// companies. Well 2 is in network 2 and adds one to the others. 2011 has no counts and gets no
// row.
TEST_F(PerJaarWindowsTest, NetworkGroupGridAndItsExport) {
    FDB.Tables[MeetnetSQL] = {{"MEETNETID", "HOORTBIJID"}, {{4, QVariant()}, {40, 4}, {2, QVariant()}}};
    FDB.AddMeetnet(1, 4);
    FDB.AddMeetnet(1, 40);
    FDB.AddMeetnet(2, 2);
    Add(2010, {0.1, 0.2}, "V", 1);
    Add(2012, {0.1}, "D", 2);
    LoadValues();
    TfrmMeetnetGroepStatistics form;
    Show(form);
    EXPECT_EQ(form.findChild<QLabel*>("pnlTitel2")->text(), "atrazine");
    QTableWidget* grid = form.grid();
    const std::vector<int> design{85, 205, 205, 105};
    for (size_t c = 0; c < design.size(); ++c)
        EXPECT_GE(Widths(grid)[c], DesignPixels(grid, design[c])) << c;
    EXPECT_EQ(grid->horizontalHeader()->font().pointSize(), 10);
    EXPECT_TRUE(grid->horizontalHeader()->font().bold());
    EXPECT_GE(grid->rowHeight(0), DesignPixels(grid, 22));
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(Row(grid, 0), QStringList({"2010", "", "4", "4"}));
    EXPECT_EQ(Row(grid, 1), QStringList({"2012", "1", "", "1"}));
    EXPECT_EQ(Row(grid, 2), QStringList({"Totaal", "1", "4", "5"}));

    const QString path = Path("groups.csv");
    Scripted().FileAnswers.enqueue(path);
    form.actExportSummaryDataExecute();
    ASSERT_EQ(Scripted().FileDialogs.size(), 1);
    // The recorded path is the name proposed by the dialog, which differs from the path given as
    // the answer.
    EXPECT_EQ(QFileInfo(Scripted().FileDialogs[0].Path).fileName(), "StatistiekDataExport.csv");
    EXPECT_EQ(Scripted().FileDialogs[0].Filter, "CSV bestanden (*.csv)|*.csv|Alle bestanden (*.*)|*.*");
    EXPECT_TRUE(Scripted().FileDialogs[0].ConfirmOverwrite);
    // The file is opened without text mode, so the comparison sees the line ends as written: each
    // line ends in a carriage return and a line feed. Blank cells become empty fields.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              "Jaar,Overige meetnetten,Meetnetten drinkwaterbedrijven,Totaal\r\n2010,,4,4\r\n2012,1,,1\r\n"
              "Totaal,1,4,5\r\n");

    // A path that cannot be written: the message in an error box, the window stays.
    Scripted().FileAnswers.enqueue(Path("missing/folder/groups.csv"));
    form.actExportSummaryDataExecute();
    // The successful export before this one left no message, so the only one recorded belongs to
    // the failed write.
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(Scripted().Messages[0].Text.startsWith("Cannot access file \"" +
                                                       Path("missing/folder/groups.csv") +
                                                       "\" from StringGridUtils_2.SaveToFile."))
        << Scripted().Messages[0].Text.toStdString();
    EXPECT_TRUE(form.isVisible());

    // Cancelled: nothing happens.
    form.actExportSummaryDataExecute();
    // No file name was queued for this call, which stands for a cancelled dialog. The count of 1
    // is still the earlier error.
    EXPECT_EQ(Scripted().Messages.size(), 1);
}

// Well 1 belongs to network 77, which the network table does not hold. The counting fails while
// the form is being shown, and the error must end up in one message box without closing the
// window.
TEST_F(PerJaarWindowsTest, NetworkMissingFromTheNetworkTableIsReportedAndTheWindowStays) {
    FDB.Tables[MeetnetSQL] = {{"MEETNETID", "HOORTBIJID"}, {{4, QVariant()}}};
    FDB.AddMeetnet(1, 77);
    Add(2010, {0.1});
    LoadValues();
    TfrmMeetnetGroepStatistics form;
    Show(form);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages[0].Text,
              "TMeetWaardenCached.CountSelectedByMeetnetGroepPerJaar : Unknown MeetnetID 77.");
    EXPECT_TRUE(form.isVisible());
}

// Only the presence of a main action for items 1 to 4 is checked; the actions are not run here.
TEST_F(PerJaarWindowsTest, TheTemporalBoxOpensTheFourWindows) {
    for (int item = 1; item <= 4; ++item)
        EXPECT_TRUE(static_cast<bool>(FindMainAction(TActionBox::abTemporalDistribution, item))) << item;
}

} // namespace
