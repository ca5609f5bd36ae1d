#pragma once

#include "TAnalysisForm.h"
#include "TTrendScreenPresenter.h"
#include "XY_RD_Points.h"

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QTableView;
class QTableWidget;
class TTrendScreenTubesModel;
class TAnalysisDataSource;
class TMapChartView;
class TTrendScreenPreparation;

// The trend screen of the chosen networks for the chosen substance: a sortable grid of every tube's
// test on its yearly values and its verdict, the tubes per verdict in each network, and a map of the
// wells in the colour of their most severe verdict (hollow for insufficient data). A double click on a
// tube's row opens the time series of its well. The tubes' grid makes only the cells it shows. Besides the
// frame's picture, File exports the grid as CSV and the whole screen as a workbook.
class TfrmTrendScreen : public TAnalysisForm, private ITrendScreenView {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmTrendScreen";

    explicit TfrmTrendScreen(QWidget* aParent = nullptr);
    ~TfrmTrendScreen() override;

    // The source is borrowed for the window's lifetime; the selection (SetMeetWaarden) is given first.
    void SetScreen(TAnalysisDataSource* aSource, const TTrendScreenCriteria& aCriteria);
    // The screen the main window prepares after a load (borrowed; may be null): the window waits for it
    // rather than screen a second time.
    void SetPreparation(TTrendScreenPreparation* aPreparation) { FPreparation = aPreparation; }
    void SetBoundaries(const TAXY_RD_Points& aBoundaries, const TAXY_RD_Points& aRivers,
                       const TAXY_RD_Points& aSchaalstok);
    // What a double click on a row does with its well (by default: its time-series window).
    void SetOpenPut(std::function<void(int64_t)> aOpenPut) { FOpenPut = std::move(aOpenPut); }

    QTableView* grdTubes() const { return FgrdTubes; }
    QTableWidget* grdNetworks() const { return FgrdNetworks; }
    QLabel* lblMelding() const { return FlblMelding; }
    TMapChartView* MapView() const { return FMap; }
    QAction* actExportCsv() const { return FactExportCsv; }
    QAction* actExportWorkbook() const { return FactExportWorkbook; }
    const TTrendScreenPresenter& Presenter() const { return FPresenter; }

    void actExportCsvExecute();
    void actExportWorkbookExecute();
    // The well of a row of the grid as it is sorted now.
    int64_t PutIDOfRow(int aRow) const;

protected:
    void FillContent() override;
    void RetranslateContent() override;
    void PrepareCapture(bool aCapturing) override;

private:
    void ShowTubes() override;
    void ShowNetworks(const TScreenTable& aNetworks) override;
    void ShowMap(const TVerdictPoints& aPoints) override;
    void ShowMessage(const QString& aText) override;

    TTrendScreenPresenter FPresenter{*this};
    TAnalysisDataSource* FSource = nullptr;
    TTrendScreenPreparation* FPreparation = nullptr;
    TTrendScreenCriteria FCriteria;
    TAXY_RD_Points FBoundaries;
    TAXY_RD_Points FRivers;
    TAXY_RD_Points FSchaalstok;
    std::function<void(int64_t)> FOpenPut;
    bool FFilled = false;

    QLabel* FlblMelding = nullptr;
    QTableView* FgrdTubes = nullptr;
    TTrendScreenTubesModel* FTubes = nullptr;
    QTableWidget* FgrdNetworks = nullptr;
    TMapChartView* FMap = nullptr;
    QAction* FactExportCsv = nullptr;
    QAction* FactExportWorkbook = nullptr;
};
