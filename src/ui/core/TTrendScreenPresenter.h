#pragma once

#include "TTrendScreen.h"
#include "TTrendScreenSource.h"
#include "TrendScreenTable.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <vector>

class TAnalysisDataSource;
class TMeetWaardenCached;

// What the map of the screen draws: the wells in RD coordinates, one set per verdict, each well in the
// set of the most severe verdict of its tubes.
using TVerdictPoints = std::array<std::vector<QPointF>, cTrendVerdictCount>;

class ITrendScreenView {
public:
    virtual ~ITrendScreenView() = default;
    // The tubes of the presenter's result, which the view reads a cell at a time (TubeCell): thousands of
    // tubes would cost more to write out whole than the window takes to open.
    virtual void ShowTubes() = 0;
    virtual void ShowNetworks(const TScreenTable& aNetworks) = 0;
    virtual void ShowMap(const TVerdictPoints& aPoints) = 0;
    // The criteria line, with why the screen is empty where it is.
    virtual void ShowMessage(const QString& aText) = 0;
};

// What the screen is run on: the main window's substance, networks, last year and reference value.
struct TTrendScreenCriteria {
    int64_t StofID = 0;
    QString StofName;
    std::vector<int64_t> MeetnetIDs; // empty: every network
    int32_t LastYear = 0;            // 0: the latest year with a result
    double Reference = 0;

    bool operator==(const TTrendScreenCriteria&) const = default;
};

// The trend screen window without widgets: runs the screen once and hands the view its grids, its map
// and its message; exports the whole screen as a workbook.
class TTrendScreenPresenter {
public:
    explicit TTrendScreenPresenter(ITrendScreenView& aView) : FView(aView) {}
    ~TTrendScreenPresenter();
    TTrendScreenPresenter(const TTrendScreenPresenter&) = delete;
    TTrendScreenPresenter& operator=(const TTrendScreenPresenter&) = delete;

    // Starts the screen of aStore's records on a thread of its own when the store keeps what it starts
    // from (after the main window's preparation or an earlier screen), so that it runs while the window
    // is shown; a Fill of the same store, entry and criteria then takes what it made. Nothing on a store
    // without results or one that keeps no screen of its entry: Fill then screens by itself. On the
    // store's thread; the store must outlive the presenter or its Fill.
    void FillAhead(const TMeetWaardenCached& aStore, const TTrendScreenCriteria& aCriteria);

    // The screen of the records aStore holds of the criteria's substance; aSource gives the wells' codes
    // and the networks' names.
    void Fill(const TMeetWaardenCached& aStore, TAnalysisDataSource& aSource,
              const TTrendScreenCriteria& aCriteria);
    // The texts again in the current language, from the figures already computed.
    void Show();

    const TScreenInput& Input() const { return *FInput; }
    const TTrendScreenResult& Result() const { return FResult; }
    QString Criteria() const;
    // The grid of the tubes in the current language, in the screen's order (by well and tube).
    int TubeRows() const { return static_cast<int>(FResult.Rows.size()); }
    static QStringList TubeHeaders() { return TrendScreenTubesHeaders(); }
    TScreenCell TubeCell(int aRow, int aColumn) const;
    int64_t PutIDOfTube(int aRow) const;
    // Raises Exception when the file cannot be written; an older file stays as it was.
    void WriteWorkbook(const QString& aFileName) const;

    // The map's sets of a computed screen.
    static TVerdictPoints MapPoints(const TScreenInput& aInput, const TTrendScreenResult& aResult);

private:
    // What FillAhead made.
    struct TAhead {
        const TMeetWaardenCached* Store = nullptr;
        int32_t Entry = -1;
        TTrendScreenCriteria Criteria;
        std::optional<TStoreScreen> Screen; // none when it needs what the store does not keep
    };

    ITrendScreenView& FView;
    TTrendScreenCriteria FCriteria;
    // Shared with what the store keeps of the screen.
    std::shared_ptr<const TScreenInput> FInput = std::make_shared<TScreenInput>();
    TTrendScreenResult FResult;
    // Written on the side lane until FAheadDone is ready.
    TAhead FAhead;
    std::future<void> FAheadDone;
};
