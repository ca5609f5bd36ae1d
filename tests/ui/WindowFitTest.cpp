/*
 * Shows the statistics, chart, map and chooser windows with generated data and checks what they
 * draw, once per language. LoadYears comes first in each test that needs measurements, since the
 * forms work on what it loaded. Two helpers then show a form, let pending events run and compare
 * the list of clipped texts with an empty string; the map forms have their own helper because they
 * take their data through setters. The last tests go further and look at overlapping axis and
 * value labels, Qt's warnings while drawing and the height of a saved picture.
 */
#include "AnalysisTestSupport.h"
#include "DesignSizes.h"
#include "FitChecks.h"
#include "PerJaarCharts.h"
#include "TAnalysisSelectionPanel.h"
#include "TMapChartView.h"
#include "TPuttenList.h"
#include "TfrmCensoredStatistics.h"
#include "TfrmDescriptiveChart1.h"
#include "TfrmDescriptiveChart2.h"
#include "TfrmDescriptiveStatistics.h"
#include "TfrmFrequencyChart.h"
#include "TfrmMeetnetGroepStatistics.h"
#include "TfrmMeetresultatenPerJaar.h"
#include "TfrmMeetresultatenStatisticsPerJaar.h"
#include "TfrmPlotFilters.h"
#include "TfrmPlotPutMaxMeetwaarde.h"
#include "TfrmPlotPutMeetresultaten.h"
#include "TfrmPlotPutMeetwaarden.h"
#include "TfrmReportRegistrationQry.h"
#include "TfrmStatisticsPerJaar.h"
#include "TfrmStofKiezer.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QImage>
#include <QLogValueAxis>
#include <QMenuBar>
#include <QValueAxis>

#include <cmath>
#include <functional>

// Every window fits its texts in both languages. The suite also runs at screen scale 2 and with a
// larger desktop font (separate test entries with QT_SCALE_FACTOR and FREATICA_TEST_FONT_POINT_SIZE).

namespace {

// LoadYears stores the network rows under this text, so it has to match the query character for
// character.
const QString MeetnetSQL = QStringLiteral("SELECT MEETNETID,HOORTBIJID FROM MEETNET");

class WindowFitTest : public AnalysisWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The language is set after the base's set-up and before a test body makes its first window,
    // so the windows are built with the texts under test.
    void SetUp() override {
        AnalysisWindowTest::SetUp();
        TLanguagesManager::GetSingleton().SetLanguage(QString::fromLatin1(GetParam()));
    }

    // Thirty years of values of twelve wells in every class, so that the year axes are full, in a
    // water company's and a provincial network.
    void LoadYears() {
        // Column names first, then the rows: network 40 hangs under 4, while 4 and 2 have no
        // parent. Odd wells go into 40 and even wells into 2.
        FDB.Tables[MeetnetSQL] = {{"MEETNETID", "HOORTBIJID"}, {{4, QVariant()}, {40, 4}, {2, QVariant()}}};
        std::vector<Value> values;
        for (int64_t put = 1; put <= 12; ++put) {
            FDB.AddMeetnet(put, put % 2 ? 40 : 2);
            for (int year = 1995; year <= 2024; ++year)
                for (int i = 0; i < 4; ++i) {
                    // Of four successive sums one or two divide by 3, so each well has both codes
                    // in every year. For well 1 in 1995, i = 0 gives 1996: code V and 0.003 *
                    // 3^(1995 % 8 = 3) = 0.081. i = 2 gives 1998, which divides by 3: code D and
                    // 0.01. The exponent runs from 0 to 7, so measured values lie between 0.003
                    // and about 6.56.
                    const bool measured = (year + i + put) % 3 != 0;
                    values.push_back(
                        {.PutID = put,
                         .BuisID = put * 10 + i % 2,
                         .MonsterID = int64_t(values.size()) + 1,
                         .Jaar = year,
                         .Concentratie = measured ? 0.003 * std::pow(3.0, (year + i * put) % 8) : 0.01,
                         .Code = measured ? "V" : "D",
                         .X = int(60000 + put * 15000),
                         .Y = int(330000 + put * 20000)});
                }
        }
        Load(values);
    }

    // The clipped texts are joined one a line, so a failure prints the texts themselves next to
    // the form's class name rather than a bare count.
    template <class TForm> void ExpectFits(TForm& aForm) {
        Show(aForm, 0.1, "Norm");
        QApplication::processEvents();
        EXPECT_EQ(ClippedTexts(aForm).join(QLatin1Char('\n')).toStdString(), "")
            << static_cast<TAnalysisForm&>(aForm).ClassName().toStdString();
    }

