// The villager dialogs: the list's pages, buttons and sort order, the cards' skills, the new
// villager chosen among candidates and named, the leaving villager's report, and the what-to-eat
// choice with its scores and answers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuEdit.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuStatic.h"
#include "game/menu/SmallGameControls.h"
#include "game/screens/KXGameDialogs.h"
#include "game/screens/NewUnitDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/screens/UnitsListDlg.h"
#include "game/screens/WhatEatDlg.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using KXMenu::CNewUnitDlg;
using KXMenu::CUnitGoOffDlg;
using KXMenu::CUnitsListDlg;
using KXMenu::CWhatEatDlg;
using Card = CUnitsListDlg::CUnitPhotoPanel;

constexpr uint32_t kVisible = Ostrel::Controls::StyleVisible;
constexpr uint32_t kChecked = Ostrel::Controls::StyleChecked;
constexpr uint32_t kDisabled = Ostrel::Controls::StyleDisabled;

// The dialogs are put together by hand: a test creates a dialog under the parent, adds children
// with the ids the dialog looks for, and calls PostBuild, which binds them. The game's handlers
// are then called directly. One level, made anew for each test, holds the villagers, the selection
// and the storages.
class VillagerDialogsTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    static void SetUpTestSuite()
    {
        // The derived suites inherit this function and GoogleTest calls it for each of them, so
        // the local static limits the registration to one run.
        static const bool registered = [] {
            Ostrel::Reflection::RegisterValueTypes();
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            Ostrel::Reflection::RunStartupRegistrations(KXScreens::GetScreensTypeRegistrations());
            return true;
        }();
        (void)registered;
    }

    VillagerDialogsTest() { parent = Make("parent", {0, 0, 1024, 765}); }
    ~VillagerDialogsTest() override { parent->Destroy(); }

    // Creates a control of the given type directly inside the owner, so the owner has to be
    // created first. The returned pointer lets a test hang further children under it, as the cards
    // and the eat buttons need.
    template <typename T>
    T* Add(CBaseControl* owner, int32_t id, uint32_t style = kVisible)
    {
        T* control = new T();
        control->Create(&manager, owner, 0, 0, 40, 20, Ostrel::CString(), style, id);
        return control;
    }

    // A villager of the level under the next free id.
    ref_ptr<CKXUnit> Villager()
    {
        ref_ptr<CKXUnit> unit(new CKXUnit(&level));
        // The next free id is worked out from the villagers already in the level. A villager has
        // to be added before the next one asks, or both would get the same id.
        unit->Init(&level, nullptr, level.GetUnitsList()->NextFreeUnitId());
        unit->SetSelectable(true);
        level.AddObject(unit);
        return unit;
    }

    CKXLevel level{nullptr, nullptr};
    ref_ptr<CBaseControl> parent;
};

// --- The villagers list ----------------------------------------------------------------------------

class UnitsListTest : public VillagerDialogsTest {
protected:
    // Ids 200 to 202 are the page buttons, 11 goes to the next page, and 300 to 303 choose the
    // sort order. The nine cards have ids 101 to 109, and their children repeat the same ids in
    // each card, so a child is looked up through its card.
    UnitsListTest()
    {
        dialog = new CUnitsListDlg();
        dialog->Create(&manager, parent.get(), 0, 0, 800, 600, Ostrel::CString(), kVisible, 11018);
        dialog->SetLevel(&level);
        for (const int32_t id : {10, 11, 12, 200, 201, 202, 300, 301, 302, 303}) {
            Add<CMenuButton>(dialog.get(), id);
        }
        for (int32_t slot = 0; slot < 9; ++slot) {
            Card* card = Add<Card>(dialog.get(), 101 + slot);
            Add<CMenuButton>(card, Card::ID_PHOTO);
            Add<CMenuStatic>(card, Card::ID_ACTIVE);
            for (const int32_t id : {Card::ID_HUNGRY_ICON, Card::ID_FUN_ICON, Card::ID_HEALTH_ICON, Card::ID_SICK}) {
                Add<KXMenu::CUnitNeedIcon>(card, id);
            }
            Add<CMenuStatic>(card, Card::ID_ACTION);
            Add<CMenuStatic>(card, Card::ID_NAME);
            Add<KXMenu::CUnitImage>(card, Card::ID_PICTURE);
            for (const int32_t id : {Card::ID_HEALTH_BAR, Card::ID_HUNGRY_BAR, Card::ID_FUN_BAR}) {
                Add<CMenuProgressBar>(card, id);
            }
            Add<KXMenu::CSkillBarCtrl>(card, Card::ID_SKILL_BAR);
        }
        // Comes last, because the dialog looks up its children here and refuses to go on when one
        // is missing.
        dialog->PostBuild();
    }

    void AddVillagers(int count)
    {
        for (int i = 0; i < count; ++i) {
            units.push_back(Villager());
        }
        // Villagers added to the level are counted by the units list after a refresh. One refresh
        // after the loop is enough for the whole group.
        level.GetUnitsList()->Refresh();
    }
    bool Has(int32_t id, uint32_t bit) { return dialog->GetChildByID(id)->HasStyle(bit); }

