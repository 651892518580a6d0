// Upgrades of a building, the materials pile, the houses, their records and registrations.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/buildings/BuildMaterials.h"
#include "game/world/buildings/KXHouse.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/buildings/BuildingsFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using BuildingsTest::CRecordingBuilding;
using BuildingsTest::PlaceObject;
using KXObjects::CBuildingUpgradesManager;
using KXObjects::CKXBuilding;
using Ostrel::ref_ptr;

// Builds small layouts by hand, makes buildings from them in the fixture's level, and checks
// upgrades, materials piles, houses, saved records and type registration. House() lays out the
// groups, Owner() turns such a group into a recording building with an upgrades manager, and At()
// reads one of the manager's entries. The recording building keeps the index of each purchase it
// is told about in its bought list, so a test can tell a changed flag from a notification. The
// save tests write a building to bytes, alter or cut them, and load them again, where the text
// "(none)" stands for a load without an error.
class BuildingUpgradesTest : public BuildingsTest::CBuildingsTest {
protected:
    // A house group with its stage views and the upgrade groups named.
    PlaceObject* House(const char* name, std::initializer_list<const char*> upgrades)
    {
        PlaceObject* group = Group(name);
        SubGroup(group, "BUILD", {0, 0, 100, 100});
        int offset = 100;
        // Each upgrade group is 40 wide and starts 50 further right: the first covers x 100 to
        // 140, the second 150 to 190. None overlaps the BUILD group, so a point hits either the
        // house or one upgrade.
        for (const char* upgrade : upgrades) {
            SubGroup(group, upgrade, {offset, 0, offset + 40, 40});
            offset += 50;
        }
        return group;
    }
    ref_ptr<CRecordingBuilding> Owner(PlaceObject* group, int32_t id, std::span<const int32_t> ids)
    {
        // The manager is created only after the building is made from its group, because the
        // upgrades come from that group's sub-groups.
        const ref_ptr<CRecordingBuilding> owner = Make(new CRecordingBuilding, group, id);
        owner->CreateUpgradesManager(ids);
        return owner;
    }
    static const CBuildingUpgradesManager::StUpgrade& At(const CKXBuilding& owner, size_t index)
    {
        // Needs an owner that still has its manager, since GetUpgrades() is null after Shutdown(),
        // and an index within the list.
        return *owner.GetUpgrades()->GetUpgrades()[index];
    }
};

constexpr std::array<int32_t, 1> kDecor = {HOUSE_1_UP_DECOR};

