/*
 * Turns the main window's events into criteria on the measurement store and pushes the result back
 * through the view. Choosing a substance or type first reads the data ranges, copies them into the
 * user's ranges and then selects; later changes of year, depth or network go through
 * ApplyUserSelection, which keeps those ranges as limits. Each new selection is plotted before its
 * trend screen is prepared. The busy flag blocks event handling during a load and, with the chosen
 * substance, the connection and the type, decides which controls are editable. Commands check for
 * selected results first, then hand a snapshot of the criteria to an action.
 */
#include "TMainPresenter.h"

#include "Exception.h"
#include "Format.h"
#include "MainGuards.h"
#include "PlatformServices.h"
#include "SpecialNumberFormatting.h"
#include "StofLookups.h"
#include "TDACAnalysisDataSource.h"
#include "TDACDatabase.h"
#include "TMeetWaardenCached.h"
#include "TTrendScreenPreparation.h"
#include "TdcsStof.h"
#include "UiTexts.h"

#include <QLocale>
#include <QScopeGuard>

#include <algorithm>

namespace {

QString Text(const QString& aKey, const QString& aDefault) {
    return LanguageText({QString::fromLatin1(TMainPresenter::ClassName), aKey}, aDefault);
}

// Gives no remark as long as the cached substances do not exist, so a presenter can run without
// them.
QString DefaultStofOpmerking(int64_t aStofID) {
    return TdcsStof::Created() ? StofOpmerking(aStofID) : QString();
}

} // namespace

// Leaves aValue untouched on failure, so a caller keeps what it had. " 1.5 " gives 1.5; an empty
// text and "1,5" are refused.
bool TryParseProgramNumber(const QString& aText, double& aValue) {
    const QString text = aText.trimmed();
    // The thousands separator is for showing numbers only; "0,1" is no number.
    if (text.isEmpty() || text.contains(QLatin1Char(',')))
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (ok)
        aValue = value;
    return ok;
}

// The earlier state is remembered before the flag is set, so guards can nest: an inner guard that
// found the presenter busy leaves it busy, and only the outermost one releases the controls.
TMainPresenter::TBusy::TBusy(TMainPresenter& aPresenter)
    : FPresenter(aPresenter), FWasBusy(aPresenter.FStateQuerying) {
    // Nothing reads the store or the database beside the busy work (a load, another file, an upgrade).
    FPresenter.FTrendScreen->Stop();
    FPresenter.SetStateQuerying(true);
}

// Restoring the state calls into the view, which may throw. An exception leaving a destructor
// would end the program, so it stops here.
TMainPresenter::TBusy::~TBusy() {
    try {
        FPresenter.SetStateQuerying(FWasBusy);
    } catch (...) {
        // The flag is back; the controls follow at the next change of state.
    }
}

// FStateQuerying starts as true, so the selection controls stay read-only until
// SetStateQuerying(false) is called.
TMainPresenter::TMainPresenter(TMainView& aView)
    : FView(aView), FTrendScreen(std::make_unique<TTrendScreenPreparation>()),
      FStofOpmerking(&DefaultStofOpmerking) {}

// Defined here because the header only forward-declares the types its unique_ptr members hold, and
// deleting them needs the full types.
TMainPresenter::~TMainPresenter() = default;

// The flag changes first because ControlStates reads it. BusyEnded comes last, when the controls
// already show the new state.
void TMainPresenter::SetStateQuerying(bool aValue) {
    FStateQuerying = aValue;
    UpdateControlsAccess();
    if (!aValue)
        FView.BusyEnded();
}

// Example: with a substance chosen, not busy and type index 1, Selection is editable but
// DepthEdits and Registration are read-only. CloseDBEnabled follows the connection alone, also
// while busy.
TMainControlStates TMainPresenter::ControlStates() const {
    const bool S = !FStofIDUser.empty();
    const bool B = FStateQuerying;
    const bool C = DBConnected();
    const bool P = FView.TypeMeetlocatieIndex() == 0;
    TMainControlStates states;
    states.CloseDBEnabled = C;
    states.Selection = S && !B ? TControlAccess::caEditable : TControlAccess::caReadOnly;
    states.DepthEdits = S && !B && P ? TControlAccess::caEditable : TControlAccess::caReadOnly;
    states.Registration = states.DepthEdits;
    states.MenuEnabled = !B;
    return states;
}

