/*
 * Plays user actions on the main presenter with an in-memory data source and checks both what the
 * view was told and how many values the store selects. The fixture installs data source and
 * network tree, then ends the busy state; Choose() must come next, because the ranges and the
 * selection follow from the chosen substance. Each criterion changed after that narrows or widens
 * the same store. The network tree, the isomer groups and the filter of the substance list are
 * tested on their own, without the fixture.
 */
#include "TMainPresenter.h"

#include "Exception.h"
#include "MemoryDataSource.h"
#include "RecordingMainView.h"
#include "ScriptedPlatformServices.h"
#include "TIsomerRelations.h"
#include "TLanguagesManager.h"
#include "TMeetWaardenCached.h"
#include "TStofKiezerData.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QMap>

#include <map>

namespace {

using Value = MemoryDataSource::Value;

constexpr int64_t Stof = 1000000000123; // beyond 32 bits

// A tree of two top-level networks, the first with two children: LMG(1) [A(2), B(3)], BRON(4).
TMeetnetTree SmallTree() {
    TMeetnetTree tree;
    // Add() takes the index of the parent, -1 for a top-level node, and returns the index of the
    // new node. The indexes here are LMG 0, A 1, B 2 and BRON 3, one less than the network IDs;
    // the clicks in the tests use the indexes.
    const int lmg = tree.Add(-1, 1, QStringLiteral("LMG"), QStringLiteral("Landelijk"));
    tree.Add(lmg, 2, QStringLiteral("A"), QStringLiteral("A"));
    tree.Add(lmg, 3, QStringLiteral("B"), QStringLiteral("B"));
    tree.Add(-1, 4, QStringLiteral("BRON"), QStringLiteral("Bronnen"));
    return tree;
}

class MainPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        FView.Presenter = &FPresenter;
        // Values 1995..2020, depths 2..30, one tube without depths; wells 1..26 in network 2 or 3.
        std::vector<Value> values;
        for (int year = 1995; year <= 2020; ++year) {
            // One well per year: 1995 gives i = 0, well 1, tube 100 and a filter from 2 to 4; 2020
            // gives i = 25, well 26, tube 125 and a filter from 27 to 29.
            const int i = year - 1995;
            values.push_back({.PutID = i + 1,
                              .BuisID = 100 + i,
                              .MonsterID = 1000 + i,
                              .Jaar = year,
                              .Boven = 2.0 + i,
                              .Onder = 4.0 + i});
            // Even values of i go to network 2 and odd ones to network 3, so each network gets 13
            // of the 26 wells.
            FDB.AddMeetnet(i + 1, i % 2 == 0 ? 2 : 3);
        }
        // An invalid QVariant stands for a depth that is not known. This tube counts as long as
        // the depth range is not narrowed.
        values.push_back({.PutID = 27,
                          .BuisID = 127,
                          .MonsterID = 1027,
                          .Jaar = 2000,
                          .Boven = QVariant(),
                          .Onder = QVariant()});
        // The only spring: its type differs from the other values and its one year is 2001, so
        // switching the type leaves a single year and a single value.
        values.push_back({.PutID = 28,
                          .BuisID = 128,
                          .MonsterID = 1028,
                          .TypeBron = 1,
                          .Jaar = 2001,
                          .Boven = QVariant(),
                          .Onder = QVariant()});
        FDB.AddMeetnet(27, 2);
        FDB.AddMeetnet(28, 4);
        FDB.AddValues(Stof, values);
        FDB.Names[Stof] = QStringLiteral("Atrazine");
        FPresenter.SetDataSource(&FDB);
        FPresenter.SetMeetnetTree(SmallTree());
        // Comes last, because a choice made while the presenter is busy is ignored and Choose()
        // would then do nothing.
        FPresenter.SetStateQuerying(false);
    }

    // Sets the answer of the chooser first and then runs the command that shows it, so the
    // substance arrives along the same path as a user's choice.
    void Choose() {
        FView.ChooserAnswer = Stof;
        FPresenter.KiesStof();
    }
    // Asks the store itself, so it shows the effect of the criteria on the data and not just what
    // was written to the view.
    int32_t Selected() { return FPresenter.MeetWaardenCached()->CountSelected(); }

    LanguageFixture FLanguages;
    MemoryDataSource FDB;
    RecordingView FView;
    TMainPresenter FPresenter{FView};
};

} // namespace