TEST_F(BuildingUpgradesTest, EachUpgradeGroupBecomesAHiddenBuildingUnderTheNextId)
{
    // One upgrade group and one id: the sub-group "UPG_BUILD", without a number, takes the only id
    // in the list.
    const ref_ptr<CRecordingBuilding> house = Owner(House("HOUSE_1", {"UPG_BUILD"}), HOUSE_1, kDecor);
    ASSERT_EQ(house->GetUpgrades()->GetUpgrades().size(), 1u);
    const CKXBuilding& decor = *At(*house, 0).pObject;
    EXPECT_EQ(decor.GetId(), HOUSE_1_UP_DECOR);
    EXPECT_EQ(decor.GetName(), Ostrel::CString("HOUSE_1_UP_DECOR"));
    EXPECT_FALSE(decor.IsVisible());
    EXPECT_FALSE(At(*house, 0).bBought);
    EXPECT_EQ(decor.GetStageCount(), 1);
    EXPECT_EQ(decor.GetParent().get(), house.get());
    // The upgrade is an object of the level in its own right and can be looked up by id while it
    // is still hidden.
    EXPECT_EQ(level.FindObjectByID(HOUSE_1_UP_DECOR), &decor);

    // "UPG0_" and "UPG2_" take the ids in order; a short list gives the level's next id.
    const std::array<int32_t, 1> one = {PALACE_UP_FLOWERS};
    // The groups are added with number 2 first and number 1 left out. Index 0 still goes to
    // "UPG0_", so the number in the name sets the order, not the place in the layout, and a gap
    // does not end the search.
    const ref_ptr<CRecordingBuilding> palace = Owner(House("PALACE", {"UPG2_BUILD", "UPG0_BUILD"}), PALACE, one);
    ASSERT_EQ(palace->GetUpgrades()->GetUpgrades().size(), 2u);
    EXPECT_EQ(At(*palace, 0).pObject->GetId(), PALACE_UP_FLOWERS);
    EXPECT_EQ(At(*palace, 0).pObject->GetLayoutPrefix(), Ostrel::CString("UPG0_"));
    EXPECT_GE(At(*palace, 1).pObject->GetId(), LEVEL_OBJECT_ID_START);
    // An id handed out by the level has no entry among the named ids, so this upgrade's name stays
    // empty.
    EXPECT_EQ(At(*palace, 1).pObject->GetName(), Ostrel::CString(""));

    // A class that is no building is skipped with a log line; a house class is taken.
    OstrelTest::CLogCapture capture;
    // The house starts without upgrade groups so that the two below can be added by hand, each
    // with its own "class" entry.
    PlaceObject* mill = House("MILL", {});
    PlaceObject* bakery = SubGroup(mill, "UPG_BUILD");
    layout.AddMember(bakery, "VIEW1", {0, 0, 5, 5});
    ControlsTest::CTestObject(bakery, &layout.File().GetDocument()).String("class", "KXObjects::CKXGradka");
    PlaceObject* tray = SubGroup(mill, "UPG1_BUILD");
    ControlsTest::CTestObject(tray, &layout.File().GetDocument()).String("class", "KXObjects::CKXHouse");
    const std::array<int32_t, 2> ids = {MILL_BAKERY, MILL_BAKERY_UP};
    const ref_ptr<CRecordingBuilding> owner = Owner(mill, MILL, ids);
    ASSERT_EQ(owner->GetUpgrades()->GetUpgrades().size(), 1u);
    EXPECT_NE(dynamic_cast<KXObjects::CKXHouse*>(At(*owner, 0).pObject.get()), nullptr);
    // The skipped group uses up no id: the second group gets MILL_BAKERY, the first in the list,
    // and MILL_BAKERY_UP is left over.
    EXPECT_EQ(At(*owner, 0).pObject->GetId(), MILL_BAKERY);
    EXPECT_EQ(capture.Count("is no building; the upgrade is skipped"), 1);

    // A single object has no upgrades.
    const ref_ptr<CRecordingBuilding> single = Owner(layout.Object("SINGLE", {0, 0, 5, 5}), 0, kDecor);
    // The manager exists but its list is empty, although an id was offered: ids alone create no
    // upgrades.
    EXPECT_TRUE(single->GetUpgrades()->GetUpgrades().empty());
}