void TMainPresenter::UpdateControlsAccess() {
    FView.ApplyControlStates(ControlStates());
}

// ---- database

void TMainPresenter::SetDatabase(TDACDatabase* aDB) {
    // Teardown runs from user to used: the background preparation reads the store's records, and
    // the store was built on the data source. Another order would leave one of them with a
    // dangling pointer.
    FTrendScreen->Stop();
    FMeetWaardenCached.reset();
    FDataSource = nullptr;
    FOwnedDataSource.reset();
    FDB = aDB;
    // A database that is not connected is still kept in FDB, but gets no store; the handlers test
    // FMeetWaardenCached or DBConnected for that.
    if (FDB && FDB->Connected()) {
        FOwnedDataSource = std::make_unique<TDACAnalysisDataSource>(FDB);
        FDataSource = FOwnedDataSource.get();
        FMeetWaardenCached = std::make_unique<TMeetWaardenCached>(FDataSource);
    }
}

// FDB becomes nullptr here, so code that needs a real connection, such as FillMeetnetTree, has to
// cope without one while DBConnected can still be true.
void TMainPresenter::SetDataSource(TAnalysisDataSource* aDataSource) {
    FTrendScreen->Stop();
    FMeetWaardenCached.reset();
    FOwnedDataSource.reset();
    FDB = nullptr;
    FDataSource = aDataSource;
    if (FDataSource)
        FMeetWaardenCached = std::make_unique<TMeetWaardenCached>(FDataSource);
}

TAnalysisDataSource* TMainPresenter::DataSource() const {
    return FDataSource;
}

// Passes the user's end year along, so it must run after FillJaarCombos or a year handler has set
// that year.
void TMainPresenter::PrepareTrendScreen() {
    if (FMeetWaardenCached)
        FTrendScreen->Start(*FMeetWaardenCached, FDB, FEindJaarMonstersUser);
}

bool TMainPresenter::DBConnected() const {
    return FDataSource && FDataSource->Connected();
}

void TMainPresenter::ClearSelectionState() {
    FMeetnetIDUserList.Clear();
    // Cleared before the depth edits are emptied: setting their text runs FilterDiepteChange,
    // which returns at once when no substance is chosen.
    FStofIDUser.clear();
    UpdateStofEdit();
    // Both years, and below both depths, go missing together; FillJaarCombos and
    // FillFilterDiepteEdits raise an internal error when only one of a pair is missing.
    FBeginJaarMonsters = FEindJaarMonsters = MissingInteger;
    FillJaarCombos();
    FFilterDiepteBovenMMin = FFilterDiepteOnderMMax = MissingDouble;
    FillFilterDiepteEdits();
    FMeetnetTree.Clear();
    FView.ShowMeetnetTree(FMeetnetTree, true);
    UpdateControlsAccess();
}

// ---- selection panel

int32_t TMainPresenter::SelectedPutType() const {
    const int index = FView.TypeMeetlocatieIndex();
    if (index == 0 || index == 1)
        return index;
    // Reached for an index other than 0 or 1, such as -1 when the type box has no selection.
    RaiseInternalError(QStringLiteral("FCAF01C9-C4C8-44BF-A9E3-6AB686F88F87"));
}

void TMainPresenter::KiesStof() {
    if (!DBConnected() || FStateQuerying)
        return;
    std::optional<int64_t> current;
    if (!FStofIDUser.empty())
        current = FStofIDUser.front();
    int64_t chosen = 0;
    if (!FView.RunStofKiezer(current, chosen))
        return;
    {
        // The guards end in reverse order: the cursor, then the read transaction, then the busy
        // state. The controls thus open up only after the reading is over, and the remarks below
        // are shown outside the block.
        TBusy busy(*this);
        FView.Repaint();
        TReadTransactionGuard transaction(FDB);
        FStofIDUser = {chosen};
        TBusyCursorGuard cursor;
        UpdateStofEdit();
        LoadDataRanges();
        // No user criteria are needed: LoadDataRanges has just made the user's period and depths
        // equal to the data ranges.
        SelectStoredCriteria(false);
        FView.PlotSelection();
        PrepareTrendScreen();
    }
    ShowStofOpmerkingen();
}