TEST_F(MainPresenterTest, ChoosingASubstanceFillsTheRangesAndSelectsEverythingOfTheType) {
    FPresenter.SetStofOpmerkingSource([](int64_t) { return QStringLiteral("let op"); });
    Choose();
    // On the first choice there is no earlier substance for the chooser to start on.
    EXPECT_EQ(FView.ChooserCurrent, std::nullopt);
    EXPECT_EQ(FView.StofText, QStringLiteral("Atrazine"));
    // 2020 - 1995 + 1 = 26 years. The check must stop the test on failure, since front() and
    // back() below need a filled list.
    ASSERT_EQ(FView.JaarItems[TJaarBox::jbBeginJaar].size(), 26);
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbBeginJaar].front(), QStringLiteral("1995"));
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbEindJaar].back(), QStringLiteral("2020"));
    EXPECT_EQ(FView.JaarCurrent[TJaarBox::jbBeginJaar], 0);
    EXPECT_EQ(FView.JaarCurrent[TJaarBox::jbEindJaar], 25);
    EXPECT_EQ(FView.JaarLines[TJaarBox::jbBeginJaar], 26);
    // The shallowest filter top less one centimetre, the deepest bottom.
    EXPECT_EQ(FView.DepthText[TDepthEdit::deBovenMMin], QStringLiteral("1.99"));
    // The tops start at 2.0, so the minimum becomes 2.00 - 0.01 = 1.99; the last well ends at 4 +
    // 25 = 29.
    EXPECT_EQ(FView.DepthText[TDepthEdit::deOnderMMax], QStringLiteral("29"));
    EXPECT_FALSE(FPresenter.HasDepthCriterion());
    // Every well value, the tube without depths included; not the spring.
    EXPECT_EQ(Selected(), 27);
    EXPECT_FALSE(FPresenter.StateQuerying());
    EXPECT_EQ(FView.States.Selection, TControlAccess::caEditable);
    EXPECT_EQ(FView.States.DepthEdits, TControlAccess::caEditable);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages.first().Text, QStringLiteral("Atrazine: let op"));
    EXPECT_EQ(Scripted().Messages.first().Type, TMsgDlgType::mtInformation);

    // The next choice starts on the substance chosen before; a cancelled choice changes nothing.
    FView.ChooserAnswer.reset();
    // An empty answer is how the scripted chooser reports a cancel.
    FPresenter.KiesStof();
    EXPECT_EQ(FView.ChooserCurrent, Stof);
    EXPECT_EQ(FPresenter.StofIDUser(), std::vector<int64_t>{Stof});
}

TEST_F(MainPresenterTest, NoChooserWhileBusyOrWithoutDatabase) {
    FPresenter.SetStateQuerying(true);
    FPresenter.KiesStof();
    FPresenter.SetStateQuerying(false);
    FPresenter.SetDataSource(nullptr);
    FPresenter.KiesStof();
    FPresenter.UpdateControlsAccess();
    // One count covers both attempts: the first was stopped by the busy state, the second by the
    // absence of a data source.
    EXPECT_EQ(FView.ChooserRuns, 0);
    EXPECT_EQ(FView.States.CloseDBEnabled, false);
}

TEST_F(MainPresenterTest, YearListsBoundEachOther) {
    Choose();
    FPresenter.cbxBeginJaarChange(QStringLiteral("2005"));
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbEindJaar].front(), QStringLiteral("2005"));
    // The end list now runs from 2005 to 2020, which is 16 years. The chosen end, 2020, stays
    // chosen and so moves from index 25 to 15.
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbEindJaar].size(), 16);
    EXPECT_EQ(FView.JaarCurrent[TJaarBox::jbEindJaar], 15);
    // No cap of 40 lines after a change.
    EXPECT_EQ(FView.JaarLines[TJaarBox::jbEindJaar], 16);
    FPresenter.cbxEindJaarChange(QStringLiteral("2010"));
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbBeginJaar].size(), 16);
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbBeginJaar].back(), QStringLiteral("2010"));
    // The begin list becomes 1995 to 2010; the chosen 2005 is at 2005 - 1995 = 10, so a shorter
    // list does not lose the choice.
    EXPECT_EQ(FView.JaarCurrent[TJaarBox::jbBeginJaar], 10);
    EXPECT_EQ(FPresenter.MeetWaardenCached()->BeginJaarSelection(), 2005);
    EXPECT_EQ(FPresenter.MeetWaardenCached()->EindJaarSelection(), 2010);
    // 2005..2010 and the tube without depths (2000) is outside.
    EXPECT_EQ(Selected(), 6);
}