TEST_F(BuildingUpgradesTest, BuyingShowsTheUpgradeAndTellsTheOwnerOnce)
{
    const ref_ptr<CRecordingBuilding> house = Owner(House("HOUSE_1", {"UPG_BUILD"}), HOUSE_1, kDecor);
    CBuildingUpgradesManager& upgrades = *house->GetUpgrades();
    CKXBuilding& decor = *At(*house, 0).pObject;
    // A purchase shows the building and starts the fade at 2.5. Update(1.0f) takes the elapsed
    // time off, which leaves 1.5.
    upgrades.SetUpgradeBought(0, true);
    EXPECT_TRUE(decor.IsVisible());
    EXPECT_EQ(At(*house, 0).fFade, 2.5f);
    upgrades.Update(1.0f);
    EXPECT_EQ(At(*house, 0).fFade, 1.5f);
    // Buying what is already bought changes nothing. The fade stays at 1.5 rather than starting
    // again, and the owner is not told a second time.
    upgrades.SetUpgradeBought(0, true);
    EXPECT_EQ(At(*house, 0).fFade, 1.5f);
    // Taking the purchase back hides the building and restarts the fade at 2.5, but the owner
    // hears only of purchases, so its list still holds the single 0.
    upgrades.SetUpgradeBought(0, false);
    EXPECT_FALSE(decor.IsVisible());
    EXPECT_EQ(At(*house, 0).fFade, 2.5f);
    EXPECT_EQ(house->bought, std::vector<int32_t>{0});

    OstrelTest::CLogCapture capture;
    // With one upgrade the only valid index is 0. One past the end and one below zero are both
    // logged, and neither reaches the owner, as the count of purchases further down shows.
    upgrades.SetUpgradeBought(1, true);
    upgrades.SetUpgradeBought(-1, true);
    EXPECT_EQ(capture.Count("SetUpgradeBought: upgrade"), 2);
    // IndexOf compares against the upgrades only, so the owner itself is not found and gives -1.
    EXPECT_EQ(upgrades.IndexOf(ref_ptr<KXObjects::IGameObject>(house.get())), -1);
    EXPECT_EQ(upgrades.IndexOf(ref_ptr<KXObjects::IGameObject>(&decor)), 0);

    // Activating the upgrade object buys it through its owner.
    decor.SetActive(true);
    EXPECT_TRUE(At(*house, 0).bBought);
    EXPECT_EQ(house->bought, (std::vector<int32_t>{0, 0}));

    // Auto-buy: a shop item the level reports available (one missing from the shop is) buys it once.
    upgrades.SetUpgradeBought(0, false);
    decor.SetShopItemIndex(77);
    upgrades.SetAutoBuy(false);
    // With auto-buy off, an update leaves the upgrade alone even though its shop item counts as
    // available.
    upgrades.Update(0.1f);
    EXPECT_FALSE(At(*house, 0).bBought);
    upgrades.SetAutoBuy(true);
    // Two updates add one entry to the owner's list. Its three zeros are the direct purchase, the
    // activation and this auto-buy.
    upgrades.Update(0.1f);
    upgrades.Update(0.1f);
    EXPECT_TRUE(decor.IsVisible());
    EXPECT_EQ(house->bought, (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(BuildingUpgradesTest, HoverBoundsAndBlocksComeFromTheBoughtUpgrades)
{
    const ref_ptr<CRecordingBuilding> house = Owner(House("HOUSE_1", {"UPG_BUILD"}), HOUSE_1, kDecor);
    CBuildingUpgradesManager& upgrades = *house->GetUpgrades();
    CKXBuilding& decor = *At(*house, 0).pObject;
    // The first non-empty rectangle, bought or not, widens the owner's bounds.
    house->UpdateBounds();
    // The union of the BUILD rectangle {0, 0, 100, 100} and the upgrade's {100, 0, 140, 40}: the
    // right edge moves to 140 and the bottom stays at 100.
    EXPECT_EQ(house->GetBounds(), (KXObjects::SObjectRect{0, 0, 140, 100}));

    // The point (120, 20) lies in the upgrade's rectangle and outside BUILD. It hits nothing until
    // the upgrade is bought, although the bounds already include it.
    EXPECT_FALSE(upgrades.UpdateHover(120, 20, false));
    upgrades.SetUpgradeBought(0, true);
    EXPECT_TRUE(upgrades.UpdateHover(120, 20, false));
    EXPECT_TRUE(decor.IsHovered());
    EXPECT_EQ(upgrades.GetHoveredUpgradeId(), HOUSE_1_UP_DECOR);
    EXPECT_EQ(house->GetHoverId(), HOUSE_1_UP_DECOR);
    // The point (20, 20) is inside the house but outside the upgrade, so the manager reports no
    // hit and clears the earlier hover.
    EXPECT_FALSE(upgrades.UpdateHover(20, 20, false));
    EXPECT_FALSE(decor.IsHovered());
    // Hovers the upgrade again, so that OnMouseLeave() has a state to clear both on the upgrade
    // and in the owner's hover id.
    upgrades.UpdateHover(120, 20, false);
    house->OnMouseLeave();
    EXPECT_FALSE(decor.IsHovered());
    EXPECT_EQ(house->GetHoverId(), -1);
}

TEST_F(BuildingUpgradesTest, SavedListsLongerOrShorterThanTheManagerReadWhatFits)
{
    const std::array<int32_t, 5> ids = {PALACE_UP_FLOWERS, PALACE_UP_COLOR, PALACE_UP_DECOR, 0, 0};
    const ref_ptr<CRecordingBuilding> five =
        Owner(House("PALACE", {"UPG0_BUILD", "UPG1_BUILD", "UPG2_BUILD", "UPG3_BUILD", "UPG4_BUILD"}), PALACE, ids);
    // Index 1 exists in the three-upgrade reader below and index 4 does not, so one purchase must
    // arrive and the other must be dropped.
    five->GetUpgrades()->SetUpgradeBought(1, true);
    five->GetUpgrades()->SetUpgradeBought(4, true);
    five->GetUpgrades()->SetAutoBuy(false);
    const std::vector<uint8_t> saved = Save(*five);
    const std::array<int32_t, 1> first = {MILL_BAKERY};
    const std::array<int32_t, 3> three = {HOUSE_1_UP_DECOR, HOUSE_2_UP_DECOR, HOUSE_3_UP_DECOR};

    const ref_ptr<CRecordingBuilding> reader =
        Owner(House("READER", {"UPG0_BUILD", "UPG1_BUILD", "UPG2_BUILD"}), 9501, three);
    EXPECT_EQ(Load(*reader, saved), "(none)");
    EXPECT_FALSE(At(*reader, 0).bBought);
    EXPECT_TRUE(At(*reader, 1).bBought);
    EXPECT_EQ(At(*reader, 1).fFade, 2.5f);
    EXPECT_FALSE(At(*reader, 2).bBought);
    // The auto-buy byte follows the list. Reading false here shows that the two surplus records
    // were stepped over and the reader was in the right place for it.
    EXPECT_FALSE(reader->GetUpgrades()->IsAutoBuy());
    // Reading sets the flags only: the owner hears nothing.
    EXPECT_TRUE(reader->bought.empty());

    const ref_ptr<CRecordingBuilding> single = Owner(House("SINGLE", {"UPG_BUILD"}), 9502, first);
    single->GetUpgrades()->SetUpgradeBought(0, true);
    const std::vector<uint8_t> short_ = Save(*single);
    const ref_ptr<CRecordingBuilding> other =
        Owner(House("OTHER", {"UPG0_BUILD", "UPG1_BUILD", "UPG2_BUILD"}), 9503,
              std::array<int32_t, 3>{9601, 9602, 9603});
    // Bought before loading a record that holds one upgrade. Index 0 comes from the record, while
    // 1 and 2 keep what they had, so a short list does not reset the rest.
    other->GetUpgrades()->SetUpgradeBought(2, true);
    EXPECT_EQ(Load(*other, short_), "(none)");
    EXPECT_TRUE(At(*other, 0).bBought);
    EXPECT_FALSE(At(*other, 1).bBought);
    EXPECT_TRUE(At(*other, 2).bBought);

    // A manager's record read into a building without one is stepped over to the chunk's end.
    const ref_ptr<CRecordingBuilding> plain = Make(new CRecordingBuilding, House("PLAIN", {}), 9504);
    EXPECT_EQ(Load(*plain, short_), "(none)");
    // And a building with a manager reading a record without one fails, but never past its chunk.
    const ref_ptr<CRecordingBuilding> bare = Make(new CRecordingBuilding, House("BARE", {}), 9505);
    const std::vector<uint8_t> none = Save(*bare);
    EXPECT_NE(Load(*other, none), "(none)");
}

TEST_F(BuildingUpgradesTest, DamagedManagerRecordsFailWithTheirOwnMessage)
{
    const ref_ptr<CRecordingBuilding> house = Owner(House("HOUSE_1", {"UPG_BUILD"}), HOUSE_1, kDecor);
    const std::vector<uint8_t> bytes = Save(*house);
    // The manager's chunks, found by their ids.
    const auto find = [&](uint32_t id) {
        for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
            uint32_t value = 0;
            std::memcpy(&value, bytes.data() + at, 4);
            if (value == id) {
                return at;
            }
        }
        return bytes.size();
    };
    const size_t manager = find(0x5325);
    const size_t list = find(0x2301);
    const size_t record = find(0xDD10);
    ASSERT_LT(record, bytes.size());
    for (const size_t at : {manager, list, record}) {
        std::vector<uint8_t> wrong = bytes;
        // Flips the lowest bit of the id's first byte, for example 0x5325 to 0x5324, and leaves
        // sizes and contents as they were. Each of the three levels has to check its own id.
        wrong[at] ^= 0x01;
        EXPECT_NE(Load(*house, wrong).find("Wrong Chunk ID"), std::string::npos) << at;
    }
    // A count beyond the chunk or below zero reads what fits, and nothing.
    for (const int32_t count : {1000, -4}) {
        std::vector<uint8_t> changed = bytes;
        // A chunk header takes 12 bytes, so the list's count is the first field after it. The
        // saved count is 1, and only this number changes, not the data behind it.
        std::memcpy(changed.data() + list + 12, &count, 4);
        EXPECT_EQ(Load(*house, changed), "(none)") << count;
    }
    // The record's reference marker decides: something else fails.
    std::vector<uint8_t> marker = bytes;
    const int32_t junk = 0x1234;
    std::memcpy(marker.data() + record + 12, &junk, 4);
    EXPECT_NE(Load(*house, marker), "(none)");
    // Cuts the record at every third byte from the manager's chunk onwards. Everything before that
    // chunk stays whole, so the failure comes from the manager's part or what follows it.
    for (size_t cut = manager; cut < bytes.size(); cut += 3) {
        EXPECT_NE(Load(*house, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut))), "(none)")
            << cut;
    }
}