// The data ranges of the chosen substances and type; the user's period and depth range become them.
void TMainPresenter::LoadDataRanges() {
    // Needs an existing store, and a TBusy around the call: refilling the depth edits runs their
    // change handling, which would otherwise apply a selection halfway through.
    TMeetWaardenCached& store = *FMeetWaardenCached;
    // The networks are left out on purpose of the ranges: only substances and type are set, so
    // unchecking a network never narrows the years or depths on offer.
    store.ClearSelections();
    for (int64_t id : FStofIDUser)
        store.AddSelectionStof(id);
    store.SetPutTypeSelection(SelectedPutType());
    store.ApplySelection();
    // The ranges are read only after ApplySelection, as they describe the selection just made.
    FBeginJaarMonsters = store.MonsterJaarMin();
    FEindJaarMonsters = store.MonsterJaarMax();
    FFilterDiepteBovenMMin = store.FilterDiepteBovenMMin();
    FFilterDiepteOnderMMax = store.FilterDiepteOnderMMax();
    FillJaarCombos();
    FillFilterDiepteEdits();
}

// The substances, the networks and the type; with aWithUserCriteria also the period and depth range.
void TMainPresenter::SelectStoredCriteria(bool aWithUserCriteria) {
    TMeetWaardenCached& store = *FMeetWaardenCached;
    store.ClearSelections();
    for (int64_t id : FStofIDUser)
        store.AddSelectionStof(id);
    if (aWithUserCriteria) {
        store.SetSelectionPeriode(FBeginJaarMonstersUser, FEindJaarMonstersUser);
        store.SetPutTypeSelection(SelectedPutType());
        // While the user's range is the data range no depth criterion is set, so values of tubes
        // without depths stay selected.
        if (SelectedPutType() == 0 && HasDepthCriterion())
            store.SetSelectionFilterDiepte(FFilterDiepteBovenMMinUser, FFilterDiepteOnderMMaxUser);
        store.SetSelectionMeetnetID(&FMeetnetIDUserList, MeetnetSelectionText());
    } else {
        store.SetSelectionMeetnetID(&FMeetnetIDUserList, MeetnetSelectionText());
        store.SetPutTypeSelection(SelectedPutType());
    }
    store.ApplySelection();
}

// An exact comparison works because the user's values start as copies of the data range. With data
// from 2 to 30, a user range of 2 to 30 gives false and 5 to 30 gives true; typing 2 again drops
// the criterion.
bool TMainPresenter::HasDepthCriterion() const {
    return FFilterDiepteBovenMMinUser != FFilterDiepteBovenMMin ||
           FFilterDiepteOnderMMaxUser != FFilterDiepteOnderMMax;
}

// Reapplies the criteria without reading new data ranges, so the limits offered to the user stay
// those of the substance and type.
void TMainPresenter::ApplyUserSelection() {
    if (!FMeetWaardenCached || FStofIDUser.empty())
        return;
    SelectStoredCriteria(true);
    FView.PlotSelection();
    PrepareTrendScreen();
}

// Several substances are joined by a plus sign, as in "A+B". Without a data source the names are
// empty.
void TMainPresenter::UpdateStofEdit() {
    if (FStofIDUser.empty()) {
        FView.SetStofEdit(QString());
        return;
    }
    TAnalysisDataSource* source = DataSource();
    QString text = source ? source->StofNaam(FStofIDUser.front()) : QString();
    for (size_t i = 1; i < FStofIDUser.size(); ++i)
        text += Format("+%s", {source ? source->StofNaam(FStofIDUser[i]) : QString()});
    FView.SetStofEdit(text);
}