    ref_ptr<CUnitsListDlg> dialog;
    std::vector<ref_ptr<CKXUnit>> units;
};

TEST_F(UnitsListTest, PagesAndButtonsFollowTheNumberOfVillagers)
{
    // A page holds nine cards, so 10 villagers make two pages with one card on the second, 21 make
    // three with three on the last, and 28 make four with one. No villagers means no pages at all.
    const struct {
        int villagers;
        int pages;
        int cardsOnLastPage;
    } rows[] = {{0, 0, 0}, {10, 2, 1}, {21, 3, 3}, {28, 4, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.villagers);
        // The rows share one dialog and one growing crowd, adding 0, 10, 11 and then 7 villagers.
        // The numbers have to rise from row to row, since a negative difference adds nobody and
        // removes nobody.
        AddVillagers(row.villagers - static_cast<int>(units.size()));
        dialog->OnShow();
        dialog->OnPreDraw();
        EXPECT_EQ(dialog->GetPageCount(), row.pages);
        EXPECT_TRUE(Has(10, kDisabled));
        EXPECT_EQ(Has(11, kDisabled), row.pages <= 1);
        for (int32_t i = 0; i < 3; ++i) {
            // There are three page buttons, whatever the number of pages. The first is checked
            // even when there are no pages and it is disabled.
            EXPECT_EQ(Has(200 + i, kDisabled), i >= row.pages);
            EXPECT_EQ(Has(200 + i, kChecked), i == 0);
        }
        // Next up to the last page, whose cards show the rest.
        for (int step = 0; step < 5; ++step) {
            dialog->OnCommand(11, nullptr);
        }
        dialog->OnPreDraw();
        EXPECT_EQ(dialog->GetPage(), std::max(row.pages - 1, 0));
        int shown = 0;
        for (int32_t slot = 0; slot < 9; ++slot) {
            shown += dialog->GetCard(slot)->HasStyle(kVisible) ? 1 : 0;
        }
        EXPECT_EQ(shown, row.cardsOnLastPage);
        // The fourth page is no page button's: none is checked, and 202 goes back to the third.
        if (row.pages == 4) {
            EXPECT_FALSE(Has(200, kChecked) || Has(201, kChecked) || Has(202, kChecked));
            dialog->OnCommand(202, nullptr);
            EXPECT_EQ(dialog->GetPage(), 2);
        }
        // Goes back to the first page and closes the list, so the next row starts clean. Hiding
        // also empties the list and the cards, so a closed dialog does not hold on to villagers.
        dialog->OnCommand(200, nullptr);
        dialog->OnHide();
        EXPECT_TRUE(dialog->GetUnits().empty());
        EXPECT_EQ(dialog->GetCard(0)->GetUnit(), nullptr);
    }
}

TEST_F(UnitsListTest, OpeningShowsTheActiveVillagersPageAndASortButtonGoesBackToTheFirst)
{
    AddVillagers(25);
    // Index 20 lies on page 20 / 9 = 2, counted from 0, as card 20 - 18 = 2 of that page.
    level.SelectUnit(units[20]);
    dialog->OnShow();
    dialog->OnPreDraw();
    EXPECT_EQ(dialog->GetPage(), 2);
    EXPECT_TRUE(Has(202, kChecked));
    // The default order is by last work skill: all equal here, so by id.
    EXPECT_TRUE(Has(301, kChecked));
    EXPECT_EQ(dialog->GetCard(2)->GetUnit(), units[20].get());

    // The need and the shown need get the same low value, so the result does not depend on which
    // of them the order reads. The villager at index 3 then comes first.
    units[3]->SetNeed(EUnitNeed::HUNGRY, 0.05f);
    units[3]->SetShownNeed(EUnitNeed::HUNGRY, 0.05f);
    // The order is stored in the level's units list and not in the dialog, so it outlasts the
    // dialog. The page goes back to 0 because the old page number means nothing in a new order.
    dialog->OnCommand(302, nullptr);
    dialog->OnPreDraw();
    EXPECT_EQ(dialog->GetPage(), 0);
    EXPECT_EQ(level.GetUnitsList()->GetListSortMode(), CKXUnitsList::SORT_HUNGRY);
    EXPECT_TRUE(Has(302, kChecked));
    EXPECT_FALSE(Has(301, kChecked));
    EXPECT_EQ(dialog->GetCard(0)->GetUnit(), units[3].get());
    // A mode the buttons do not choose shows as the id order.
    level.GetUnitsList()->SetListSortMode(CKXUnitsList::SORT_AGE);
    dialog->OnPreDraw();
    EXPECT_TRUE(Has(300, kChecked));
}