TEST_F(BuildingUpgradesTest, ShuttingTheOwnerDownTakesTheFixedUpgradesOutOfTheLevel)
{
    // Two groups but one id: the first upgrade gets the fixed id and the second one from the
    // level. Shutdown treats the two differently.
    const ref_ptr<CRecordingBuilding> palace =
        Owner(House("PALACE", {"UPG0_BUILD", "UPG1_BUILD"}), PALACE, std::array<int32_t, 1>{PALACE_UP_FLOWERS});
    // These references keep both upgrades alive past Shutdown(), after which the manager is gone
    // and At() can no longer reach them.
    const ref_ptr<CKXBuilding> fixed = At(*palace, 0).pObject;
    const ref_ptr<CKXBuilding> made = At(*palace, 1).pObject;
    ASSERT_GE(made->GetId(), 253);
    palace->Shutdown();
    EXPECT_EQ(palace->GetUpgrades(), nullptr);
    EXPECT_EQ(level.FindObjectByID(PALACE_UP_FLOWERS), nullptr);
    EXPECT_TRUE(fixed->IsPendingRemoval());
    // Shut down, an upgrade lets go of its owner: the two no longer keep each other alive.
    EXPECT_EQ(fixed->GetParent(), nullptr);
    // The other is shut down and left for the level to remove.
    EXPECT_TRUE(made->IsPendingRemoval());
    EXPECT_EQ(level.FindObjectByID(made->GetId()), made.get());
    EXPECT_EQ(palace->GetProgressBalloon(), nullptr);
}