void TMainPresenter::FillJaarCombos() {
    const bool beginMissing = IsMissingInteger(FBeginJaarMonsters);
    if (beginMissing != IsMissingInteger(FEindJaarMonsters))
        RaiseInternalError(QStringLiteral("CF3465B7-99F1-415C-A738-62847F137BBB"));
    if (beginMissing) {
        FView.FillJaarBox(TJaarBox::jbBeginJaar, {}, -1, 0);
        FView.FillJaarBox(TJaarBox::jbEindJaar, {}, -1, 0);
        FBeginJaarMonstersUser = FEindJaarMonstersUser = MissingInteger;
        return;
    }
    Assert(FEindJaarMonsters >= FBeginJaarMonsters,
           Format("%s.%s : %s", {ClassName, "FillJaarCombos", "EindJaar < BeginJaar"}));
    QStringList years;
    for (int32_t year = FBeginJaarMonsters; year <= FEindJaarMonsters; ++year)
        years.append(QString::number(year));
    // Data from 1990 to 2020 gives 31 items and 31 lines; 1950 to 2020 gives 71 items but only
    // MaxJaarLines, 40, visible. The begin box then stands on index 0 and the end box on index 70.
    const int lines = std::min<int>(static_cast<int>(years.size()), MaxJaarLines);
    FView.FillJaarBox(TJaarBox::jbBeginJaar, years, 0, lines);
    FView.FillJaarBox(TJaarBox::jbEindJaar, years, static_cast<int>(years.size()) - 1, lines);
    FBeginJaarMonstersUser = FBeginJaarMonsters;
    FEindJaarMonstersUser = FEindJaarMonsters;
}

// The end box is cut to the years from the new begin on. With data from 1990 to 2020 and a chosen
// end of 2010, picking 2000 refills it with 2000 to 2020 and keeps 2010 selected, at index 10.
void TMainPresenter::cbxBeginJaarChange(const QString& aText) {
    bool ok = false;
    const int32_t year = aText.toInt(&ok);
    // Only a year of the box's own list is a choice: it lies between the first year and the chosen end.
    if (!ok || IsMissingInteger(FEindJaarMonsters) || year < FBeginJaarMonsters ||
        year > FEindJaarMonstersUser)
        return;
    FBeginJaarMonstersUser = year;
    QStringList years;
    for (int32_t y = FBeginJaarMonstersUser; y <= FEindJaarMonsters; ++y)
        years.append(QString::number(y));
    FView.FillJaarBox(TJaarBox::jbEindJaar, years,
                      static_cast<int>(years.indexOf(QString::number(FEindJaarMonstersUser))),
                      static_cast<int>(years.size()));
    ApplyUserSelection();
}

// The mirror of cbxBeginJaarChange: the begin box runs from the first data year to the chosen end,
// so begin can never pass end. The chosen begin is in the new list because the check above the
// refill demands it.
void TMainPresenter::cbxEindJaarChange(const QString& aText) {
    bool ok = false;
    const int32_t year = aText.toInt(&ok);
    if (!ok || IsMissingInteger(FBeginJaarMonsters) || year < FBeginJaarMonstersUser ||
        year > FEindJaarMonsters)
        return;
    FEindJaarMonstersUser = year;
    QStringList years;
    for (int32_t y = FBeginJaarMonsters; y <= FEindJaarMonstersUser; ++y)
        years.append(QString::number(y));
    FView.FillJaarBox(TJaarBox::jbBeginJaar, years,
                      static_cast<int>(years.indexOf(QString::number(FBeginJaarMonstersUser))),
                      static_cast<int>(years.size()));
    ApplyUserSelection();
}

void TMainPresenter::FillFilterDiepteEdits() {
    const bool minMissing = IsMissingDouble(FFilterDiepteBovenMMin);
    if (minMissing != IsMissingDouble(FFilterDiepteOnderMMax))
        RaiseInternalError(QStringLiteral("043FA784-0E04-4A03-9205-BEF9FB10E0D8"));
    if (!minMissing)
        Assert(
            FFilterDiepteOnderMMax >= FFilterDiepteBovenMMin,
            Format("%s.%s : %s", {ClassName, "FillFilterDiepteEdits", "FilterDiepteOnderMMax < BovenMMin"}));
    FView.SetFilterDiepteError(TDepthEdit::deBovenMMin, false);
    FView.SetFilterDiepteError(TDepthEdit::deOnderMMax, false);
    if (minMissing) {
        FFilterDiepteBovenMMinUser = FFilterDiepteOnderMMaxUser = MissingDouble;
        FView.SetFilterDiepteText(TDepthEdit::deBovenMMin, QString());
        FView.SetFilterDiepteText(TDepthEdit::deOnderMMax, QString());
        return;
    }
    // Both user values are set before either text: outside a busy state each text runs
    // FilterDiepteChange, which checks one edit against the other's user value.
    FFilterDiepteBovenMMinUser = FFilterDiepteBovenMMin;
    FFilterDiepteOnderMMaxUser = FFilterDiepteOnderMMax;
    FView.SetFilterDiepteText(TDepthEdit::deBovenMMin, FloatToCleanStr(FFilterDiepteBovenMMin));
    FView.SetFilterDiepteText(TDepthEdit::deOnderMMax, FloatToCleanStr(FFilterDiepteOnderMMax));
}

