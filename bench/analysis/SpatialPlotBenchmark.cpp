/*
 * Times the four map windows with their wells, from the list of wells through the classes to the
 * painted window. The list is set against one ApplySelection and the classes against building the
 * list, so each step is judged by the one before it. Opening is set against the same window with
 * only its background, made with a second store whose selection is empty. Without a widget
 * application the run stops after the computed figures.
 */
#include "../BenchSupport.h"

#include "Exception.h"
#include "SpatialPlotClasses.h"
#include "TAnalysisForm.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TDACQuery.h"
#include "TMapLayerReader.h"
#include "TMeetWaardenCached.h"
#include "TPuttenList.h"
#include "TfrmPlotFilters.h"
#include "TfrmPlotPutMaxMeetwaarde.h"
#include "TfrmPlotPutMeetresultaten.h"
#include "TfrmPlotPutMeetwaarden.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Every filter, count list and quartile the four windows compute.
void AllClasses(TPuttenList& aPutten) {
    using TClassesOf = std::function<std::vector<TSpatialPlotClass>()>;
    // Functions and not ready lists, so that the classes of a window are computed within the
    // measured time, after selectAll has reset the wells.
    const TClassesOf windows[] = {
        [] { return PlotFiltersClasses(); },
        [&] { return PlotPutMeetresultatenClasses(aPutten); },
        [&] { return PlotPutMeetwaardenClasses(aPutten); },
        [] { return PlotPutMaxMeetwaardeClasses(0.1, QStringLiteral("Norm")); },
    };
    for (const TClassesOf& classes : windows) {
        // Each window starts from the full list, so that classes applied for the previous one do
        // not carry over.
        aPutten.selectAll();
        for (const TSpatialPlotClass& c : classes())
            ApplySpatialPlotClass(aPutten, c);
    }
}

struct TLayers {
    TAXY_RD_Points Boundaries, Rivers, Schaalstok;
};

// Opens the window offscreen on aPutten and waits until its content is ready and painted.
template <class TForm>
double OpenSeconds(TMeetWaardenCached& aStore, TPuttenList& aPutten, const TLayers& aLayers) {
    // Covers the whole life of the window, as the form is made and destroyed inside the timed
    // function: construction, data, showing, painting and closing down.
    return TimeSeconds([&] {
        TForm form;
        form.SetMeetWaarden(&aStore);
        form.SetReferentie(0.1, QStringLiteral("Norm"));
        form.SetBoundaries(aLayers.Boundaries, aLayers.Rivers, aLayers.Schaalstok);
        form.SetPuttenList(&aPutten);
        bool ready = false;
        QObject::connect(&form, &TAnalysisForm::ContentReady, [&] { ready = true; });
        form.show();
        while (!ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Renders the window to an image, which forces a full paint even where no screen would ask
        // for one.
        form.grab();
    });
}

// The worst ratio of a window with its wells to the same window with the background only.
template <class TForm>
double WindowRatio(TMeetWaardenCached& aStore, TPuttenList& aWells, TPuttenList& aNone,
                   const TLayers& aLayers) {
    // The window with wells and the one without are opened in the same round, so a slow spell
    // tends to touch both. The median then drops a single bad round: 1.2, 1.3 and 4.0 give 1.3.
    std::vector<double> ratios;
    for (int i = 0; i < 3; ++i)
        ratios.push_back(OpenSeconds<TForm>(aStore, aWells, aLayers) /
                         OpenSeconds<TForm>(aStore, aNone, aLayers));
    return MedianRatio(ratios);
}

} // namespace

