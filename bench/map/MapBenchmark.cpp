/*
 * Times three jobs of the map: drawing it at start-up, adding the well locations and opening a
 * well's window, and plotting the values of a substance. The background layers are read once and
 * shared by the three, while each job opens its own database and its own map. Drawing is timed
 * together with a grab of the view, because adding series alone would leave the rendering out.
 * Repeated runs are reduced to a median, and the ratios compare a job with a plainer form of the
 * same work.
 */
#include "../BenchSupport.h"

#include "EntityDefinitions.h"
#include "Exception.h"
#include "MapChartRoutines.h"
#include "MapSelection.h"
#include "MeetlocatiesQuery.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TLanguagesManager.h"
#include "TMapChartView.h"
#include "TMapLayerReader.h"
#include "TMapPointLayer.h"
#include "TMeetWaardenCached.h"
#include "TfrmPutInfo.h"

#include <QChart>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScatterSeries>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {
constexpr int64_t kLayerWells = 10000;
// An odd number, so that Median returns a true middle run: index 5 / 2 = 2 of the sorted times.
constexpr int kRuns = 5;
// The map panel of the main window at its design size.
const QSize MapSize(536, 640);

// Made once by the database builder and reused by later runs (the largest takes minutes).
QString Demo(const QString& aName, const QStringList& aArguments) {
    return BuiltDatabase(aName, {QStringLiteral("demo")}, aArguments);
}

// The caller owns the connection and must keep it longer than the data source and store built on
// its raw pointer; declaring it before them gives that order of destruction.
std::unique_ptr<TDACDatabase> Connect(const QString& aPath) {
    auto db = std::make_unique<TDACDatabase>();
    db->Connect(dtDBXFirebirdEmbedded, QString(), aPath, QStringLiteral("SYSDBA"),
                QStringLiteral("masterkey"), false, QString());
    return db;
}

// Seconds of processor time the calling thread spends in aAction: the machine's other work does not
// count, so the short figures here compare well against each other on a busy machine.
double CpuSeconds(const std::function<void()>& aAction) {
#ifdef CLOCK_THREAD_CPUTIME_ID
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    aAction();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    // The nanosecond difference may be negative and still adds up: from 1.9 s to 2.1 s gives 1 +
    // (-0.8) = 0.2 s. Work that the action leaves to other threads is not in this figure.
    return static_cast<double>(end.tv_sec - start.tv_sec) +
           static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
#else
    return TimeSeconds(aAction);
#endif
}

// Takes a copy, so the caller's order of runs survives the sort. The list must not be empty; with
// an even count the upper of the two middle values is returned.
double Median(std::vector<double> aValues) {
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

// aPrepare runs before each action and outside the clock, to undo what the previous run left on
// the map or image.
double MedianSeconds(const std::function<void()>& aPrepare, const std::function<void()>& aAction) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        aPrepare();
        times.push_back(CpuSeconds(aAction));
    }
    return Median(times);
}

// The background layers of the map, as the main window reads them.
struct TLayers {
    TAXY_RD_Points Nederland, Rivieren, Schaalstok;
};

TLayers ReadLayers() {
    const QDir folder(QStringLiteral(FREATICA_MAP_DIR));
    const TMapLayerReader reader(QStringLiteral("TfrmMain_FRT"));
    TLayers layers;
    reader.ReadFileSeries(folder.filePath(QStringLiteral("Nederland_RD_freatica.txt")), layers.Nederland,
                          QStringLiteral("%s not found"));
    reader.ReadFileSeries(folder.filePath(QStringLiteral("Rivieren_RD_freatica.txt")), layers.Rivieren,
                          QStringLiteral("%s not found"));
    reader.ReadFileSeries(folder.filePath(QStringLiteral("Schaalstok_RD_freatica.txt")), layers.Schaalstok,
                          QStringLiteral("%s not found"));
    return layers;
}