// Each edit is bounded by the data range on its own side and by the user's value on the other.
// With data 0 to 50 and a user range of 10 to 40, deBovenMMin accepts 0 to 40 and deOnderMMax 10
// to 50.
bool TMainPresenter::FilterDiepteValid(TDepthEdit aEdit, const QString& aText, double& aValue) const {
    if (IsMissingDouble(FFilterDiepteBovenMMin) || IsMissingDouble(FFilterDiepteOnderMMax))
        return false;
    double value = 0;
    if (!TryParseProgramNumber(aText, value))
        return false;
    const bool valid = aEdit == TDepthEdit::deBovenMMin
                           ? FFilterDiepteBovenMMin <= value && value <= FFilterDiepteOnderMMaxUser
                           : FFilterDiepteBovenMMinUser <= value && value <= FFilterDiepteOnderMMax;
    if (valid)
        aValue = value;
    return valid;
}

void TMainPresenter::FilterDiepteChange(TDepthEdit aEdit, const QString& aText) {
    // Text the program sets while it loads is no choice of the user; without a substance there is
    // nothing to select.
    if (FStateQuerying || FStofIDUser.empty())
        return;
    double value = 0;
    // Invalid text, such as a half-typed number, only marks the edit; the last valid value and the
    // selection on the map stay in force.
    if (!FilterDiepteValid(aEdit, aText, value)) {
        FView.SetFilterDiepteError(aEdit, true);
        return;
    }
    (aEdit == TDepthEdit::deBovenMMin ? FFilterDiepteBovenMMinUser : FFilterDiepteOnderMMaxUser) = value;
    FView.SetFilterDiepteError(aEdit, false);
    ApplyUserSelection();
}

void TMainPresenter::FilterDiepteExit(TDepthEdit aEdit) {
    if (ControlStates().DepthEdits != TControlAccess::caEditable)
        return;
    double value = 0;
    if (FilterDiepteValid(aEdit, FView.FilterDiepteText(aEdit), value))
        return;
    const double user =
        aEdit == TDepthEdit::deBovenMMin ? FFilterDiepteBovenMMinUser : FFilterDiepteOnderMMaxUser;
    // Puts back the last accepted value. Setting the text runs the change handling, which removes
    // the error mark once the text is valid.
    FView.SetFilterDiepteText(aEdit, IsMissingDouble(user) ? QString() : FloatToCleanStr(user));
}

void TMainPresenter::cbxTypeMeetlocatieChange() {
    // Without a substance the type has no effect yet: the controls are read-only for either type,
    // and KiesStof reads the type when one is chosen.
    if (!FMeetWaardenCached || FStofIDUser.empty())
        return;
    TBusyCursorGuard cursor;
    {
        // The depth edits are refilled for the new type; their change handling waits for the end.
        TBusy busy(*this);
        LoadDataRanges();
        SelectStoredCriteria(false);
        FView.PlotSelection();
        PrepareTrendScreen();
    }
    UpdateControlsAccess();
}

void TMainPresenter::FillMeetnetTree() {
    TMeetnetTree tree;
    if (FDB)
        ReadMeetnetTree(FDB, tree);
    SetMeetnetTree(std::move(tree));
}

void TMainPresenter::SetMeetnetTree(TMeetnetTree aTree) {
    FMeetnetTree = std::move(aTree);
    FMeetnetTree.SetAll(msChecked);
    FView.ShowMeetnetTree(FMeetnetTree, true);
    CollectMeetnetIDUserList();
    // Only stores the criterion; it takes effect with the next ApplySelection.
    if (FMeetWaardenCached)
        FMeetWaardenCached->SetSelectionMeetnetID(&FMeetnetIDUserList, MeetnetSelectionText());
}