TEST_F(MainPresenterTest, AYearOutsideTheListsIsNoChoice) {
    Choose();
    FPresenter.cbxBeginJaarChange(QStringLiteral("2005"));
    FPresenter.cbxEindJaarChange(QStringLiteral("2010"));
    // Before the first year, after the chosen end, a huge or negative number: nothing changes (a far
    // away year would otherwise fill a list of millions of years).
    const QStringList far = {QStringLiteral("-2147483648"), QStringLiteral("2147483647"),
                             QStringLiteral("20x0")};
    // The begin list runs from 1995 to 2010 at this point, so 1994 and 2011 are the nearest years
    // on either side of it.
    for (const QString& text : far + QStringList{QStringLiteral("1994"), QStringLiteral("2011")})
        FPresenter.cbxBeginJaarChange(text);
    // The end list runs from 2005 to 2020, which makes 2004 and 2021 its nearest outsiders.
    for (const QString& text : far + QStringList{QStringLiteral("2004"), QStringLiteral("2021")})
        FPresenter.cbxEindJaarChange(text);
    EXPECT_EQ(FPresenter.BeginJaarMonstersUser(), 2005);
    EXPECT_EQ(FPresenter.EindJaarMonstersUser(), 2010);
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbBeginJaar].size(), 16);
}

TEST_F(MainPresenterTest, AtMostFortyLinesWhenTheListsAreFilled) {
    FDB.AddValues(2, {{.PutID = 1, .BuisID = 100, .MonsterID = 5000, .Jaar = 1950},
                      {.PutID = 1, .BuisID = 100, .MonsterID = 5001, .Jaar = 2020}});
    FDB.Names[2] = QStringLiteral("Oud");
    FView.ChooserAnswer = 2;
    FPresenter.KiesStof();
    // The list holds every year between the first and the last value, also those without values:
    // 2020 - 1950 + 1 = 71 from just two values.
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbBeginJaar].size(), 71);
    EXPECT_EQ(FView.JaarLines[TJaarBox::jbBeginJaar], 40);
    EXPECT_EQ(FView.JaarLines[TJaarBox::jbEindJaar], 40);
}

