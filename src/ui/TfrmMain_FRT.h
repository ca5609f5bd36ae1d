#pragma once

#include "ControlAccess.h"
#include "MainRunServices.h"
#include "MissingValues.h"
#include "TDACDatabaseConnection.h"
#include "TMainConnectionPresenter.h"
#include "TMainPresenter.h"
#include "XY_RD_Points.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class TfrmMain_FRT;
}
class QAbstractSeries;
class QComboBox;
class QLineEdit;
class QTreeWidgetItem;
class TDACDatabase;
class TMainMap;
class TMainSelectionPanel;
class TMainWindowResizer;
class TfrmSplash;

// The main window: the selection panel, the map and the action panel, and the state of one run. Its
// logic lives in TMainPresenter and its connection flow in TMainConnectionPresenter; the window shows
// what the presenters decide and forwards the events.
class TfrmMain_FRT : public QMainWindow, private TMainView, private TMainConnectionView {
    Q_OBJECT

public:
    static constexpr const char* ClassName = "TfrmMain_FRT";

    // aProgramFolder holds the files read beside the program (the map layers); empty means the
    // folder of the running program.
    explicit TfrmMain_FRT(const QString& aProgramFolder = QString(), QWidget* aParent = nullptr);
    ~TfrmMain_FRT() override;

    bool CanStart() const { return FCanStart; }
    bool FormActivated() const { return FFormActivated; }
    bool StateQuerying() const { return FPresenter->StateQuerying(); }
    // The open database, or nullptr before one was opened.
    TDACDatabase* DB() const;
    bool DBConnected() const;
    TMainPresenter& Presenter() const { return *FPresenter; }

    // Shows the substance chooser modally; true with the chosen ID when it ended with OK. Tests put
    // their own chooser in its place.
    using TStofKiezerRunner = std::function<bool(TDACDatabase*, std::optional<int64_t>, int64_t&)>;
    void SetStofKiezerRunner(TStofKiezerRunner aRunner) { FStofKiezerRunner = std::move(aRunner); }

    // Runs a connection command and, when it was carried out, makes the per-database singletons of
    // the file now open. False when the user cancelled. A failure raises.
    bool OpenDatabase(TDBConnectionMode aMode);

    void UpdateControlsAccess();
    void SetCaptionSuffix(const QString& aSuffix) override;
    void ResetChart(bool aWithMeetlocaties);
    void UpdateStatusBar();
    void ShowLanguageFlag();
    // Restores a minimised window and brings it to the front (a second start asked for it).
    void BringToFront();
    // A database file named on the command line: the first activation opens it in place of the last
    // used file. Later, OpenDatabaseFile opens one as "Open other" does, with its checks and messages.
    void SetStartDatabaseFile(const QString& aPath) { FStartDatabaseFile = aPath; }
    void OpenDatabaseFile(const QString& aPath);

    const TAXY_RD_Points& Meetlocaties() const;

    // The layer colours and point sizes of the map.
    static const QColor BoundariesColour;
    static const QColor RiversColour;
    static const QColor SchaalstokColour;
    static const QColor MeetlocatieColour;
    static const QColor PutUnselectedColour;
    static const QColor PutSelectedColour;

Q_SIGNALS:
    // The first activation has run to its end (also when it stopped on a failure).
    void FirstActivationDone();
    // A well location or value point was clicked; the well information opens for this position.
    void MeetlocatieClicked(int32_t aX_RD, int32_t aY_RD);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
    void showEvent(QShowEvent* aEvent) override;
    void changeEvent(QEvent* aEvent) override;
    void resizeEvent(QResizeEvent* aEvent) override;
    void closeEvent(QCloseEvent* aEvent) override;

private:
    void FormCreate();
    void InitialiseState();
    void FormActivate();
    void FormDestroy();
    void CloseSplash();
    void PositionLegendAndFoot(double aScale);
    void ChartClickSeries(QAbstractSeries* aSeries, const QPointF& aPoint);
    void ChartZoom();
    void ChartUndoZoom();
    void ChartResize();
    void HandleMaximised();
    void ConstrainUserResize(const QSize& aOldSize, const QSize& aNewSize);
    void ShowException(const std::exception& aException) const;
    // Runs a handler; a failure is shown in a box and goes no further.
    void Guarded(const std::function<void()>& aHandler);
    void ConnectHandlers();
    void ApplyTranslatedTexts();