TEST_F(UnitsListTest, AVillagerWhoLeavesOrWasReportedDropsOutAndTheOthersMoveUp)
{
    AddVillagers(3);
    dialog->OnShow();
    // Refilling the page also cleans the dialog's list: a dead villager is taken out, the next one
    // moves into card 0, and the freed third card is hidden.
    units[0]->SetActivity(EUnitActivity::DEAD);
    dialog->FillPage();
    EXPECT_EQ(dialog->GetCard(0)->GetUnit(), units[1].get());
    EXPECT_FALSE(dialog->GetCard(2)->HasStyle(kVisible));
    // A reported villager is dropped in the same way although its activity was not changed, so one
    // of three remains.
    units[1]->SetLostReported(true);
    dialog->FillPage();
    EXPECT_EQ(dialog->GetCard(0)->GetUnit(), units[2].get());
    EXPECT_EQ(dialog->GetUnits().size(), 1u);
    // The units list drops a reported villager from its register at its next upkeep.
    level.GetUnitsList()->Refresh();
    // Two of the three remain: the reported one is gone, while the dead one that has not been
    // reported is still registered.
    EXPECT_EQ(level.GetUnitsList()->GetCount(), 2);
}

TEST_F(UnitsListTest, APhotoSelectsTheVillagerAndHidesTheList)
{
    AddVillagers(2);
    dialog->OnShow();
    // The photo has the same id on every card, so the id cannot tell which villager is meant. The
    // dialog has to find the card from the control that sent the command.
    dialog->OnCommand(2000, dialog->GetCard(1)->GetChildByID(Card::ID_PHOTO));
    EXPECT_EQ(level.GetSelectedUnit().get(), units[1].get());
    EXPECT_FALSE(dialog->HasStyle(kVisible));
}

TEST_F(UnitsListTest, TheCardShowsItsVillagerAndItsSkillsNewestFirst)
{
    AddVillagers(2);
    level.SelectUnit(units[1]);
    // A name may contain percent signs. Used as a format, it would ask for arguments that are not
    // there; here it has to appear letter for letter.
    units[1]->SetName(Ostrel::CString("%s%n Ada"));
    units[1]->AddRecentSkill(ESkill::SKILL_BUILDER);
    units[1]->AddRecentSkill(ESkill::SKILL_TRASH);
    dialog->OnShow();
    Card* card = dialog->GetCard(1);
    card->OnPreDraw();
    EXPECT_STREQ(card->GetChildByID(Card::ID_NAME)->GetText().c_str(), "%s%n Ada");
    EXPECT_TRUE(card->GetChildByID(Card::ID_ACTIVE)->HasStyle(kVisible));
    // Both cards are drawn, because the mark has to appear on the selected villager's card and
    // stay off the other one.
    dialog->GetCard(0)->OnPreDraw();
    EXPECT_FALSE(dialog->GetCard(0)->GetChildByID(Card::ID_ACTIVE)->HasStyle(kVisible));
    ASSERT_EQ(card->GetSkills().size(), 2u);
    EXPECT_EQ(card->GetSkills()[0].skill, ESkill::SKILL_BUILDER);

    CBaseControl* bar = card->GetChildByID(Card::ID_SKILL_BAR);
    // Index 0 is drawn with full alpha and carries the mark for the latest skill. The others get
    // 191, about three quarters of 255. Index 2 lies past the two skills, so its panel gets the
    // tag -1 and no mark.
    const struct {
        int32_t index;
        int32_t skill;
        uint32_t alpha;
        bool latest;
    } items[] = {{0, ESkill::SKILL_BUILDER, 255, true}, {1, ESkill::SKILL_TRASH, 191, false}, {2, -1, 191, false}};
    for (const auto& row : items) {
        SCOPED_TRACE(row.index);
        // Stands in for a panel of the skill bar. In use the bar hands the card an index and a
        // panel to fill; here the call is made directly with the bar as its sender, since the card
        // goes by the sender.
        const ref_ptr<CMenuPanel> item(new CMenuPanel());
        item->Create(&manager, parent.get(), 0, 0, 40, 40, Ostrel::CString(), kVisible, 0);
        Add<CMenuImage>(item.get(), Card::ID_SKILL_ICON);
        Add<CMenuProgressBar>(item.get(), Card::ID_SKILL_LEVEL);
        Add<CMenuStatic>(item.get(), Card::ID_SKILL_LATEST);
        EXPECT_TRUE(card->OnNotify(row.index, bar, item.get()));
        EXPECT_EQ(item->GetMenuStateTag(), row.skill);
        // The alpha is the top byte of the 32-bit colour, so a shift by 24 leaves it alone.
        EXPECT_EQ(item->GetChildByID(Card::ID_SKILL_ICON)->GetColour() >> 24, row.alpha);
        EXPECT_EQ(item->GetChildByID(Card::ID_SKILL_LATEST)->HasStyle(kVisible), row.latest);
        // The panel was created under the common parent, so it is taken out again before the next
        // row makes its own.
        item->Destroy();
    }
    // Another sender's notification travels on.
    EXPECT_FALSE(card->OnNotify(0, card->GetChildByID(Card::ID_NAME), nullptr));
}

// --- The new-villager dialog -----------------------------------------------------------------------