void RunSpatialWindowsBenchmark() {
    const TBenchLanguages languages;
    auto db = std::make_unique<TDACDatabase>();
    db->Connect(dtDBXFirebirdEmbedded, QString(),
                DemoDatabaseOf(BenchDemoValues("FREATICA_BENCH_DEMO_VALUES")), QStringLiteral("SYSDBA"),
                QStringLiteral("masterkey"), false, QString());
    int64_t stofID = 0;
    {
        std::unique_ptr<TDACQuery> query = db->OpenQuery(
            QStringLiteral("SELECT FIRST 1 STOFID FROM STOF ORDER BY AANTALMEETWAARDEN DESC, STOFID"));
        stofID = query->ValInt64(0);
    }
    TDACAnalysisDataSource source(db.get());
    TMeetWaardenCached store(&source);
    store.AddSelectionStof(stofID);
    store.SetPutTypeSelection(0);
    // Loads the substance before anything is timed, so that the rounds below measure selecting
    // alone.
    store.ApplySelection();

    const double apply = BestSeconds(5, [&] { store.ApplySelection(); });
    // Building only: freeing a list is not part of it.
    double list = 1e300;
    int32_t wells = 0;
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<TPuttenList> built;
        // The pointer is declared outside the timed function, so the list is freed only after the
        // time has been taken.
        list = std::min(list, TimeSeconds([&] { built = std::make_unique<TPuttenList>(&store); }));
        wells = built->Count();
    }
    PrintFigure("spatial_wells", wells);
    PrintFigure("spatial_selected_values", store.CountSelected());
    PrintFigure("spatial_apply_selection_ms", apply * 1e3);
    PrintFigure("spatial_puttenlist_ms", list * 1e3);
    PrintFigure("puttenlist_vs_apply_ratio", list / apply);

    // The first classes of a list also count what the list keeps of every well for the later ones.
    double first = 1e300;
    for (int i = 0; i < 5; ++i) {
        // A new list in each round, built outside the timed part, as only the first classes on a
        // list do the extra counting.
        TPuttenList fresh(&store);
        first = std::min(first, TimeSeconds([&] { AllClasses(fresh); }));
    }
    TPuttenList putten(&store);
    // The same list in all five rounds: the first one pays for the counting, and the minimum
    // leaves it out.
    const double classes = BestSeconds(5, [&] { AllClasses(putten); });
    PrintFigure("spatial_classes_ms", classes * 1e3);
    PrintFigure("spatial_classes_vs_puttenlist_ratio", classes / list);
    PrintFigure("spatial_first_classes_ms", first * 1e3);
    PrintFigure("spatial_first_classes_vs_puttenlist_ratio", first / list);

    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "spatial windows: no window system, figure left out\n");
        return;
    }
    // Read once and handed to the windows by reference. The files are looked for beside the
    // executable, whatever the current folder is.
    TLayers layers;
    const QDir bin(QCoreApplication::applicationDirPath());
    const TMapLayerReader reader(QStringLiteral("TfrmMain_FRT"));
    reader.ReadFileSeries(bin.filePath(QStringLiteral("Nederland_RD_freatica.txt")), layers.Boundaries, "%s");
    reader.ReadFileSeries(bin.filePath(QStringLiteral("Rivieren_RD_freatica.txt")), layers.Rivers, "%s");
    reader.ReadFileSeries(bin.filePath(QStringLiteral("Schaalstok_RD_freatica.txt")), layers.Schaalstok,
                          "%s");
    // The background alone: the same window on a wells list of an empty selection.
    TMeetWaardenCached empty(&source);
    // Same substance and put type as the full store, so that the period is the only difference
    // between the two selections.
    empty.AddSelectionStof(stofID);
    empty.SetPutTypeSelection(0);
    empty.SetSelectionPeriode(1800, 1800);
    empty.ApplySelection();
    TPuttenList none(&empty);
    // One figure for the four windows, the largest of their medians: 1.1, 1.4, 1.2 and 1.3 print
    // 1.400, so a single window that becomes slow is enough to raise it.
    const double worst = std::max({WindowRatio<TfrmPlotFilters>(store, putten, none, layers),
                                   WindowRatio<TfrmPlotPutMeetresultaten>(store, putten, none, layers),
                                   WindowRatio<TfrmPlotPutMeetwaarden>(store, putten, none, layers),
                                   WindowRatio<TfrmPlotPutMaxMeetwaarde>(store, putten, none, layers)});
    PrintFigure("spatial_window_open_vs_background_ratio", worst);
}