    template <class TForm> void ExpectMapFits(TForm& aForm) {
        // The form gets a bare pointer, so the fixture owns the list. The next call replaces it,
        // by which time the previous form's block in the test has ended.
        FPutten = std::make_unique<TPuttenList>(&FStore);
        aForm.SetMeetWaarden(&FStore);
        aForm.SetReferentie(0.1, QStringLiteral("Norm"));
        aForm.SetBoundaries(FBoundaries, FRivers, FSchaalstok);
        aForm.SetPuttenList(FPutten.get());
        ShowPrepared(aForm);
        QApplication::processEvents();
        EXPECT_EQ(ClippedTexts(aForm).join(QLatin1Char('\n')).toStdString(), "")
            << static_cast<TAnalysisForm&>(aForm).ClassName().toStdString();
        // The scale bar's text stands just right of the bar's end, level with it.
        QChart& chart = *aForm.ChartView()->chart();
        // This point is the right end of FSchaalstok; the two must change together. The text may
        // start at most one text height from it sideways, and its middle may lie half a text
        // height above or below.
        const QPointF end = chart.mapToPosition(QPointF(250000, 320000));
        const QRectF text = aForm.ChartView()->FootText()->sceneBoundingRect();
        EXPECT_NEAR(text.left(), end.x(), text.height())
            << static_cast<TAnalysisForm&>(aForm).ClassName().toStdString();
        EXPECT_NEAR(text.center().y(), end.y(), text.height() / 2)
            << static_cast<TAnalysisForm&>(aForm).ClassName().toStdString();
        // The legend lies over the map, which keeps the chart's whole width.
        EXPECT_FALSE(chart.legend()->isAttachedToChart());
    }

    // The outline encloses the wells of LoadYears, which run from (75000, 350000) for well 1 to
    // (240000, 570000) for well 12.
    const TAXY_RD_Points FBoundaries{{{0, 10000, 300000}, {0, 280000, 300000}, {0, 280000, 620000}},
                                     {{0, 10000, 300000}, {0, 10000, 620000}}};
    const TAXY_RD_Points FRivers{{{0, 100000, 400000}, {0, 200000, 450000}}};
    const TAXY_RD_Points FSchaalstok{{{0, 200000, 320000}, {0, 250000, 320000}}};
    std::unique_ptr<TPuttenList> FPutten;
};

TEST_P(WindowFitTest, GridWindowsShowEveryColumnAndHeader) {
    LoadYears();
    {
        // Each form has a block of its own, so it is gone before the next one opens.
        TfrmDescriptiveStatistics form;
        ExpectFits(form);
    }
    {
        TfrmStatisticsPerJaar form;
        ExpectFits(form);
    }
    {
        TfrmMeetnetGroepStatistics form;
        ExpectFits(form);
    }
}

TEST_P(WindowFitTest, ChartWindowsShowEveryTitleLabelAndLegendEntry) {
    LoadYears();
    {
        TfrmDescriptiveChart1 form;
        ExpectFits(form);
    }
    {
        TfrmDescriptiveChart2 form;
        ExpectFits(form);
    }
    {
        TfrmFrequencyChart form;
        ExpectFits(form);
    }
    {
        TfrmMeetresultatenPerJaar form;
        ExpectFits(form);
    }
    {
        TfrmMeetresultatenStatisticsPerJaar form;
        ExpectFits(form);
    }
    {
        TfrmCensoredStatistics form;
        ExpectFits(form);
    }
}

TEST_P(WindowFitTest, MapWindowsShowTheirLegendAndScaleBarTextBesideTheBar) {
    LoadYears();
    {
        TfrmPlotFilters form;
        ExpectMapFits(form);
    }
    {
        TfrmPlotPutMeetresultaten form;
        ExpectMapFits(form);
    }
    {
        TfrmPlotPutMeetwaarden form;
        ExpectMapFits(form);
    }
    {
        TfrmPlotPutMaxMeetwaarde form;
        ExpectMapFits(form);
    }
}