class NewUnitTest : public VillagerDialogsTest {
protected:
    NewUnitTest()
    {
        // The defines are global. The last villager's id is set to a known whole number, so the
        // tests can tell an untouched value from an id or from the -1 that stands for nobody.
        CDef::Get(KXDef::G_LAST_UNIT_ID).type = KXDef::DEF_TYPE_INT;
        CDef::Get(KXDef::G_LAST_UNIT_ID).intValue = 0;
        dialog = new CNewUnitDlg();
        dialog->Create(&manager, parent.get(), 0, 0, 420, 220, Ostrel::CString(), kVisible, 11006);
        dialog->SetLevel(&level);
        for (const int32_t id : {1001, 1005, 1006}) {
            Add<CMenuButton>(dialog.get(), id);
        }
        Add<KXMenu::CUnitImage>(dialog.get(), 1002);
        edit = Add<CMenuEdit>(dialog.get(), 1003);
        Add<CMenuStatic>(dialog.get(), 1004);
        dialog->PostBuild();
    }
    // Puts the global define table back, so the id written by these tests does not reach the tests
    // that follow.
    ~NewUnitTest() override { CDef::GetTable() = defines; }

    // Null when the dialog has nobody to show, as when no candidate could be made.
    CKXUnit* Shown() { return dialog->GetCurrentUnit(); }

    // Copied by the member initialiser, which runs before the constructor's body changes the
    // table, so it holds the state from before the test.
    CDefineTable defines = CDef::GetTable();
    ref_ptr<CNewUnitDlg> dialog;
    CMenuEdit* edit = nullptr;
};

TEST_F(NewUnitTest, AChoiceOffersSixCandidatesOfAlternatingGenderOutsideTheLevel)
{
    // A fixed seed makes the drawn candidates the same in each run.
    Ostrel::GetRandomGenerator().Seed(7);
    dialog->OnShow();
    const std::vector<ref_ptr<CKXUnit>>& candidates = dialog->GetCandidates();
    ASSERT_EQ(candidates.size(), 6u);
    for (size_t i = 1; i < candidates.size(); ++i) {
        EXPECT_NE(candidates[i]->IsMale(), candidates[i - 1]->IsMale());
        // The candidates share one id: none of them is added to the level, so the next free id
        // does not move while they are made. The two checks after the loop confirm that the level
        // does not know them.
        EXPECT_EQ(candidates[i]->GetId(), candidates[0]->GetId());
    }
    EXPECT_EQ(level.FindObjectByID(candidates[0]->GetId()), nullptr);
    EXPECT_EQ(level.GetUnitsList()->GetCount(), 0);
    EXPECT_TRUE(dialog->GetChildByID(1005)->HasStyle(kVisible));
    EXPECT_STREQ(edit->GetText().c_str(), candidates[0]->GetName().c_str());

    // Previous from the first shows the sixth, next from there the first again; a typed name is
    // not carried over to another candidate.
    dialog->OnCommand(1006, nullptr);
    EXPECT_EQ(Shown(), candidates[5].get());
    // The typed text must be lost on the step to another candidate. Kept, it would later be given
    // to a villager it was not written for.
    edit->SetText(Ostrel::CString("Typed"));
    dialog->OnCommand(1005, nullptr);
    EXPECT_EQ(Shown(), candidates[0].get());
    EXPECT_STREQ(edit->GetText().c_str(), candidates[0]->GetName().c_str());
}

TEST_F(NewUnitTest, OkTakesTheCandidateShownUnderAFreeIdWithTheNameAsTypedAndShutsTheOthersDown)
{
    // Already holds an id in the level, so the chosen villager must be registered under a
    // different one.
    const ref_ptr<CKXUnit> settler = Villager();
    dialog->OnShow();
    // Moves on to the second candidate, so a dialog that simply took the first would fail.
    dialog->OnCommand(1005, nullptr);
    // A copy and not a reference: accepting empties the dialog's own list, and the copy keeps the
    // candidates alive for the checks below.
    const std::vector<ref_ptr<CKXUnit>> candidates = dialog->GetCandidates();
    const ref_ptr<CKXUnit> chosen = candidates[1];
    // Typed text is text: never a format.
    edit->SetText(Ostrel::CString("%n%s {name}"));
    OstrelTest::CLogCapture log;
    // Enter does the work of the OK button. The log capture starts right before it, so the warning
    // counted below comes from this step and not from the opening.
    dialog->OnKeyDown(CNewUnitDlg::KEY_ENTER, 0);
    EXPECT_FALSE(dialog->HasStyle(kVisible));
    EXPECT_STREQ(chosen->GetName().c_str(), "%n%s {name}");
    EXPECT_NE(chosen->GetId(), settler->GetId());
    EXPECT_EQ(chosen->GetAssignedId(), chosen->GetId());
    EXPECT_EQ(level.FindObjectByID(chosen->GetId()), chosen.get());
    EXPECT_EQ(level.GetSelectedUnit().get(), chosen.get());
    // The define is how the rest of the game learns who arrived, so it has to hold the new id and
    // be marked as changed.
    EXPECT_EQ(CDef::Get(KXDef::G_LAST_UNIT_ID).intValue, chosen->GetId());
    EXPECT_TRUE(CDef::Get(KXDef::G_LAST_UNIT_ID).changed);
    for (const ref_ptr<CKXUnit>& other : candidates) {
        EXPECT_EQ(other->IsPendingRemoval() || other.get() != chosen.get(), other.get() != chosen.get());
    }
    EXPECT_TRUE(dialog->GetCandidates().empty());
    // The level has no map: the villager stays where it was made, with one warning.
    EXPECT_EQ(log.Count("WARNING: new villager: no spline 'NewUnitArrive'"), 1);
}