TEST_F(BuildingUpgradesTest, ThePileServesTheBuildingItsNameGives)
{
    const ref_ptr<KXObjects::CKXBuildMaterials> fresh(new KXObjects::CKXBuildMaterials);
    EXPECT_FALSE(fresh->IsVisible());
    EXPECT_TRUE(fresh->IsHoverAble());
    EXPECT_EQ(fresh->GetOwnerId(), 0);
    // The owner is the object whose name is left when "_MATER" is taken off the end.
    // "CHEST_BRIDGE_MATER" must give CHEST_BRIDGE and not the BRIDGE inside it. A name without the
    // ending, or with an unknown rest, gives 0.
    const struct {
        const char* name;
        int32_t owner;
    } cases[] = {{"BRIDGE_MATER", BRIDGE}, {"CHEST_BRIDGE_MATER", CHEST_BRIDGE}, {"BRIDGE", 0}, {"NOTHING_MATER", 0}};
    for (const auto& c : cases) {
        const ref_ptr<KXObjects::CKXBuildMaterials> pile =
            Make(new KXObjects::CKXBuildMaterials, layout.Object(c.name, {0, 0, 5, 5}), 0);
        EXPECT_EQ(pile->GetOwnerId(), c.owner) << c.name;
    }

    const ref_ptr<KXObjects::CKXHouse> house = Make(new KXObjects::CKXHouse, House("HOUSE_3", {}), HOUSE_3);
    house->SetBuildVolume(10);
    // The house must be under construction before the pile is used, since a house that is not
    // being built gives a villager no build pattern.
    house->BeginConstruction(0.0f);
    const ref_ptr<KXObjects::CKXBuildMaterials> pile =
        Make(new KXObjects::CKXBuildMaterials, layout.Object("HOUSE_3_MATER", {0, 0, 5, 5}), 0);
    const ref_ptr<CKXUnit> unit = Builder(1.0f);
    EXPECT_TRUE(pile->UseByUnit(ref_ptr<KXObjects::IGameObject>(unit.get()), 0, 0));
    EXPECT_EQ(PatternOf(*unit), EPatternID::PATTERN_BUILD_HOUSE_3);
    // HOUSE_1 has not been made in this test, so this pile names an owner the level does not hold.
    // The use still counts as taken.
    const ref_ptr<KXObjects::CKXBuildMaterials> orphan =
        Make(new KXObjects::CKXBuildMaterials, layout.Object("HOUSE_1_MATER", {0, 0, 5, 5}), 0);
    EXPECT_TRUE(orphan->UseByUnit(ref_ptr<KXObjects::IGameObject>(unit.get()), 0, 0));
}