// The well locations of type "PUT" from the store's all-wells entry, as the main window loads them.
TAXY_RD_Points Meetlocaties(TMeetWaardenCached& aStore) {
    // Drops whatever the store had selected and leaves the all-wells entry selected, so a caller
    // that goes on with the same store has to clear it again. The result is a list holding one
    // list of points, which is why callers use front().
    aStore.ClearSelections();
    aStore.AddSelectionStof(AllPuttenStofID);
    aStore.SetPutTypeSelection(0);
    aStore.ApplySelection();
    TXY_RD_Points wells;
    for (const TMeetWaarde& record : aStore.Records())
        if (record.Selected)
            wells.push_back({record.PutID, record.X_RD, record.Y_RD});
    return {wells};
}

// The map as ResetChart leaves it: background lines, with or without the well locations.
void ResetChart(TMapChartView& aView, const TLayers& aLayers, const TAXY_RD_Points* aMeetlocaties) {
    // The series of the previous run go first, otherwise they would pile up over the runs. The
    // extent is fitted last, when the background and the optional wells are all on the chart.
    aView.RemoveAllSeries();
    QChart& chart = *aView.chart();
    DrawLineSeries(chart, aLayers.Nederland, QStringLiteral("Nederland"), QColor(0x80, 0x80, 0x80), false);
    DrawLineSeries(chart, aLayers.Rivieren, QStringLiteral("Rivieren"), QColor(0xC0, 0xED, 0xF7), false);
    DrawLineSeries(chart, aLayers.Schaalstok, QStringLiteral("Schaalstok"), QColor(0x80, 0x80, 0x80), false);
    if (aMeetlocaties)
        DrawPointSeries(chart, *aMeetlocaties, QColor(0xFB, 0xC3, 0xC3), 1, QStringLiteral("Meetlocaties"),
                        true);
    aView.FitExtentToSeries();
}

std::unique_ptr<TMapChartView> NewMap() {
    auto view = std::make_unique<TMapChartView>();
    view->resize(MapSize);
    view->show();
    return view;
}

// The last two texts do double duty: SelectionFigures finds the plotted series again by them as
// object names.
const TMapSelectionTexts Texts{QStringLiteral("Stof"), QStringLiteral("Niet geselecteerd"),
                               QStringLiteral("Geselecteerd")};