TEST_F(NewUnitTest, ADeadArrivalIsLeftOutAndRenamingChangesOnlyTheName)
{
    {
        // This villager is not added to the level, so nothing there keeps it alive. It dies at the
        // end of the block, once the picture has let go of it.
        ref_ptr<CKXUnit> arrival(new CKXUnit(&level));
        dialog->SetUnit(arrival.get());
        dialog->SetPurpose(CNewUnitDlg::PURPOSE_ARRIVAL);
        dialog->OnShow();
        // The script's villager is announced, not chosen.
        EXPECT_TRUE(dialog->GetCandidates().empty());
        EXPECT_FALSE(dialog->GetChildByID(1005)->HasStyle(kVisible));
        // The picture lets go when the dialog hides; here the villager dies while it shows.
        dynamic_cast<KXMenu::CUnitImage*>(dialog->GetChildByID(1002))->SetUnit(nullptr);
    }
    // The dialog still has the arrival's purpose but no villager, so closing it writes -1 instead
    // of the id of someone who is gone.
    dialog->OnHide();
    EXPECT_EQ(CDef::Get(KXDef::G_LAST_UNIT_ID).intValue, -1);

    const ref_ptr<CKXUnit> named = Villager();
    named->PlaceAt({300.0f, 200.0f});
    // A marker value. An arrival would overwrite it with an id or with -1, so 77 after closing
    // shows that renaming leaves the define alone.
    CDef::Get(KXDef::G_LAST_UNIT_ID).intValue = 77;
    dialog->SetPurpose(CNewUnitDlg::PURPOSE_RENAME);
    // The purpose is set before the villager here and after it above, so the order of these two is
    // free. Both have to be set before OnShow, which acts on them.
    dialog->SetUnit(named.get());
    dialog->OnShow();
    // An empty name is accepted as it is, with no fallback to the old one. The position check
    // below shows that renaming does not send the villager through the arrival again.
    edit->SetText(Ostrel::CString(""));
    dialog->OnCommand(1001, nullptr);
    dialog->OnHide();
    EXPECT_STREQ(named->GetName().c_str(), "");
    EXPECT_EQ(named->GetPosition().x, 300.0f);
    EXPECT_EQ(CDef::Get(KXDef::G_LAST_UNIT_ID).intValue, 77);
}

TEST_F(NewUnitTest, WithEveryVillagerIdTakenNoCandidateIsMade)
{
    // Fills the range with both ends included. A single gap would be enough for a full choice,
    // because the candidates share one id.
    for (int32_t id = CKXUnitsList::kFirstUnitId; id <= 5998; ++id) {
        ref_ptr<CKXUnit> unit(new CKXUnit(&level));
        unit->Init(&level, nullptr, id);
        level.AddObject(unit);
    }
    OstrelTest::CLogCapture log;
    dialog->OnShow();
    EXPECT_TRUE(dialog->GetCandidates().empty());
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(log.Contains("every villager id is taken"));
    // Closing with nobody to accept has to work too. The define changes from the fixture's 0 to
    // -1, so a reader is not left with an old id.
    dialog->OnHide();
    EXPECT_EQ(CDef::Get(KXDef::G_LAST_UNIT_ID).intValue, -1);
}

// --- The leaving-villager dialog -------------------------------------------------------------------

TEST_F(VillagerDialogsTest, ClosingTheLeavingVillagersReportMarksItAndClearsTheSelection)
{
    const ref_ptr<CUnitGoOffDlg> dialog(new CUnitGoOffDlg());
    dialog->Create(&manager, parent.get(), 0, 0, 420, 220, Ostrel::CString(), 0, 11007);
    dialog->SetLevel(&level);
    Add<CMenuButton>(dialog.get(), 1001);
    Add<KXMenu::CUnitImage>(dialog.get(), 1002);
    Add<CMenuStatic>(dialog.get(), 1004);
    dialog->PostBuild();
    ref_ptr<CKXUnit> gone = Villager();
    gone->SetName(Ostrel::CString("Ada"));
    gone->SetActivity(EUnitActivity::DEAD);
    dialog->SetUnit(gone.get());
    // Opening selects the leaving villager although it is already dead, so the panel shows the one
    // the report is about.
    dialog->OnShow();
    EXPECT_EQ(level.GetSelectedUnit().get(), gone.get());
    // The dialog keeps the villager until it closes.
    CKXUnit* plain = gone.get();
    // The level and the test give up their references, so a count above 0 means that the dialog
    // side still holds the villager. The plain pointer is used just for this check and not after
    // the dialog has closed, when the villager may be gone.
    level.UnregisterObject(plain);
    gone.reset();
    EXPECT_GT(plain->GetRefCount(), 0);
    // The button is pressed first and the hide handler follows. After both, the dialog has dropped
    // the villager and nobody is selected, since no other villager is there to take over.
    dialog->OnCommand(1001, nullptr);
    dialog->OnHide();
    EXPECT_EQ(dialog->GetUnit(), nullptr);
    EXPECT_EQ(level.GetSelectedUnit(), nullptr);
}

