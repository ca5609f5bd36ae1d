#pragma once

#include "../BenchSupport.h"
#include "TAnalysisForm.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TMeetWaardenCached.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>

// The largest substance of the benchmark's demo database, selected for wells as the main window selects
// it: the whole period and every network.
struct TLargestSubstanceSelection {
    TLargestSubstanceSelection();
    std::unique_ptr<TDACDatabase> DB;
    std::unique_ptr<TDACAnalysisDataSource> Source;
    std::unique_ptr<TMeetWaardenCached> Store;
};

// Seconds from showing the window to its content, offscreen.
template <class TForm> double OpenSeconds(const TMeetWaardenCached& aStore) {
    TForm form;
    form.TAnalysisForm::SetMeetWaarden(&aStore);
    form.SetReferentie(0.1, QStringLiteral("Norm"));
    bool ready = false;
    QObject::connect(&form, &TAnalysisForm::ContentReady, [&] { ready = true; });
    QElapsedTimer timer;
    timer.start();
    form.show();
    while (!ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    form.close();
    QCoreApplication::processEvents();
    return seconds;
}

template <class TForm> void PrintOpen(const char* aName, TMeetWaardenCached& aStore) {
    const int32_t beginJaar = aStore.MonsterJaarMin();
    const int32_t eindJaar = aStore.MonsterJaarMax();
    // The whole substance, or a period without samples.
    const auto select = [&](bool aNothing) {
        aStore.SetSelectionPeriode(aNothing ? 1800 : beginJaar, aNothing ? 1800 : eindJaar);
        aStore.ApplySelection();
    };
    double full = 1e300;
    double empty = 1e300;
    for (int round = 0; round < 3; ++round) {
        select(false);
        full = std::min(full, OpenSeconds<TForm>(aStore));
        select(true);
        empty = std::min(empty, OpenSeconds<TForm>(aStore));
    }
    PrintFigure(QStringLiteral("%1_open_ms").arg(QLatin1String(aName)), full * 1000.0);
    PrintFigure(QStringLiteral("%1_open_vs_empty_ratio").arg(QLatin1String(aName)), full / empty);
    select(false);
}