void SelectionFigures(const TLayers& aLayers) {
    const int64_t values = BenchDemoValues("FREATICA_BENCH_MAP_VALUES");
    const QString path = Demo(QStringLiteral("demo_%1.fdb").arg(values),
                              {QStringLiteral("--values"), QString::number(values)});
    const std::unique_ptr<TDACDatabase> db = Connect(path);
    TDACAnalysisDataSource source(db.get());
    TMeetWaardenCached store(&source);
    const TAXY_RD_Points wells = Meetlocaties(store);
    std::unique_ptr<TDACQuery> query = db->OpenQuery(QStringLiteral(
        "SELECT FIRST 1 STOFID FROM MEETWAARDE GROUP BY STOFID ORDER BY COUNT(*) DESC, STOFID"));
    // The substance with the most rows in MEETWAARDE, the lowest STOFID on a tie.
    const int64_t stofID = query->ValInt64(0);
    query->Close();
    // Meetlocaties left the all-wells entry selected; without this it would stay in the selection
    // beside the substance.
    store.ClearSelections();
    store.AddSelectionStof(stofID);
    store.SetPutTypeSelection(0);
    store.SetSelectionPeriode(2010, 2024);
    store.ApplySelection();

    // Declared outside the lambda because the map of the last run is used further on: its plotted
    // series supply the points for the painter and scaling figures. Each new map replaces and
    // destroys the one before.
    std::unique_ptr<TMapChartView> view;
    const auto freshMap = [&] {
        view = NewMap();
        ResetChart(*view, aLayers, &wells);
        // Renders the background and the wells once before the clock starts, so that the timed
        // grab does not carry the first drawing of a new map.
        view->grab();
    };
    const double plot = MedianSeconds(freshMap, [&] {
        PlotSelection(*view->chart(), store, Texts);
        view->grab();
    });

    // The same squares filled by a bare painter into an image of the map's size, at the same positions.
    QScatterSeries* unselected = nullptr;
    QScatterSeries* selected = nullptr;
    for (QAbstractSeries* series : view->chart()->series()) {
        if (series->objectName() == Texts.PutUnselected)
            unselected = qobject_cast<QScatterSeries*>(series);
        if (series->objectName() == Texts.PutSelected)
            selected = qobject_cast<QScatterSeries*>(series);
    }
    if (!unselected || !selected)
        throw Exception(QStringLiteral("map benchmark: the value series are missing"));
    // squares holds pixel positions with marker sizes for the bare painter, and all holds the same
    // points in map coordinates for the scaling figure. Both must be collected before fill, which
    // overwrites the two series.
    std::vector<std::pair<QPointF, int>> squares;
    std::vector<QPointF> all;
    for (QScatterSeries* series : {unselected, selected})
        for (const QPointF& point : SeriesPoints(*series)) {
            squares.emplace_back(PointLayerOf(*series)->PositionOf(point),
                                 static_cast<int>(series->markerSize()));
            all.push_back(point);
        }
    const size_t points = squares.size();
    QImage image(MapSize, QImage::Format_ARGB32_Premultiplied);
    const double painter =
        MedianSeconds([&] { image.fill(Qt::white); },
                      [&] {
                          // The painter lives inside the action, so it has finished with the image
                          // before the next run fills it white.
                          QPainter p(&image);
                          // The size is an int, so its half is rounded down: a square of 7 at x =
                          // 100 starts at 97 and ends at 104.
                          for (const auto& [at, size] : squares)
                              p.fillRect(QRectF(at.x() - size / 2, at.y() - size / 2, size, size), Qt::black);
                      });

    // All points of the value series against the first half of them, on the same map.
    const std::vector<QPointF> half(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(all.size() / 2));
    // Puts the given points in one series and empties the other, so that exactly aPoints are drawn
    // as value points over the unchanged background and wells.
    const auto fill = [&](const std::vector<QPointF>& aPoints) {
        return MedianSeconds([] {},
                             [&] {
                                 SetSeriesPoints(*unselected, aPoints);
                                 SetSeriesPoints(*selected, {});
                                 view->grab();
                             });
    };
    // Twice the points should take at most about twice the time: cost that is linear in the points
    // gives a ratio near 2, the fixed cost of the background pulls it towards 1, and quadratic
    // cost pushes it towards 4.
    const double allTime = fill(all);
    const double halfTime = fill(half);

    std::printf("map: %lld values, %zu points of substance %lld\n", static_cast<long long>(values), points,
                static_cast<long long>(stofID));
    PrintFigure(QStringLiteral("plot_selection_ms"), plot * 1000);
    PrintFigure(QStringLiteral("plot_selection_vs_painter_ratio"), plot / painter);
    PrintFigure(QStringLiteral("plot_scaling_ratio"), allTime / halfTime);
}