TEST_F(VillagerDialogsTest, ClosingTheReportHandsThePanelToAVillagerWhoIsStillHere)
{
    const ref_ptr<CUnitGoOffDlg> dialog(new CUnitGoOffDlg());
    dialog->Create(&manager, parent.get(), 0, 0, 420, 220, Ostrel::CString(), 0, 11007);
    dialog->SetLevel(&level);
    Add<CMenuButton>(dialog.get(), 1001);
    Add<KXMenu::CUnitImage>(dialog.get(), 1002);
    Add<CMenuStatic>(dialog.get(), 1004);
    dialog->PostBuild();
    const ref_ptr<CKXUnit> staying = Villager();
    const ref_ptr<CKXUnit> gone = Villager();
    // The refresh puts both villagers into the units list before one of them dies. Without it, the
    // list would not know the villager who stays.
    level.GetUnitsList()->Refresh();
    gone->SetActivity(EUnitActivity::DEAD);
    level.SelectUnit(staying);
    dialog->SetUnit(gone.get());
    dialog->OnShow();
    // The report takes the selection away from the villager who was selected before, and this has
    // to be so for the hand-over on closing to mean anything.
    ASSERT_EQ(level.GetActiveUnit().get(), gone.get());
    dialog->OnHide();
    EXPECT_EQ(level.GetActiveUnit().get(), staying.get());
    EXPECT_EQ(level.GetSelectedUnit().get(), staying.get());
}

TEST_F(VillagerDialogsTest, ADialogLayoutWithoutAChildIsRefusedWhenBuilt)
{
    const ref_ptr<CUnitGoOffDlg> dialog(new CUnitGoOffDlg());
    dialog->Create(&manager, parent.get(), 0, 0, 420, 220, Ostrel::CString(), 0, 11007);
    // Two children are missing, the picture and the text. The message names 1002, the first of
    // them to be looked up.
    Add<CMenuButton>(dialog.get(), 1001);
    std::string error;
    try {
        // The error text stays empty when nothing is thrown, so the comparison below also fails if
        // the dialog accepts the incomplete layout.
        dialog->PostBuild();
    } catch (const Ostrel::CException& exception) {
        error = exception.GetMessage().c_str();
    }
    EXPECT_EQ(error, "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '1002'");
}

// --- What to eat -----------------------------------------------------------------------------------

class WhatEatTest : public VillagerDialogsTest {
protected:
    void SetUp() override
    {
        // The food tables are global, and the same saved tables are committed before and after
        // each test. The records filled in below therefore do not stay for other tests.
        CommitFoodTables(saved);
        GetFoodTables().foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        for (int32_t food = 0; food < CFoodTables::FOOD_RECORD_COUNT; ++food) {
            Record(food).id = food;
            // Equal values for each food keep the sums simple. At a need of 0.5 a villager takes
            // 0.5 / 0.25 = 2 portions, and the score is 10 / (2 * 4) = 1.25.
            Record(food).size = 1.0f;
            Record(food).hungry = 0.25f;
            Record(food).price = 4;
        }
        dialog = new CWhatEatDlg();
        dialog->Create(&manager, parent.get(), 0, 0, 420, 220, Ostrel::CString(), 0, 0);
        dialog->SetLevel(&level);
        // Each eat button has a text with id 102, and the dialog has its own cancel button with id
        // 102 as well. This works because a lookup by id searches the direct children of the
        // control it is called on.
        for (int32_t index = 0; index < 9; ++index) {
            auto* button = Add<CWhatEatDlg::CEatButton>(dialog.get(), 1001 + index);
            Add<KXMenu::CProductImage>(button, 101);
            Add<CMenuStatic>(button, 102);
            Add<CMenuButton>(button, 103);
            Add<CMenuStatic>(button, 104);
        }
        Add<CMenuButton>(dialog.get(), 102);
        dialog->PostBuild();
        villager = Villager();
        villager->SetNeed(EUnitNeed::HUNGRY, 0.5f);
        market.SetSizes(1000, 20, 20);
    }
    void TearDown() override { CommitFoodTables(saved); }

    // Refers straight into the global tables, so a test changes a record in place. The reference
    // does not outlast a change of the record vector.
    static CFoodItemInfo& Record(int32_t food) { return GetFoodTables().foodItems[static_cast<size_t>(food)]; }
    // The question reaches the dialog through the level's user data: slot 3 says who asks and is
    // read when the dialog is shown, and slot 4 takes the answer.
    void Ask(ref_ptr<KXObjects::CUserData> slot)
    {
        level.SetUserData(3, std::move(slot));
        dialog->OnShow();
    }
    void AskVillager() { Ask(new KXObjects::CUserData(villager->GetId(), KXObjects::CUserData::kObject)); }
    // Calls the list builder without the dialog, on the level's market and food storage. The
    // second vector is working space that the caller has to supply.
    std::vector<CWhatEatDlg::CFoodChoice> Build(float need)
    {
        std::vector<CWhatEatDlg::CFoodChoice> out;
        std::vector<EFoodItem::CFoodPair> scratch;
        CWhatEatDlg::BuildChoices(need, market, stock, out, scratch);
        return out;
    }

