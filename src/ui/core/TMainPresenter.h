#pragma once

#include "ControlAccessState.h"
#include "MissingValues.h"
#include "TInt64List.h"
#include "TMainActionArgs.h"
#include "TMeetnetTree.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TAnalysisDataSource;
class TDACDatabase;
class TMeetWaardenCached;
class TTrendScreenPreparation;

enum class TJaarBox { jbBeginJaar, jbEindJaar };
enum class TDepthEdit { deBovenMMin, deOnderMMax };

// The access states of the main window's controls for one working state.
struct TMainControlStates {
    bool CloseDBEnabled = false;
    // Period, type, networks, reset, reference value and name, and the action boxes but registration.
    TControlAccess Selection = TControlAccess::caReadOnly;
    TControlAccess DepthEdits = TControlAccess::caReadOnly;
    TControlAccess Registration = TControlAccess::caReadOnly;
    // The menu bar and the language panel.
    bool MenuEnabled = true;
};

// What the main window's logic asks of its widgets.
class TMainView {
public:
    virtual ~TMainView() = default;

    virtual void ApplyControlStates(const TMainControlStates& aStates) = 0;
    // The substance edit's text and hint; an empty text has no hint.
    virtual void SetStofEdit(const QString& aText) = 0;
    virtual QString StofEditText() const = 0;
    // Replaces the items of a year box without running its change handler; aCurrentIndex -1 selects none.
    virtual void FillJaarBox(TJaarBox aBox, const QStringList& aItems, int aCurrentIndex,
                             int aVisibleLines) = 0;
    // Sets the text of a depth edit; like typed text it runs the change handling.
    virtual void SetFilterDiepteText(TDepthEdit aEdit, const QString& aText) = 0;
    virtual QString FilterDiepteText(TDepthEdit aEdit) const = 0;
    virtual void SetFilterDiepteError(TDepthEdit aEdit, bool aError) = 0;
    virtual int TypeMeetlocatieIndex() const = 0;
    // Selects an item of the type box without running its change handler.
    virtual void SetTypeMeetlocatieIndex(int aIndex) = 0;
    // aRebuild: the nodes changed; otherwise only their check states did.
    virtual void ShowMeetnetTree(const TMeetnetTree& aTree, bool aRebuild) = 0;
    // Redraws the selected values on the map and the counts below it.
    virtual void PlotSelection() = 0;
    virtual void Repaint() = 0;
    // Shows the substance chooser; true with aChosenID when it ended with OK.
    virtual bool RunStofKiezer(std::optional<int64_t> aCurrentID, int64_t& aChosenID) = 0;
    virtual QString ReferentieWaardeText() const = 0;
    virtual QString ReferentieNaam() const = 0;
    virtual void FocusReferentieWaarde() = 0;
    virtual QString ActionItemText(TActionBox aBox, int aIndex) const = 0;
    // Puts an action box back on item 0 without running its change handler.
    virtual void ResetActionBox(TActionBox aBox) = 0;
    virtual void FocusChart() = 0;
    // Adds what only the window has: the parent widget and the map layers.
    virtual void CompleteActionArgs(TMainActionArgs& aArgs) = 0;
    // The busy state ended (a close request may wait for this).
    virtual void BusyEnded() {}
};

// The logic of the main window: the working state, the measurement store, the selection panel and the
// command boxes. It talks to its widgets through TMainView only.
class TMainPresenter {
public:
    // Messages and texts belong to the main window.
    static constexpr const char* ClassName = "TfrmMain_FRT";
    // The year boxes show at most this many lines when first filled.
    static constexpr int MaxJaarLines = 40;

    using TActionFinder = std::function<TMainAction(TActionBox, int)>;
    using TStofText = std::function<QString(int64_t)>;

    explicit TMainPresenter(TMainView& aView);
    ~TMainPresenter();
    TMainPresenter(const TMainPresenter&) = delete;
    TMainPresenter& operator=(const TMainPresenter&) = delete;

    // --- working state
    bool StateQuerying() const { return FStateQuerying; }
    void SetStateQuerying(bool aValue);
    // Busy for the guard's lifetime.
    class TBusy;
    void UpdateControlsAccess();
    TMainControlStates ControlStates() const;
    void SetActionFinder(TActionFinder aFinder) { FActionFinder = std::move(aFinder); }
    // The remark of a substance in the current language; by default from the cached substances.
    void SetStofOpmerkingSource(TStofText aSource) { FStofOpmerking = std::move(aSource); }

    // --- database
    // Takes a newly opened connection (or none) and creates the store on it.
    void SetDatabase(TDACDatabase* aDB);
    // For tests: the store on a data source without a connection (not owned).
    void SetDataSource(TAnalysisDataSource* aDataSource);
    TDACDatabase* DB() const { return FDB; }
    bool DBConnected() const;
    TMeetWaardenCached* MeetWaardenCached() const { return FMeetWaardenCached.get(); }
    // The trend screen of the selection, made ready in the background after each load (see there).
    TTrendScreenPreparation& TrendScreenPreparation() const { return *FTrendScreen; }
    // Empties every criterion, the substance and the network tree (another file opened, or closed).
    void ClearSelectionState();