// Must follow every change of the check states, since the store and the action arguments get this
// list and not the tree.
void TMainPresenter::CollectMeetnetIDUserList() {
    FMeetnetIDUserList.Clear();
    for (int64_t id : FMeetnetTree.CheckedMeetnetIDs())
        FMeetnetIDUserList.Add(id);
}

void TMainPresenter::LanguageChanged() {
    UpdateStofEdit();
    // The ids are unchanged; they are passed again only because the readable text goes with them.
    if (FMeetWaardenCached && FMeetnetTree.Count() > 0)
        FMeetWaardenCached->SetSelectionMeetnetID(&FMeetnetIDUserList, MeetnetSelectionText());
}

QString TMainPresenter::MeetnetSelectionText() const {
    return FMeetnetTree.SelectionText(Text(QStringLiteral("msgAlle"), QStringLiteral("all")));
}

void TMainPresenter::tvMeetnetClick(int aNode) {
    if (FStateQuerying || aNode < 0 || aNode >= FMeetnetTree.Count())
        return;
    FMeetnetTree.Click(aNode);
    FView.ShowMeetnetTree(FMeetnetTree, false);
    CollectMeetnetIDUserList();
    ApplyUserSelection();
}

void TMainPresenter::btnResetSelectionsClick() {
    if (FStateQuerying || FStofIDUser.empty())
        return;
    if (SelectedPutType() != 0) {
        // The full ranges are those of wells, the type the reset returns to.
        TBusy busy(*this);
        // The type is set before the ranges are loaded, because LoadDataRanges asks the view for
        // it.
        FView.SetTypeMeetlocatieIndex(0);
        LoadDataRanges();
    } else {
        // The data range fields already hold the full ranges of this type, so the user's values
        // are reset from them without a query.
        FillJaarCombos();
        FillFilterDiepteEdits();
    }
    FMeetnetTree.SetAll(msChecked);
    FView.ShowMeetnetTree(FMeetnetTree, false);
    CollectMeetnetIDUserList();
    FView.SetTypeMeetlocatieIndex(0);
    ApplyUserSelection();
    UpdateControlsAccess();
}

void TMainPresenter::ShowStofOpmerkingen() {
    Assert(!FStofIDUser.empty(),
           Format("%s.%s : %s", {ClassName, "ShowStofOpmerkingen", "No substance chosen"}));
    if (!FMeetWaardenCached)
        return;
    QString text;
    // Remarks are gathered into one message, as in "A: remark; B: remark"; substances without a
    // remark are skipped, and with none at all no message appears.
    for (int64_t id : FMeetWaardenCached->GetStofSelectionID()) {
        const QString remark = FStofOpmerking ? FStofOpmerking(id) : QString();
        if (remark.isEmpty())
            continue;
        const QString name = DataSource() ? DataSource()->StofNaam(id) : QString();
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += Format("%s: %s", {name, remark});
    }
    if (!text.isEmpty())
        PlatformServices::Get().MessageDlg(text, TMsgDlgType::mtInformation, mbOK);
}

// ---- commands

double TMainPresenter::GetReferentieWaarde() {
    const QString text = FView.ReferentieWaardeText();
    double value = 0;
    if (TryParseProgramNumber(text, value))
        return value;
    // The focus moves before the throw, so the user lands on the faulty text; ActionBoxCloseUp
    // leaves it there.
    FView.FocusReferentieWaarde();
    throw Exception(Format(Text(QStringLiteral("msgOngeldigeReferentie"),
                                QStringLiteral("'%s' is not a valid reference value.")),
                           {text}));
}

// Returns a reference, so that ActionBoxCloseUp can compare and reset the index of any box through
// one path.
int32_t& TMainPresenter::IndexOld(TActionBox aBox) {
    switch (aBox) {
    case TActionBox::abDescriptiveStatistics:
        return FcbxDescriptiveStatisticsIndexOld;
    case TActionBox::abSpatialDistribution:
        return FcbxSpatialDistributionIndexOld;
    case TActionBox::abTemporalDistribution:
        return FcbxTemporalDistributionIndexOld;
    case TActionBox::abRegistration:
        return FcbxRegistrationIndexOld;
    case TActionBox::abExport:
        return FcbxExportIndexOld;
    }
    RaiseInternalError(QStringLiteral("5B0E58A4-7C3E-4C59-9D1B-2F5E3A8C41D7"));
}