TEST_F(BuildingUpgradesTest, HousesTakeTheirVolumeAndDecorationAndHideTheirHoverOnceBuilt)
{
    level.SetRunning(true);
    // The volumes are set before any house is made, because the constructor already reads one:
    // both fresh objects start with house 1's 40, and HOUSE_2 changes to 60 once it has its id.
    CDef::Get(KXDef::BUILD_HOUSE_1_VOLUME).intValue = 40;
    CDef::Get(KXDef::BUILD_HOUSE_2_VOLUME).intValue = 60;
    for (const ref_ptr<CKXBuilding>& fresh :
         {ref_ptr<CKXBuilding>(new KXObjects::CKXBaseHouse), ref_ptr<CKXBuilding>(new KXObjects::CKXHouse)}) {
        EXPECT_FALSE(fresh->IsVisible());
        EXPECT_TRUE(fresh->IsHoverAble());
        EXPECT_EQ(fresh->GetBuildVolume(), 40);
        EXPECT_EQ(fresh->GetUpgrades(), nullptr);
    }
    const ref_ptr<KXObjects::CKXHouse> second =
        Make(new KXObjects::CKXHouse, House("HOUSE_2", {"UPG_BUILD"}), HOUSE_2);
    EXPECT_EQ(second->GetBuildVolume(), 60);
    ASSERT_NE(second->GetUpgrades(), nullptr);
    ASSERT_EQ(second->GetUpgrades()->GetUpgrades().size(), 1u);
    EXPECT_EQ(At(*second, 0).pObject->GetId(), HOUSE_2_UP_DECOR);
    // The layout has an upgrade group just like the second house's, but the id 9701 is none of the
    // known houses. It keeps the starting volume of 40 and gets no manager, so the id decides and
    // not the layout.
    const ref_ptr<KXObjects::CKXHouse> other = Make(new KXObjects::CKXHouse, House("OTHER_HOUSE", {"UPG_BUILD"}), 9701);
    EXPECT_EQ(other->GetBuildVolume(), 40);
    EXPECT_EQ(other->GetUpgrades(), nullptr);

    // Villagers: the build pattern while under construction, taken always, nothing for other ids.
    const auto patternFor = [&](KXObjects::IGameObject& house) {
        // Each call makes a new unit, so a pattern set by an earlier call cannot be mistaken for
        // the result of this one.
        const ref_ptr<CKXUnit> unit = Builder(1.0f);
        EXPECT_TRUE(house.UseByUnit(ref_ptr<KXObjects::IGameObject>(unit.get()), 0, 0));
        return PatternOf(*unit);
    };
    EXPECT_EQ(patternFor(*second), 0);
    // At 0.99 the house is still under construction, so both the build pattern and the hover must
    // work right up to completion.
    second->BeginConstruction(0.99f);
    EXPECT_EQ(patternFor(*second), EPatternID::PATTERN_BUILD_HOUSE_2);
    EXPECT_TRUE(second->OnMouseOver(false));
    // Hiding the house stops the pattern although construction has not ended; it is shown again
    // for the checks that follow.
    second->SetVisible(false);
    EXPECT_EQ(patternFor(*second), 0);
    second->SetVisible(true);
    // This house is under construction with volume left to build, so the only reason for no
    // pattern is its unknown id.
    other->SetBuildVolume(5);
    other->BeginConstruction(0.0f);
    EXPECT_EQ(patternFor(*other), 0);
    second->CompleteConstruction();
    EXPECT_EQ(patternFor(*second), 0);
    EXPECT_FALSE(second->OnMouseOver(false));
}