    // Handlers of the selection panel and the commands.
    void edtStofClick();
    void btnOpenStofKiezerClick();
    void cbxBeginJaarChange();
    void cbxEindJaarChange();
    void cbxTypeMeetlocatieChange();
    void edtFilterDiepteBovenMMinChange();
    void edtFilterDiepteBovenMMinExit();
    void edtFilterDiepteOnderMMaxChange();
    void edtFilterDiepteOnderMMaxExit();
    void tvMeetnetClick(QTreeWidgetItem* aItem);
    void btnResetSelectionsClick();
    void ActionBoxChange(TActionBox aBox);
    void ActionBoxCloseUp(TActionBox aBox);
    void cbxLandUseCouplingChange();
    void actFileOpenDBExecute();
    void actFileCloseDBExecute();
    void actFileConnectServerExecute();
    void actManualExecute();
    void actWebsiteExecute();
    void actStoffenlijstExecute();
    void actDisclaimerExecute();
    void actAboutExecute();
    void pnlTaalClick();
    void FillActionBoxStates();
    QComboBox* ActionBox(TActionBox aBox) const;

    // TMainView
    void ApplyControlStates(const TMainControlStates& aStates) override;
    void SetStofEdit(const QString& aText) override;
    QString StofEditText() const override;
    void FillJaarBox(TJaarBox aBox, const QStringList& aItems, int aCurrentIndex, int aVisibleLines) override;
    void SetFilterDiepteText(TDepthEdit aEdit, const QString& aText) override;
    QString FilterDiepteText(TDepthEdit aEdit) const override;
    void SetFilterDiepteError(TDepthEdit aEdit, bool aError) override;
    int TypeMeetlocatieIndex() const override;
    void SetTypeMeetlocatieIndex(int aIndex) override;
    void ShowMeetnetTree(const TMeetnetTree& aTree, bool aRebuild) override;
    void PlotSelection() override;
    void Repaint() override;
    bool RunStofKiezer(std::optional<int64_t> aCurrentID, int64_t& aChosenID) override;
    QString ReferentieWaardeText() const override;
    QString ReferentieNaam() const override;
    void FocusReferentieWaarde() override;
    QString ActionItemText(TActionBox aBox, int aIndex) const override;
    void ResetActionBox(TActionBox aBox) override;
    void FocusChart() override;
    void CompleteActionArgs(TMainActionArgs& aArgs) override;
    void BusyEnded() override;

    // TMainConnectionView
    void ShowDatabaseClosed() override;
    void ShowDatabaseOpened() override;
    bool AskServerLogin(std::optional<TServerEntry>& aEntry, QString& aPassword) override;

    std::unique_ptr<Ui::TfrmMain_FRT> ui;

    double FFormScaleFactor = 1.0;
    bool FFormResized = false;
    bool FCanStart = false;
    QString FStartDatabaseFile;
    bool FFormActivated = false;
    TfrmSplash* FfrmSplash = nullptr;
    int32_t FSampleSitesSelectedCount = MissingInteger;
    int32_t FSampleSitesTotalCount = MissingInteger;
    QString FCaptionBasic;

    QString FProgramFolder;
    TMainRunServices FRunServices;
    bool FActivationPending = false;
    // Created before the form's handlers can run; forwards of the handlers go to it.
    std::unique_ptr<TMainPresenter> FPresenter;
    std::unique_ptr<TMainConnectionPresenter> FConnection;
    TStofKiezerRunner FStofKiezerRunner;
    std::unique_ptr<TMainSelectionPanel> FPanel;
    std::unique_ptr<TMainWindowResizer> FResizer;
    std::unique_ptr<TMainMap> FMap;
    // Closing waits until running work has ended.
    bool FCloseRequested = false;
};