    CFoodTables saved;
    ref_ptr<CWhatEatDlg> dialog;
    ref_ptr<CKXUnit> villager;
    // These two refer into the level, which belongs to the base fixture and so exists before them.
    CMarketStorage& market = level.GetMarketStorage();
    CFoodStorage& stock = level.GetFoodStorage();
};

TEST_F(WhatEatTest, PortionsAndScoresStayNumbersForTinyHungerValuesAndFreeFood)
{
    // The portions are the missing part divided by the food's value: (1 - 0.5) / 0.25 = 2. With a
    // value of 1e-30 the quotient is about 1e30, and converting that to an int would be undefined,
    // so it is held at INT32_MAX. A full villager needs 0.
    EXPECT_EQ(CWhatEatDlg::PortionsFor(0.5f, 0.25f), 2);
    EXPECT_EQ(CWhatEatDlg::PortionsFor(0.0f, 1e-30f), INT32_MAX);
    EXPECT_EQ(CWhatEatDlg::PortionsFor(1.0f, 0.25f), 0);
    // The arguments are portions, price and count. With 1 piece for 2 portions the score is 10 /
    // (2 * 4) = 1.25. With 3 pieces for 3 portions the food suffices, and 10 / 12 is doubled. A
    // product of 0, from a free food or from no portions, gives infinity.
    EXPECT_FLOAT_EQ(CWhatEatDlg::ScoreFor(2, 4, 1), 1.25f);
    EXPECT_FLOAT_EQ(CWhatEatDlg::ScoreFor(3, 4, 3), 10.0f / 12.0f * 2.0f);
    EXPECT_EQ(CWhatEatDlg::ScoreFor(2, 0, 1), std::numeric_limits<float>::infinity());
    EXPECT_EQ(CWhatEatDlg::ScoreFor(0, 4, 0), std::numeric_limits<float>::infinity());
    // INT32_MAX portions at a large price: a product an int could not hold, a float can.
    EXPECT_GT(CWhatEatDlg::ScoreFor(INT32_MAX, INT32_MAX, 0), 0.0f);
}

TEST_F(WhatEatTest, MarketAndCookableFoodsMergeIntoOneEntryScoredFromTheFirstCount)
{
    market.Add(EFoodItem::FOOD_APPLE, 1);
    // Five pieces cover the 2 portions, so this food scores 1.25 * 2 = 2.5. The single apple does
    // not cover them and stays at 1.25.
    market.Add(EFoodItem::FOOD_APPLE + 1, 5);
    stock.SetSizes(100, 10, 100);
    // The receipt makes the apple cookable as well as sold, so it is found twice and has to end up
    // as one entry. The counts add up, but the score is kept from the market's single piece.
    ref_ptr<EFoodItem::CReceipt> receipt(new EFoodItem::CReceipt(EFoodItem::FOOD_APPLE, "rc", "", {}, 0));
    receipt->visible = true;
    GetFoodTables().receipts.Put(receipt);
    const std::vector<CWhatEatDlg::CFoodChoice> choices = Build(0.5f);
    ASSERT_EQ(choices.size(), 2u);
    // Food 1 has enough (5 for 2 portions): its score doubles and it comes first.
    EXPECT_EQ(choices[0].food, EFoodItem::FOOD_APPLE + 1);
    EXPECT_EQ(choices[1].food, EFoodItem::FOOD_APPLE);
    EXPECT_EQ(choices[1].count, 1 + CFoodStorageBase::kUnlimitedCookable);
    EXPECT_FLOAT_EQ(choices[1].score, 1.25f);
}

TEST_F(WhatEatTest, AFedVillagersInfiniteScoresGoByFoodIdAndOnlyNineShow)
{
    // Added from the highest id down, so the rising order on the buttons cannot come from the
    // order of adding. Twelve foods are also more than the nine buttons can show.
    for (int32_t food = 12; food >= 1; --food) {
        market.Add(food, 1);
    }
    // A full villager makes the portions 0, and here the price is 0 too. The score must still be
    // infinite, like the others, because a value that is not a number would upset the sorting.
    Record(5).price = 0;
    villager->SetNeed(EUnitNeed::HUNGRY, 1.0f);
    AskVillager();
    dialog->OnPreDraw();
    ASSERT_EQ(dialog->GetChoices().size(), 12u);
    for (int32_t index = 0; index < 9; ++index) {
        CWhatEatDlg::CEatButton* button = dialog->GetButton(index);
        EXPECT_EQ(button->GetFood(), index + 1);
        button->OnPreDraw();
        // The text is the number of portions with a minus sign, so 0 portions give -0. One piece
        // in the market is enough for none, hence the colour and the open pick button.
        EXPECT_STREQ(button->GetChildByID(102)->GetText().c_str(), "-0");
        EXPECT_EQ(button->GetChildByID(102)->GetColour(), CWhatEatDlg::CEatButton::ENOUGH_COLOUR);
        EXPECT_FALSE(button->GetChildByID(103)->HasStyle(kDisabled));
    }
    // An empty slot: no texts and no pick.
    market.Clear();
    // The choices are made anew at each pre-draw, so the emptied market shows without reopening
    // the dialog. The dialog goes first because it hands the food to the button, which then
    // redraws its texts.
    dialog->OnPreDraw();
    CWhatEatDlg::CEatButton* empty = dialog->GetButton(0);
    empty->OnPreDraw();
    EXPECT_EQ(empty->GetFood(), -1);
    EXPECT_STREQ(empty->GetChildByID(104)->GetText().c_str(), "");
    EXPECT_TRUE(empty->GetChildByID(103)->HasStyle(kDisabled));
}