int32_t TMainPresenter::ActionIndexOld(TActionBox aBox) const {
    return const_cast<TMainPresenter*>(this)->IndexOld(aBox);
}

// Asks the finder for the action without running it; without a finder no item has one.
bool TMainPresenter::ActionExists(TActionBox aBox, int aIndex) const {
    return FActionFinder && static_cast<bool>(FActionFinder(aBox, aIndex));
}

void TMainPresenter::ActionBoxChange(TActionBox aBox, int aIndex, bool aDroppedDown) {
    if (!aDroppedDown)
        ActionBoxCloseUp(aBox, aIndex);
}

void TMainPresenter::ActionBoxCloseUp(TActionBox aBox, int aIndex) {
    int32_t& indexOld = IndexOld(aBox);
    // Item 0 equals the stored 0 and ends here, before the reset. An index of -1 passes, and the
    // guard below then puts the box back on item 0.
    if (aIndex == indexOld)
        return;
    bool focusChart = true;
    // Whatever happens, the box is ready for the next choice and the map has the focus; after an
    // invalid reference value the focus stays on its edit.
    const auto finish = qScopeGuard([&] {
        FView.ResetActionBox(aBox);
        indexOld = 0;
        if (focusChart)
            FView.FocusChart();
    });
    if (aIndex <= 0)
        return;
    if (!HasSelectedResults())
        return;
    const TMainAction action = FActionFinder ? FActionFinder(aBox, aIndex) : TMainAction();
    TMainActionArgs args;
    try {
        // The arguments are collected while the box still shows the chosen item; the guard resets
        // it only on leaving. A failure in the action itself, unlike one here, still moves the
        // focus to the map.
        args = MakeActionArgs(aBox, aIndex);
    } catch (...) {
        focusChart = false;
        throw;
    }
    if (action)
        action(args);
}

// More than a query: it shows an error message before returning false, so call it only when the
// user has asked for something.
bool TMainPresenter::HasSelectedResults() const {
    if (FMeetWaardenCached && FMeetWaardenCached->SelectionIndex() >= 0 &&
        FMeetWaardenCached->CountSelected() > 0)
        return true;
    PlatformServices::Get().MessageDlg(
        Text(QStringLiteral("NoPointsSelected"), QStringLiteral("No results have been selected.")),
        TMsgDlgType::mtError, mbOK);
    return false;
}

void TMainPresenter::RunMenuAction(const TMainAction& aAction) {
    // A menu item belongs to no box, so box and index 0 only fill the fields. An invalid reference
    // value raises from here to the caller.
    if (HasSelectedResults())
        aAction(MakeActionArgs(TActionBox::abDescriptiveStatistics, 0));
}

TMainActionArgs TMainPresenter::MakeActionArgs(TActionBox aBox, int aIndex) {
    TMainActionArgs args;
    // Comes first because it can throw; nothing else has been gathered by then.
    args.ReferentieWaarde = GetReferentieWaarde();
    args.ReferentieNaam = FView.ReferentieNaam();
    args.Database = FDB;
    // A borrowed pointer, like the trend screen below: the presenter keeps ownership, and
    // SetDatabase or SetDataSource destroys the store.
    args.MeetWaarden = FMeetWaardenCached.get();
    args.StofText = FView.StofEditText();
    args.ItemText = FView.ActionItemText(aBox, aIndex);
    args.ItemIndex = aIndex;
    args.Box = aBox;
    args.StofIDs = FStofIDUser;
    args.BeginJaar = FBeginJaarMonstersUser;
    args.EindJaar = FEindJaarMonstersUser;
    args.PutType = SelectedPutType();
    args.FilterDiepteBegin = FFilterDiepteBovenMMinUser;
    args.FilterDiepteEnd = FFilterDiepteOnderMMaxUser;
    // The user's depths are passed in any case, but count as a criterion only for type 0, the same
    // rule SelectStoredCriteria applies.
    args.HasDepthCriterion = args.PutType == 0 && HasDepthCriterion();
    args.MeetnetIDs = FMeetnetIDUserList.GetArray();
    args.MeetnetSelectionText = MeetnetSelectionText();
    args.TrendScreen = FTrendScreen.get();
    // The view goes last, so it completes arguments that are otherwise filled.
    FView.CompleteActionArgs(args);
    return args;
}