void WellFigures(const TLayers& aLayers) {
    const QString path = Demo(QStringLiteral("demo_wells_%1.fdb").arg(kLayerWells),
                              {QStringLiteral("--values"), QStringLiteral("20000"), QStringLiteral("--wells"),
                               QString::number(kLayerWells)});
    const std::unique_ptr<TDACDatabase> db = Connect(path);
    TDACAnalysisDataSource source(db.get());
    TMeetWaardenCached store(&source);
    const TAXY_RD_Points wells = Meetlocaties(store);

    std::unique_ptr<TMapChartView> view = NewMap();
    ResetChart(*view, aLayers, nullptr);
    view->grab();
    // The reset is not grabbed, so the timed grab draws the background lines again along with the
    // wells. The extent was fitted to the background alone and is not fitted again for the wells.
    const double layer = MedianSeconds([&] { ResetChart(*view, aLayers, nullptr); },
                                       [&] {
                                           DrawPointSeries(*view->chart(), wells, QColor(0xFB, 0xC3, 0xC3), 1,
                                                           QStringLiteral("Meetlocaties"), true);
                                           view->grab();
                                       });
    std::printf("map: %zu well locations\n", wells.front().size());
    PrintFigure(QStringLiteral("wells_layer_ms"), layer * 1000);

    // From the click to the filled window, for wells spread over the list.
    CreateRecordSetDefinitions(db->DBType());
    // The record set definitions and the languages stay in place for all runs and are released
    // afterwards in reverse order, so their set-up is not part of the window's time.
    TLanguagesManager::CreateSingleton(QStringLiteral("FreaticaBench"),
                                       QStringLiteral(FREATICA_MAP_DIR "/../Freatica_Languages.txt"));
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        // Multiplying before dividing spreads the picks: with 10000 wells the runs take indexes 0,
        // 2000, 4000, 6000 and 8000. The well is passed by its coordinates, as a click on the map
        // would give them.
        const TXY_RD_Point& well = wells.front()[wells.front().size() * static_cast<size_t>(run) / kRuns];
        times.push_back(TimeSeconds([&] { CreatePutInfo(well.X_RD, well.Y_RD, db.get()); }));
    }
    TLanguagesManager::DestroySingleton();
    DestroyRecordSetDefinitions();
    PrintFigure(QStringLiteral("put_info_ms"), Median(times) * 1000);
}

} // namespace

// The start-up map of the largest demo: the wells read once with the main window's statement and
// drawn over the background layers in one pass, against the bare engine loop reading the same
// statement, in paired rounds.
void StartupFigures(const TLayers& aLayers) {
    const QString path = DemoDatabaseOf(BenchDemoValues("FREATICA_BENCH_DEMO_VALUES"));
    // Wells without a TYPEBRON count as type 0 here. This text serves only the bare read, so it
    // has to stay in step with what QueryMeetlocaties reads for type 0, or the ratio compares
    // different work.
    const QString sql = QStringLiteral("SELECT PUTID,X_RD,Y_RD FROM PUT WHERE COALESCE(TYPEBRON,0)=0");
    std::unique_ptr<TMapChartView> view = NewMap();
    std::vector<double> ratios;
    std::vector<double> startups;
    std::vector<double> queries;
    std::vector<double> reads;
    size_t wells = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double read = FloorFetch(path, {sql}).Seconds;
        // A new connection for each run, opened before the clock starts, so connecting is not part
        // of the start-up time.
        const std::unique_ptr<TDACDatabase> db = Connect(path);
        double query = 0;
        const double startup = TimeSeconds([&] {
            int32_t count = 0;
            TAXY_RD_Points meetlocaties;
            // This timing is nested in the start-up timing: a start-up of 30 ms with a query of 12
            // ms leaves 18 ms for drawing.
            query = TimeSeconds([&] { meetlocaties.push_back(QueryMeetlocaties(*db, 0, count)); });
            ResetChart(*view, aLayers, &meetlocaties);
            view->grab();
            wells = meetlocaties.front().size();
        });
        startups.push_back(startup);
        queries.push_back(query);
        reads.push_back(read);
        // Divides by the read of the same round, so that a slow spell of the machine weighs on
        // both sides of the ratio.
        ratios.push_back(startup / read);
    }
    std::printf("map: start-up with %zu well locations\n", wells);
    // Where the time goes: the read of the wells through the program's query layer, the rest drawing.
    PrintFigure(QStringLiteral("startup_map_wells_query_ms"), Median(queries) * 1000);
    PrintFigure(QStringLiteral("startup_map_wells_read_ms"), Median(reads) * 1000);
    PrintFigure(QStringLiteral("startup_map_ms"), Median(startups) * 1000);
    PrintFigure(QStringLiteral("startup_map_vs_wells_read_ratio"), MedianRatio(ratios));
}

// The layers are passed on as const, so the three jobs share them without depending on each
// other's order.
void RunMapBenchmark() {
    const TLayers layers = ReadLayers();
    StartupFigures(layers);
    WellFigures(layers);
    SelectionFigures(layers);
}