TEST_F(MainPresenterTest, DepthEditsTakeOnlyValidValuesAndPutTheLastBackOnLeaving) {
    Choose();
    const int32_t all = Selected();
    struct TCase {
        TDepthEdit Edit;
        QString Text;
    };
    // Not numbers, a comma as separator, beyond the data range, above the user's maximum.
    const TCase invalid[] = {
        {TDepthEdit::deBovenMMin, QStringLiteral("abc")}, {TDepthEdit::deBovenMMin, QStringLiteral("0,1")},
        {TDepthEdit::deBovenMMin, QStringLiteral("1.5")}, {TDepthEdit::deBovenMMin, QStringLiteral("30")},
        {TDepthEdit::deOnderMMax, QStringLiteral("1")},   {TDepthEdit::deOnderMMax, QString()}};
    // With a range of 1.99 to 29, 1.5 is too small and 30 too large as a minimum, and 1 as a
    // maximum lies below the minimum. An empty text is an error too and does not mean "no limit".
    for (const TCase& c : invalid) {
        FView.SetFilterDiepteText(c.Edit, c.Text);
        EXPECT_TRUE(FView.DepthError[c.Edit]) << c.Text.toStdString();
        EXPECT_EQ(Selected(), all) << c.Text.toStdString();
        // Leaving the edit restores the last accepted text and takes the error away, so each case
        // starts from the same valid state.
        FPresenter.FilterDiepteExit(c.Edit);
        EXPECT_FALSE(FView.DepthError[c.Edit]) << c.Text.toStdString();
    }
    EXPECT_EQ(FView.DepthText[TDepthEdit::deBovenMMin], QStringLiteral("1.99"));
    EXPECT_EQ(FView.DepthText[TDepthEdit::deOnderMMax], QStringLiteral("29"));

    // Narrowing drops the tube without depths; back at the full range it is selected again.
    FView.SetFilterDiepteText(TDepthEdit::deBovenMMin, QStringLiteral("3"));
    EXPECT_TRUE(FPresenter.HasDepthCriterion());
    EXPECT_EQ(FPresenter.FilterDiepteBovenMMinUser(), 3.0);
    // The tops from 3 to 27 remain, which are 25 wells; a top equal to the limit counts. Of the
    // 27, the well at 2 to 4 and the tube without depths are dropped.
    EXPECT_EQ(Selected(), 25);
    // The lower edit is now bounded by 3 for the upper one.
    FView.SetFilterDiepteText(TDepthEdit::deOnderMMax, QStringLiteral("2.5"));
    // 2.5 lies within the range of the data, so the error comes from the chosen minimum of 3
    // alone.
    EXPECT_TRUE(FView.DepthError[TDepthEdit::deOnderMMax]);
    // Puts 29 back as the maximum. Together with the minimum of 1.99 below, the range is then full
    // and no longer counts as a criterion.
    FPresenter.FilterDiepteExit(TDepthEdit::deOnderMMax);
    FView.SetFilterDiepteText(TDepthEdit::deBovenMMin, QStringLiteral("1.99"));
    EXPECT_FALSE(FPresenter.HasDepthCriterion());
    EXPECT_EQ(Selected(), all);

    // While busy the text set is not taken.
    FPresenter.SetStateQuerying(true);
    FView.SetFilterDiepteText(TDepthEdit::deBovenMMin, QStringLiteral("5"));
    EXPECT_EQ(FPresenter.FilterDiepteBovenMMinUser(), 1.99);
    FPresenter.SetStateQuerying(false);
}