// With a start of 5 and house 1 adding 3: visible and built, or visible without volume, counts.
TEST_F(BuildingUpgradesTest, TheVisibleBuiltHousesRaiseThePopulationLimit)
{
    CDef::Get(KXDef::POPULATION_MAX_START).intValue = 5;
    CDef::Get(KXDef::POPULATION_ADD_HOUSE_1).intValue = 3;
    // Made without a layout group: the limit depends on the id, visibility, volume and state, none
    // of which needs one.
    const ref_ptr<KXObjects::CKXHouse> house = Make(new KXObjects::CKXHouse, nullptr, HOUSE_1);
    const struct {
        bool visible;
        int32_t volume;
        int32_t state;
        int32_t limit;
    } cases[] = {{true, 10, CKXBuilding::STATE_BUILT, 8},
                 {true, 10, CKXBuilding::STATE_BUILDING, 5},
                 {false, 0, CKXBuilding::STATE_NOT_BUILT, 5},
                 {true, 0, CKXBuilding::STATE_NOT_BUILT, 8}};
    // The same house goes through all rows, so the capacity has to follow its present state. The
    // last row gives 5 + 3 = 8 without a built state, because a volume of 0 leaves nothing to
    // build.
    for (const auto& c : cases) {
        house->SetVisible(c.visible);
        house->SetBuildVolume(c.volume);
        house->SetConstructionState(c.state);
        EXPECT_EQ(level.GetUnitCapacity(), c.limit) << c.visible << c.volume << c.state;
    }
}