    // --- selection panel
    void KiesStof();
    void ApplyUserSelection();
    void UpdateStofEdit();
    // After a language switch: the substance names and the readable network criterion the analysis
    // windows and the export show are made again in the new language.
    void LanguageChanged();
    void FillJaarCombos();
    void FillFilterDiepteEdits();
    int32_t SelectedPutType() const;
    void FillMeetnetTree();
    void SetMeetnetTree(TMeetnetTree aTree);
    const TMeetnetTree& MeetnetTree() const { return FMeetnetTree; }
    void CollectMeetnetIDUserList();
    QString MeetnetSelectionText() const;
    void ShowStofOpmerkingen();

    void edtStofClick() { KiesStof(); }
    void btnOpenStofKiezerClick() { KiesStof(); }
    void cbxBeginJaarChange(const QString& aText);
    void cbxEindJaarChange(const QString& aText);
    void cbxTypeMeetlocatieChange();
    void FilterDiepteChange(TDepthEdit aEdit, const QString& aText);
    void FilterDiepteExit(TDepthEdit aEdit);
    void tvMeetnetClick(int aNode);
    void btnResetSelectionsClick();

    // True with aValue when aText is a valid value of the depth edit.
    bool FilterDiepteValid(TDepthEdit aEdit, const QString& aText, double& aValue) const;

    // --- commands
    double GetReferentieWaarde();
    // A change of an action box acts at once unless its list is dropped down.
    void ActionBoxChange(TActionBox aBox, int aIndex, bool aDroppedDown);
    void ActionBoxCloseUp(TActionBox aBox, int aIndex);
    // Runs an item of the Analysis menu on the selection, with the checks of the action boxes.
    void RunMenuAction(const TMainAction& aAction);
    // Whether item aIndex of a box has an action (the others are disabled).
    bool ActionExists(TActionBox aBox, int aIndex) const;

    // --- state, read by the window and the tests
    const std::vector<int64_t>& StofIDUser() const { return FStofIDUser; }
    int32_t BeginJaarMonsters() const { return FBeginJaarMonsters; }
    int32_t EindJaarMonsters() const { return FEindJaarMonsters; }
    int32_t BeginJaarMonstersUser() const { return FBeginJaarMonstersUser; }
    int32_t EindJaarMonstersUser() const { return FEindJaarMonstersUser; }
    double FilterDiepteBovenMMin() const { return FFilterDiepteBovenMMin; }
    double FilterDiepteOnderMMax() const { return FFilterDiepteOnderMMax; }
    double FilterDiepteBovenMMinUser() const { return FFilterDiepteBovenMMinUser; }
    double FilterDiepteOnderMMaxUser() const { return FFilterDiepteOnderMMaxUser; }
    const TInt64List& MeetnetIDUserList() const { return FMeetnetIDUserList; }
    int32_t ActionIndexOld(TActionBox aBox) const;
    // Whether the user's depth range narrows the data range (a depth criterion is applied).
    bool HasDepthCriterion() const;

private:
    void LoadDataRanges();
    void SelectStoredCriteria(bool aWithUserCriteria);
    int32_t& IndexOld(TActionBox aBox);
    TMainActionArgs MakeActionArgs(TActionBox aBox, int aIndex);
    // Whether the selection holds results; else says so.
    bool HasSelectedResults() const;
    TAnalysisDataSource* DataSource() const;
    // Once the map shows a new selection: its trend screen is prepared.
    void PrepareTrendScreen();

    TMainView& FView;
    TDACDatabase* FDB = nullptr;
    std::unique_ptr<TAnalysisDataSource> FOwnedDataSource;
    TAnalysisDataSource* FDataSource = nullptr;
    std::unique_ptr<TMeetWaardenCached> FMeetWaardenCached;
    // After the store: it goes first, as it reads the store's records.
    std::unique_ptr<TTrendScreenPreparation> FTrendScreen;
    int32_t FBeginJaarMonsters = MissingInteger;
    int32_t FEindJaarMonsters = MissingInteger;
    double FFilterDiepteBovenMMin = MissingDouble;
    double FFilterDiepteOnderMMax = MissingDouble;
    std::vector<int64_t> FStofIDUser;
    int32_t FBeginJaarMonstersUser = MissingInteger;
    int32_t FEindJaarMonstersUser = MissingInteger;
    double FFilterDiepteBovenMMinUser = MissingDouble;
    double FFilterDiepteOnderMMaxUser = MissingDouble;
    TInt64List FMeetnetIDUserList;
    TMeetnetTree FMeetnetTree;
    bool FStateQuerying = true;
    int32_t FcbxDescriptiveStatisticsIndexOld = 0;
    int32_t FcbxSpatialDistributionIndexOld = 0;
    int32_t FcbxTemporalDistributionIndexOld = 0;
    int32_t FcbxRegistrationIndexOld = 0;
    int32_t FcbxExportIndexOld = 0;
    TActionFinder FActionFinder;
    TStofText FStofOpmerking;
};

// Keeps the presenter busy (selection and commands read-only) for its lifetime, on every path.
class TMainPresenter::TBusy {
public:
    explicit TBusy(TMainPresenter& aPresenter);
    ~TBusy();
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    TMainPresenter& FPresenter;
    bool FWasBusy;
};

// Parses a number as the program writes them ("." as decimal separator, no thousands separators).
bool TryParseProgramNumber(const QString& aText, double& aValue);