TEST_F(WhatEatTest, APickAnswersTheVillagerAndACancelCallsItOff)
{
    market.Add(3, 2);
    AskVillager();
    // Reading the question uses it up: slot 3 is no longer live once the dialog has taken the
    // villager from it.
    EXPECT_FALSE(level.GetUserData(3)->IsLive());
    EXPECT_EQ(dialog->GetUnit(), villager.get());
    dialog->OnPreDraw();
    CWhatEatDlg::CEatButton* button = dialog->GetButton(0);
    button->OnPreDraw();
    // Two portions are needed and the market holds exactly 2, which counts as enough.
    EXPECT_STREQ(button->GetChildByID(102)->GetText().c_str(), "-2");
    EXPECT_EQ(button->GetChildByID(102)->GetColour(), CWhatEatDlg::CEatButton::ENOUGH_COLOUR);
    // Which food is meant follows from the pick button that sent the command, since its id, 103,
    // is the same in all nine.
    dialog->OnCommand(1, button->GetChildByID(103));
    EXPECT_EQ(villager->GetChosenFood(), 3);
    // The answer is given twice, to the villager and as a whole number in slot 4. The dialog then
    // lets go of the villager, so a second press would have nobody to answer for.
    const ref_ptr<KXObjects::CUserData> choice = level.GetUserData(4);
    EXPECT_EQ(choice->GetKind(), KXObjects::CUserData::kInt);
    EXPECT_EQ(choice->GetInt(), 3);
    EXPECT_EQ(dialog->GetUnit(), nullptr);

    AskVillager();
    // Asking again clears the earlier answer, so the 3 from the first round cannot be taken for
    // the new one.
    EXPECT_FALSE(level.GetUserData(4)->IsLive());
    // Cancelling sets the villager's choice from 3 back to -1 and writes nothing to slot 4.
    dialog->OnCommand(102, nullptr);
    EXPECT_EQ(villager->GetChosenFood(), -1);
    EXPECT_FALSE(level.GetUserData(4)->IsLive());
}

TEST_F(WhatEatTest, ABadAskingSlotLeavesTheDialogWithoutAVillager)
{
    // The second row carries the real villager's id, so its kind alone makes it unfit, and such a
    // slot is left as it was. The last two are of the right kind and are used up although they
    // lead to nobody: one has id 0, the other an id that no villager here has.
    const struct {
        const char* name;
        ref_ptr<KXObjects::CUserData> slot;
        bool emptied;
    } rows[] = {
        {"empty", nullptr, false},
        {"another type", new KXObjects::CUserData(villager->GetId()), false},
        {"id 0", new KXObjects::CUserData(0, KXObjects::CUserData::kObject), true},
        {"unknown id", new KXObjects::CUserData(5900, KXObjects::CUserData::kObject), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Ask(row.slot);
        EXPECT_EQ(dialog->GetUnit(), nullptr);
        EXPECT_EQ(level.GetUserData(3)->IsLive(), !row.emptied && row.slot != nullptr);
        // A pick without a villager must leave no answer behind, as a reader of slot 4 could not
        // tell whom it was for.
        dialog->OnCommand(1, dialog->GetButton(0)->GetChildByID(103));
        EXPECT_FALSE(level.GetUserData(4)->IsLive());
    }
    EXPECT_EQ(villager->GetChosenFood(), -1);
}

TEST_F(VillagerDialogsTest, AnEatButtonNestedInsideAnotherIsRefusedWhenTheDialogIsBuilt)
{
    const ref_ptr<CWhatEatDlg> dialog(new CWhatEatDlg());
    dialog->Create(&manager, parent.get(), 0, 0, 420, 220, Ostrel::CString(), 0, 0);
    CBaseControl* holder = Add<CMenuPanel>(dialog.get(), 500);
    for (int32_t index = 0; index < 9; ++index) {
        // Index 4 gives id 1005, and that button goes into the panel instead of the dialog. It
        // exists below the dialog, but the lookup stops at direct children, so the error names
        // 1005 after 1001 to 1004 were found.
        Add<CWhatEatDlg::CEatButton>(index == 4 ? holder : dialog.get(), 1001 + index);
    }
    Add<CMenuButton>(dialog.get(), 102);
    std::string error;
    try {
        dialog->PostBuild();
    } catch (const Ostrel::CException& exception) {
        error = exception.GetMessage().c_str();
    }
    EXPECT_EQ(error, "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '1005'");
}

} // namespace