// A house saves the building chunk and two empty chunks; the base house checks its own.
TEST_F(BuildingUpgradesTest, AHouseRecordEndsWithItsTwoEmptyChunks)
{
    CDef::Get(KXDef::BUILD_HOUSE_1_VOLUME).intValue = 40;
    const ref_ptr<KXObjects::CKXHouse> house = Make(new KXObjects::CKXHouse, House("HOUSE_1", {"UPG_BUILD"}), HOUSE_1);
    house->BeginConstruction(0.5f);
    house->GetUpgrades()->SetUpgradeBought(0, true);
    const std::vector<uint8_t> bytes = Save(*house);
    // Two chunk headers of 12 bytes each, with no body. The ids are stored low byte first, 0xAA22
    // and then 0xACC0, and the zeros after them include the size.
    const uint8_t tail[] = {0x22, 0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xAC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_GT(bytes.size(), sizeof tail);
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - sizeof tail, tail, sizeof tail), 0);
    // Before them the manager closes with the auto-buy byte; its list holds one record.
    const size_t end = bytes.size() - sizeof tail;
    EXPECT_EQ(bytes[end - 1], 1);
    // The first building chunk is the house's; the decoration's own lies inside it.
    size_t building = 0;
    while (building + 4 <= end && !(bytes[building] == 0x33 && bytes[building + 1] == 0xAA &&
                                    bytes[building + 2] == 0 && bytes[building + 3] == 0)) {
        ++building;
    }
    int32_t size = 0;
    std::memcpy(&size, bytes.data() + building + 8, 4);
    // The size sits 8 bytes into the header and counts only the body, so header, body and nothing
    // else must reach exactly to the tail.
    EXPECT_EQ(building + 12 + static_cast<size_t>(size), end);
    // The body opens with the progress 0.5 as a float (0x3F000000, low byte first). The 40 is the
    // build volume set above, and the last four bytes are the manager's chunk id 0x5325, which
    // follows directly.
    const uint8_t head[] = {0, 0, 0, 0x3F, 1, 0, 0, 0, 1, 40, 0, 0, 0, 0x25, 0x53, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data() + building + 12, head, sizeof head), 0);

    // The saved house leaves the level first, because the reader is made under the same id,
    // HOUSE_1.
    level.RemoveObject(house.get());
    const ref_ptr<KXObjects::CKXHouse> read =
        Make(new KXObjects::CKXHouse, House("HOUSE_1", {"UPG_BUILD"}), HOUSE_1);
    EXPECT_EQ(Load(*read, bytes), "(none)");
    EXPECT_EQ(read->GetProgress(), 0.5f);
    EXPECT_TRUE(At(*read, 0).bBought);

    std::vector<uint8_t> wrongBase = bytes;
    // Puts the house's id 0xACC0 where the base house expects its own 0xAA22, at the start of the
    // tail.
    wrongBase[end] = 0xC0;
    wrongBase[end + 1] = 0xAC;
    EXPECT_EQ(Load(*read, wrongBase), "");
    std::vector<uint8_t> wrongHouse = bytes;
    // The second header begins 12 bytes into the tail; changing its low byte turns 0xACC0 into
    // 0xAC22, which the house must refuse.
    wrongHouse[end + 12] = 0x22;
    EXPECT_NE(Load(*read, wrongHouse).find("Wrong Chunk ID"), std::string::npos);
    // Keeps 11 bytes of the tail, one short of the first 12-byte header.
    EXPECT_EQ(Load(*read, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(end) + 11)), "");
}

TEST_F(BuildingUpgradesTest, EachClassRegistersExactlyItsBases)
{
    using namespace Ostrel::Reflection;
    CTypeInfo* const object = TypeRecordOf<KXObjects::IGameObject>();
    CTypeInfo* const placed = TypeRecordOf<KXObjects::CGamePlaceObject>();
    CTypeInfo* const building = TypeRecordOf<CKXBuilding>();
    // Order counts, since the lists are compared element by element: the nearest base comes first
    // and IGameObject last. The row for CKXHouse does not list CKXBaseHouse.
    const struct {
        const char* name;
        std::vector<CTypeInfo*> bases;
    } cases[] = {
        {"KXObjects::CKXBuilding", {placed, object}},
        {"KXObjects::CKXBuildMaterials", {object}},
        {"KXObjects::CKXBaseHouse", {building, placed, object}},
        {"KXObjects::CKXHouse", {building, placed, object}},
        {"KXObjects::CKXFoodStorage", {placed, object}},
    };
    for (const auto& c : cases) {
        const CTypeInfo* type = CReflection::Instance()->FindType(c.name);
        ASSERT_NE(type, nullptr) << c.name;
        ProviderList parents;
        type->GetParentProviders(parents);
        // Copies the type pointers into a list of provider pointers, the element type
        // GetParentProviders() fills in, so that the two can be compared directly.
        std::vector<const CCustomAttributeProvider*> expected(c.bases.begin(), c.bases.end());
        EXPECT_EQ(parents, expected) << c.name;
        EXPECT_NE(CreateObjectByClassName(c.name), nullptr) << c.name;
    }
    // A non-null result only shows that the name creates something. The cast shows that it creates
    // a real house.
    EXPECT_NE(dynamic_cast<KXObjects::CKXHouse*>(CreateObjectByClassName("KXObjects::CKXHouse").get()), nullptr);
}

} // namespace