TEST_F(MainPresenterTest, SpringsHaveNoDepthCriterionAndTheResetReturnsToWells) {
    Choose();
    // A limit of 10 is set while wells are chosen, to show below that it does not keep out the
    // spring, which has no depths, and that the reset removes it.
    FView.SetFilterDiepteText(TDepthEdit::deBovenMMin, QStringLiteral("10"));
    // The presenter takes the type from the view when it is told of the change, so the index must
    // be set before the call.
    FView.TypeIndex = 1;
    FPresenter.cbxTypeMeetlocatieChange();
    EXPECT_EQ(FView.States.DepthEdits, TControlAccess::caReadOnly);
    EXPECT_EQ(FView.States.Registration, TControlAccess::caReadOnly);
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbBeginJaar], QStringList{QStringLiteral("2001")});
    EXPECT_EQ(Selected(), 1);

    // Unchecks LMG with everything below it, so the reset has network choices to restore as well.
    FPresenter.tvMeetnetClick(0);
    FPresenter.btnResetSelectionsClick();
    EXPECT_EQ(FView.TypeIndex, 0);
    EXPECT_EQ(FView.JaarItems[TJaarBox::jbBeginJaar].size(), 26);
    EXPECT_EQ(FPresenter.MeetnetIDUserList().GetArray(), (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_FALSE(FPresenter.HasDepthCriterion());
    EXPECT_EQ(Selected(), 27);
}

TEST_F(MainPresenterTest, NetworkClicksSelectAndNameTheNetworks) {
    Choose();
    // Unchecking B leaves LMG partly checked: its own network still counts.
    FPresenter.tvMeetnetClick(2);
    EXPECT_EQ(FPresenter.MeetnetTree().Node(0).State, msPartlyChecked);
    EXPECT_EQ(FPresenter.MeetnetIDUserList().GetArray(), (std::vector<int64_t>{1, 2, 4}));
    // A partly checked network is followed by its checked children in brackets; BRON has no
    // children and is named by its code alone.
    EXPECT_EQ(FPresenter.MeetnetSelectionText(), QStringLiteral("LMG (A), BRON"));
    EXPECT_EQ(FPresenter.MeetWaardenCached()->MeetnetSelection(), QStringLiteral("LMG (A), BRON"));
    // Even i from 0 to 24 gives 13 wells and the tube without depths makes 14. BRON is checked
    // too, but its spring is of the other type.
    EXPECT_EQ(Selected(), 14); // the wells in network 2, the tube without depths among them

    // Everything off selects nothing.
    FPresenter.tvMeetnetClick(0);
    // The click on LMG turned it from partly checked to unchecked, so after this click on BRON no
    // network is left.
    FPresenter.tvMeetnetClick(3);
    EXPECT_TRUE(FPresenter.MeetnetIDUserList().GetArray().empty());
    EXPECT_EQ(FPresenter.MeetnetSelectionText(), QString());
    EXPECT_EQ(Selected(), 0);
}

TEST(MeetnetTreeTest, ClickRulesAndSelectionText) {
    // LMG [A [A1, A2], B], PROV [P], BRON
    TMeetnetTree tree;
    const int lmg = tree.Add(-1, 1, QStringLiteral("LMG"), QString());
    const int a = tree.Add(lmg, 2, QStringLiteral("A"), QString());
    const int b = tree.Add(lmg, 3, QStringLiteral("B"), QString());
    const int prov = tree.Add(-1, 5, QStringLiteral("PROV"), QString());
    // A1 and A2 come under A but are added after PROV. Adding order would give the IDs 1, 2, 3, 5,
    // 6, 7, while walking the tree gives 1, 2, 6, 7, 3, 5.
    const int a1 = tree.Add(a, 6, QStringLiteral("A1"), QString());
    const int a2 = tree.Add(a, 7, QStringLiteral("A2"), QString());
    tree.Add(prov, 8, QStringLiteral("P"), QString());
    const int bron = tree.Add(-1, 9, QStringLiteral("BRON"), QString());
    tree.SetAll(msChecked);
    // Tree order, not the order of adding.
    EXPECT_EQ(tree.CheckedMeetnetIDs(), (std::vector<int64_t>{1, 2, 6, 7, 3, 5, 8, 9}));
    // The word for a node with all its children checked is passed in, so the tree itself does not
    // depend on a language.
    EXPECT_EQ(tree.SelectionText(QStringLiteral("alle")), QStringLiteral("LMG (alle), PROV (alle), BRON"));

    tree.Click(a1);
    EXPECT_EQ(tree.Node(a).State, msPartlyChecked);
    EXPECT_EQ(tree.Node(lmg).State, msPartlyChecked);
    // The change passes up from A1 through A to LMG. A is partly checked, so it is still listed
    // under LMG and also gets an entry of its own that names A2, the child left.
    EXPECT_EQ(tree.SelectionText(QStringLiteral("all")),
              QStringLiteral("LMG (A, B), A (A2), PROV (all), BRON"));
    // A partly checked node becomes unchecked with everything below it.
    tree.Click(lmg);
    for (int node : {lmg, a, b, a1, a2})
        EXPECT_EQ(tree.Node(node).State, msUnchecked) << node;
    tree.Click(bron);
    EXPECT_EQ(tree.SelectionText(QStringLiteral("all")), QStringLiteral("PROV (all)"));
    tree.Click(b);
    EXPECT_EQ(tree.Node(lmg).State, msPartlyChecked);
    // Checking B makes LMG partly checked, and its own ID 1 counts again. ID 9 is missing because
    // BRON was unchecked above.
    EXPECT_EQ(tree.CheckedMeetnetIDs(), (std::vector<int64_t>{1, 3, 5, 8}));
    EXPECT_EQ(tree.SelectionText(QStringLiteral("all")), QStringLiteral("LMG (B), PROV (all)"));
    tree.Click(a);
    // With A checked next to B, nothing below LMG is off and the parent becomes checked without a
    // click of its own.
    EXPECT_EQ(tree.Node(lmg).State, msChecked);

    // The code follows the name in brackets, unless the two are equal apart from case, as with
    // "lmg" below. With 0 as the third argument the name stands alone.
    EXPECT_EQ(TMeetnetTree::NodeText(QStringLiteral("Landelijk"), QStringLiteral("LMG"), 1),
              QStringLiteral("Landelijk (LMG)"));
    EXPECT_EQ(TMeetnetTree::NodeText(QStringLiteral("lmg"), QStringLiteral("LMG"), 1), QStringLiteral("lmg"));
    EXPECT_EQ(TMeetnetTree::NodeText(QStringLiteral("Alle"), QStringLiteral("X"), 0), QStringLiteral("Alle"));
}

namespace {

// The actions the boxes ran, with their arguments.
struct RecordingActions {
    std::vector<TMainActionArgs> Runs;
    TMainPresenter::TActionFinder Finder() {
        return [this](TActionBox aBox, int aItem) -> TMainAction {
            // An empty function means that the item has no action; export item 3 plays that part
            // in the tests.
            if (aBox == TActionBox::abExport && aItem == 3)
                return {};
            return [this](const TMainActionArgs& aArgs) { Runs.push_back(aArgs); };
        };
    }
};

} // namespace

TEST_F(MainPresenterTest, ActionBoxesRunTheirActionWithTheWholeSelection) {
    RecordingActions actions;
    FPresenter.SetActionFinder(actions.Finder());
    Choose();
    // This limit and the click on BRON make the selection differ from the defaults, so arguments
    // that were not taken from the current selection would show up below.
    FView.SetFilterDiepteText(TDepthEdit::deOnderMMax, QStringLiteral("20"));
    FPresenter.tvMeetnetClick(3);
    FView.Focus.clear();

    // A keyboard choice acts at once; one in the dropped-down list waits for the close-up.
    FPresenter.ActionBoxChange(TActionBox::abTemporalDistribution, 2, true);
    // The third argument tells that the list is dropped down. Without this wait, moving through an
    // open list would run the action of every item passed.
    EXPECT_TRUE(actions.Runs.empty());
    FPresenter.ActionBoxCloseUp(TActionBox::abTemporalDistribution, 2);
    FPresenter.ActionBoxChange(TActionBox::abTemporalDistribution, 2, false);
    // One run came from the close-up and one from the change with a closed list. Both must be
    // there before front() is read.
    ASSERT_EQ(actions.Runs.size(), 2u);
    const TMainActionArgs& args = actions.Runs.front();
    EXPECT_EQ(args.MeetWaarden, FPresenter.MeetWaardenCached());
    EXPECT_EQ(args.StofText, QStringLiteral("Atrazine"));
    EXPECT_EQ(args.ReferentieWaarde, 0.1);
    EXPECT_EQ(args.ReferentieNaam, QStringLiteral("Norm"));
    EXPECT_EQ(args.ItemText, QStringLiteral("Item 2"));
    EXPECT_EQ(args.ItemIndex, 2);
    EXPECT_EQ(args.Box, TActionBox::abTemporalDistribution);
    EXPECT_EQ(args.StofIDs, std::vector<int64_t>{Stof});
    EXPECT_EQ(args.BeginJaar, 1995);
    EXPECT_EQ(args.EindJaar, 2020);
    // 0 is the type index of wells, the same value that the type box returns to after a reset.
    EXPECT_EQ(args.PutType, 0);
    EXPECT_EQ(args.FilterDiepteBegin, 1.99);
    EXPECT_EQ(args.FilterDiepteEnd, 20.0);
    EXPECT_TRUE(args.HasDepthCriterion);
    // ID 4 is missing because BRON was unchecked. LMG still has all its children, so the text
    // below uses the word for "all" and not their names.
    EXPECT_EQ(args.MeetnetIDs, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(args.MeetnetSelectionText, QStringLiteral("LMG (alle)"));
    // The box goes back to its placeholder, index 0, after each run, so the same item can be
    // chosen twice in a row.
    EXPECT_EQ(FView.Resets.size(), 2u);
    EXPECT_EQ(FPresenter.ActionIndexOld(TActionBox::abTemporalDistribution), 0);
    EXPECT_EQ(FView.Focus, (QStringList{QStringLiteral("Chart"), QStringLiteral("Chart")}));

    // The placeholder does nothing; an item without action runs nothing.
    FPresenter.ActionBoxCloseUp(TActionBox::abExport, 0);
    FPresenter.ActionBoxCloseUp(TActionBox::abExport, 3);
    EXPECT_EQ(actions.Runs.size(), 2u);
    EXPECT_FALSE(FPresenter.ActionExists(TActionBox::abExport, 3));
    // Item 3 is refused for want of an action and not because of its box: another item of the same
    // box does have one.
    EXPECT_TRUE(FPresenter.ActionExists(TActionBox::abExport, 1));
    EXPECT_TRUE(Scripted().Messages.isEmpty());
}

TEST_F(MainPresenterTest, ActionBoxesRefuseAnEmptySelectionAndAnInvalidReference) {
    RecordingActions actions;
    FPresenter.SetActionFinder(actions.Finder());
    // No substance yet: nothing is selected.
    FPresenter.ActionBoxCloseUp(TActionBox::abDescriptiveStatistics, 1);
    ASSERT_EQ(Scripted().Messages.size(), 1);
    EXPECT_EQ(Scripted().Messages.first().Text,
              QStringLiteral("Er zijn geen meetresultaten geselecteerd. Pas de selectie aan."));
    EXPECT_EQ(Scripted().Messages.first().Type, TMsgDlgType::mtError);
    // The box returns to its placeholder also when the action was refused.
    EXPECT_EQ(FView.Resets.size(), 1u);

    Choose();
    Scripted().Messages.clear();
    for (const QString& reference : {QStringLiteral("0,1"), QStringLiteral("abc"), QString()}) {
        FView.Reference = reference;
        FView.Focus.clear();
        // An invalid reference value is reported as an exception that quotes the text as typed.
        // The decimal sign must be a point, so "0,1" is refused and not read as 0 or 1; an empty
        // text is refused as well.
        EXPECT_EQ(
            ExceptionMessage([&] { FPresenter.ActionBoxCloseUp(TActionBox::abDescriptiveStatistics, 1); }),
            QStringLiteral("'%1' is geen geldige referentiewaarde. Gebruik een punt als decimaalteken, "
                           "bijvoorbeeld 0.1.")
                .arg(reference));
        // The focus goes to the edit that has to be corrected, and the box still returns to its
        // placeholder.
        EXPECT_EQ(FView.Focus, QStringList{QStringLiteral("edtRefentieWaarde")});
        EXPECT_EQ(FPresenter.ActionIndexOld(TActionBox::abDescriptiveStatistics), 0);
    }
    // Covers both refusals: neither the empty selection nor a wrong reference value reached an
    // action.
    EXPECT_TRUE(actions.Runs.empty());
}

TEST_F(MainPresenterTest, ClearingEmptiesEveryCriterion) {
    Choose();
    FPresenter.ClearSelectionState();
    EXPECT_TRUE(FPresenter.StofIDUser().empty());
    EXPECT_EQ(FView.StofText, QString());
    EXPECT_TRUE(FView.JaarItems[TJaarBox::jbBeginJaar].isEmpty());
    EXPECT_EQ(FView.DepthText[TDepthEdit::deBovenMMin], QString());
    // The edit is empty here without an error, while the same empty text typed by a user is marked
    // as invalid.
    EXPECT_FALSE(FView.DepthError[TDepthEdit::deBovenMMin]);
    // The cleared numbers hold the marker for a missing value, so they must be tested with these
    // functions and not compared with 0.
    EXPECT_TRUE(IsMissingInteger(FPresenter.BeginJaarMonstersUser()));
    EXPECT_TRUE(IsMissingDouble(FPresenter.FilterDiepteOnderMMaxUser()));
    // The tree loses its nodes and not just their check marks, so a new selection needs
    // SetMeetnetTree() again.
    EXPECT_EQ(FPresenter.MeetnetTree().Count(), 0);
    EXPECT_EQ(FView.States.Selection, TControlAccess::caReadOnly);
}

TEST(IsomerRelationsTest, GroupsGrowButNeverMerge) {
    using TRelations = std::vector<std::pair<int64_t, int64_t>>;
    const auto groups = [](const TRelations& aRelations) {
        std::vector<std::vector<int64_t>> result;
        // The pairs are handled in the order given, and that order decides the groups, as the
        // third case below shows.
        for (const TInt64List& group : TIsomerRelations::BuildGroups(aRelations))
            result.push_back(group.GetArray());
        return result;
    };
    constexpr int64_t A = 1, B = 2, C = 3, D = 4, E = 5, F = 6;
    using TGroups = std::vector<std::vector<int64_t>>;
    // A and B start a group, B brings in C, and C brings in D, although D comes first in its pair.
    EXPECT_EQ(groups({{A, B}, {B, C}, {D, C}}), (TGroups{{A, B, C, D}}));
    EXPECT_EQ(groups({{A, B}, {B, C}, {D, C}, {E, F}}), (TGroups{{A, B, C, D}, {E, F}}));
    // A and C already belong to different groups when their pair arrives, so it changes nothing
    // and the groups stay apart.
    EXPECT_EQ(groups({{A, B}, {C, D}, {A, C}}), (TGroups{{A, B}, {C, D}}));
    // A repeated or reversed pair adds no second group and no double member.
    EXPECT_EQ(groups({{A, B}, {A, B}, {B, A}}), (TGroups{{A, B}}));
    EXPECT_TRUE(groups({}).empty());
}

TEST(StofKiezerDataTest, FilterSearchesNamesCasGroupAndDatesOnly) {
    TStofKiezerData data;
    // Every field named: the fields a row leaves empty are part of what the filter must skip.
    data.SetAll({{.ItemID = 5000000000,
                  .Naam = QStringLiteral("Atrazine"),
                  .CASNr = QStringLiteral("1912-24-9"),
                  .ProductGroep = QStringLiteral("Herbiciden"),
                  .ToelatingBeginDatum2 = QStringLiteral("1/2/03"),
                  .ToelatingEindDatum2 = QString(),
                  .ToelatingGewasbescherming = QStringLiteral("Y"),
                  .ToelatingBiocide = QString(),
                  .AantalMeetWaarden = QStringLiteral("12")},
                 {.ItemID = 2,
                  .Naam = QStringLiteral("Bentazon"),
                  .CASNr = QStringLiteral("25057-89-0AB"),
                  .ProductGroep = QStringLiteral("Herbiciden"),
                  .ToelatingBeginDatum2 = QString(),
                  .ToelatingEindDatum2 = QString(),
                  .ToelatingGewasbescherming = QString(),
                  .ToelatingBiocide = QStringLiteral("Y"),
                  .AantalMeetWaarden = QStringLiteral("7")},
                 {.ItemID = 3,
                  .Naam = QStringLiteral("Chloridazon"),
                  .CASNr = QStringLiteral("1698-60-8"),
                  .ProductGroep = QStringLiteral("Overig"),
                  .ToelatingBeginDatum2 = QString(),
                  .ToelatingEindDatum2 = QString(),
                  .ToelatingGewasbescherming = QString(),
                  .ToelatingBiocide = QString(),
                  .AantalMeetWaarden = QStringLiteral("1")}});
    struct TCase {
        QString Filter;
        std::vector<int64_t> IDs;
    };
    // The expected IDs are in the order of SetAll(), so filtering must keep the order of the rows.
    // The first ID does not fit in 32 bits.
    const TCase cases[] = {{QString(), {5000000000, 2, 3}},
                           {QStringLiteral("ab"), {2}},                // CAS number, any case
                           {QStringLiteral("herbi"), {5000000000, 2}}, // product group
                           {QStringLiteral("1/2"), {5000000000}},      // authorisation date
                           {QStringLiteral("Y"), {}},                  // not the flags
                           {QStringLiteral("12"), {5000000000}},       // the CAS number, not the count
                           {QStringLiteral("xyz"), {}}};
    for (const TCase& c : cases) {
        // Each filter works on all rows and not on the previous result: after "ab" only row 2 is
        // left, yet "herbi" must find the first row again.
        data.ApplyFilter(c.Filter);
        std::vector<int64_t> ids;
        for (const TData& row : data.Selection())
            ids.push_back(row.ItemID);
        EXPECT_EQ(ids, c.IDs) << c.Filter.toStdString();
    }
    // The last case left no rows, so the filter is emptied before row numbers are asked for.
    data.ApplyFilter(QString());
    // Rows are counted from 0 within the current selection; an ID that is not in it gives -1.
    EXPECT_EQ(data.SelectionRowOf(2), 1);
    EXPECT_EQ(data.SelectionRowOf(99), -1);
}