TEST_P(WindowFitTest, ChooserShowsEveryColumnAndTheReportQueryEveryChoice) {
    TfrmStofKiezer chooser;
    std::vector<TData> rows;
    // Rows are handed over directly, so this test needs no LoadYears.
    for (int i = 0; i < 40; ++i)
        rows.push_back({i + 1, QStringLiteral("substance %1").arg(i), QStringLiteral("1234-56-7"),
                        QStringLiteral("herbicide"), QStringLiteral("1990"), QStringLiteral("2024"),
                        QStringLiteral("ja"), QStringLiteral("nee"), QString::number(1000 + i)});
    chooser.SetRows(rows);
    chooser.show();
    QApplication::processEvents();
    EXPECT_EQ(ClippedTexts(chooser).join(QLatin1Char('\n')).toStdString(), "");

    TfrmReportRegistrationQry query(nullptr, QStringLiteral("atrazine"), 2.5, 25, 1995, 2024);
    query.show();
    QApplication::processEvents();
    EXPECT_EQ(ClippedTexts(query).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(WindowFitTest, YearAxisLabelsAreWholeApartAndValueLabelsNeverOverlap) {
    LoadYears();
    TfrmMeetresultatenPerJaar form;
    Show(form);
    QChart* chart = form.findChild<QChartView*>("Chart")->chart();
    auto* years = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_NE(years, nullptr);
    ASSERT_EQ(years->count(), 30);
    // Every category keeps its year or is a blank (every k-th year labelled); the first is always there.
    EXPECT_EQ(years->categories().front(), "1995");
    QApplication::processEvents();
    // The labels as drawn: whole years whose rectangles do not overlap.
    QList<QRectF> drawn;
    // The scene also holds titles and other labels, so only texts that read as a whole number from
    // 1995 to 2024 count. Blank categories and a year shortened with dots fail the conversion and
    // drop out.
    for (const QGraphicsItem* item : chart->scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (!text || !item->isVisible())
            continue;
        bool isYear = false;
        const int year = text->toPlainText().trimmed().toInt(&isYear);
        if (!isYear || year < 1995 || year > 2024)
            continue;
        const QRectF place = item->sceneBoundingRect();
        // The rectangle is shrunk by one unit on each side, so labels that merely touch pass.
        for (const QRectF& other : drawn)
            EXPECT_FALSE(other.intersects(place.adjusted(1, 1, -1, -1))) << year;
        drawn.append(place);
    }
    // Without a minimum the overlap check would also pass when no year was found at all.
    EXPECT_GE(drawn.size(), 5);
    // The bars take most of a year's width.
    auto* series = qobject_cast<QBarSeries*>(chart->series().value(0));
    ASSERT_NE(series, nullptr);
    // The width is a fraction of one category, here one year.
    EXPECT_GE(series->barWidth(), 0.8);

    // Collecting starts here, so warnings from the first showing are not counted.
    auto warnings = std::make_unique<WarningCollector>();
    // Both commands are switches: the first round turns labels and logarithmic axis on, the second
    // turns them off again.
    for (int round = 0; round < 2; ++round) {
        form.actShowLabelsExecute();
        form.actLogaritmicAxisExecute();
        // Grabbing makes the form paint, which brings out any drawing warnings before the labels
        // are examined.
        form.grab();
        QApplication::processEvents();
        ASSERT_NE(form.ValueLabels(), nullptr);
        const QList<QGraphicsSimpleTextItem*> labels = form.ValueLabels()->ShownLabels();
        if (round == 0) {
            EXPECT_TRUE(form.ValueLabels()->Visible());
            EXPECT_FALSE(labels.isEmpty());
        } else {
            EXPECT_TRUE(labels.isEmpty());
        }
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QRectF place = labels[i]->sceneBoundingRect();
            EXPECT_TRUE(chart->plotArea().contains(place));
            // Comparing only with earlier labels takes each pair once.
            for (qsizetype j = 0; j < i; ++j)
                EXPECT_FALSE(place.intersects(labels[j]->sceneBoundingRect()))
                    << labels[i]->text().toStdString();
        }
    }
    // The logarithmic axis alone, without labels, and a resize while it is shown.
    form.actLogaritmicAxisExecute();
    chart->resize(chart->size() * 0.9);
    form.grab();
    QApplication::processEvents();
    form.actLogaritmicAxisExecute();
    form.grab();
    QApplication::processEvents();
    // Drawing writes nothing to the log (the chart library warns of every 0 on a logarithmic axis).
    EXPECT_EQ(warnings->Lines(), "");
}

TEST_P(WindowFitTest, APictureOfAGridWindowShowsEveryRow) {
    LoadYears();
    TfrmStatisticsPerJaar form;
    Show(form);
    const QSize before = form.size();
    const QString path = Path("grid.png");
    // The answer must be queued before the command runs, because the save asks for its file name
    // straight away.
    Scripted().FileAnswers.enqueue(path);
    form.actSaveAsPictureExecute();
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    const QTableWidget* grid = form.grid();
    // The 30 years and the total in the picture: taller than the window, which keeps its size.
    EXPECT_GE(picture.height() / picture.devicePixelRatio(),
              GridFullHeight(grid) + form.pnlSelectie()->height());
    EXPECT_EQ(form.size(), before);
}

// Test names may hold only letters, digits and underscores, so "English, UK" cannot serve as one;
// the generator returns Dutch or English instead.
INSTANTIATE_TEST_SUITE_P(Languages, WindowFitTest, ::testing::Values("Nederlands", "English, UK"),
                         [](const ::testing::TestParamInfo<const char*>& aInfo) {
                             return QString::fromLatin1(aInfo.param).startsWith(QLatin1String("Ned"))
                                        ? std::string("Dutch")
                                        : std::string("English");
                         });

} // namespace
