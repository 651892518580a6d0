// The level's construction and load step 1 on the program's own start-up registrations: the
// managers in their order under their fixed ids, the accessors over them, and an unload that lets
// every one of them go. Also the level object id names and that every manager's class is registered.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/app/StartupTypes.h"
#include "engine/reflection/EnumName.h"
#include "engine/reflection/Reflection.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/LevelShells.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/script/KXLevelProvider.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/game/world/level/RecordingLevel.h"
#include "tests/game/world/level/UnloadingLevel.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::IGameObject;
using LevelDouble::CUnloadingLevel;
using Ostrel::ref_ptr;

TEST(LevelLoadTest, TheConstructorMakesTheManagersAndTheLevelCurrentUntilItGoes)
{
    // The current level is process-wide state, so this also fails if an earlier test in the same
    // run left a level current.
    EXPECT_EQ(CKXLevel::GetCurrentLevel(), nullptr);
    {
        CKXLevel level(nullptr, nullptr);
        EXPECT_EQ(CKXLevel::GetCurrentLevel(), &level);
        EXPECT_TRUE(level.GetTelegramDispatcher().IsAccepting());
        // Fatal checks guard the pointers that the next line dereferences; a null would otherwise
        // crash the run instead of failing this test.
        ASSERT_NE(level.GetUnitsList(), nullptr);
        // The first id handed out is 5001, the value that LEVEL_UNIT_ID has in the id name table.
        EXPECT_EQ(level.GetUnitsList()->GetNextId(), 5001);
        ASSERT_NE(level.GetDecisionMaker(), nullptr);
        EXPECT_EQ(level.GetDecisionMaker()->GetLevel(), &level);
        ASSERT_NE(level.GetUnitBalloons(), nullptr);
        EXPECT_FLOAT_EQ(level.GetUnitBalloons()->GetFadeTime(), 0.25f);
        EXPECT_NE(level.GetScript(), nullptr);
        ASSERT_NE(level.GetShop(), nullptr);
        EXPECT_EQ(level.GetShop()->GetLevel(), &level);
        // Nothing is registered before load step 1.
        EXPECT_EQ(level.GetObjectCount(), 0u);
        EXPECT_EQ(level.GetLevelProvider(), nullptr);
        EXPECT_EQ(level.GetTelegramListener(), nullptr);
        EXPECT_EQ(level.GetTelegramListenerPtr(), nullptr);
        EXPECT_EQ(level.GetVitrazhManager(), nullptr);
        EXPECT_EQ(level.GetTaskManager(), nullptr);
        // Step numbers 3 and -1 are accepted quietly and register no object, so the count stays at
        // 0.
        level.Load(3);
        level.Load(-1);
        EXPECT_EQ(level.GetObjectCount(), 0u);
    }
    // The inner block has ended, so the destructor must have cleared the pointer; otherwise it
    // would dangle into a dead stack object.
    EXPECT_EQ(CKXLevel::GetCurrentLevel(), nullptr);
}

TEST(LevelLoadTest, StepOneCreatesEveryManagerUnderItsIdAndUnloadLetsThemAllGo)
{
    // Must come before Load(1): the managers are created by class name, which needs their types in
    // the reflection registry.
    WorldTest::RegisterWorldTypes();
    // The order counts as much as the content: the vectors are compared element by element, so
    // moving a manager within the load step fails the test just as a missing one does.
    const std::vector<int32_t> expectedIds = {LEVEL_TASK_MANAGER, LEVEL_PROVIDER, SCRIPT_PROVIDER, TELEGRAM_LISTNER,
                                              LEVEL_TRASH_MANAGER, WORM_MANAGER, EVENT_TRASH_MANAGER, HINTS_MANGER,
                                              TICKET_MANAGER, VITRAZH_MANAGER, ILLNESS_MANAGER,
                                              HIDDEN_COLLECTION_MANAGER, HIDDEN_BUTTERFLY_MANAGER,
                                              HIDDEN_COINS_MANAGER, EGGS_MANAGER, BIRDS_FLY_MANAGER,
                                              CUSTOMER_MANAGER, MUSHROOM_MANAGER, MOLE_MANAGER};
    // Declared outside the level's block so the managers' lifetimes can still be tested after the
    // level is destroyed. Being weak, these references do not keep a manager alive themselves.
    std::vector<Ostrel::weak_ref_ptr<IGameObject>> managers;
    OstrelTest::CLogCapture log;
    {
        CUnloadingLevel level(nullptr, nullptr);
        level.Load(0);
        level.Load(1);
        std::vector<ref_ptr<IGameObject>> objects;
        level.CollectObjects(objects);
        std::vector<int32_t> ids;
        for (const ref_ptr<IGameObject>& object : objects) {
            ids.push_back(object->GetId());
            EXPECT_TRUE(object->IsInitialised()) << object->GetId();
            EXPECT_EQ(object->GetLevel(), &level);
            managers.emplace_back(object);
        }
        EXPECT_EQ(ids, expectedIds);

        ASSERT_NE(level.GetTaskManager(), nullptr);
        EXPECT_EQ(level.GetTaskManager()->GetId(), LEVEL_TASK_MANAGER);
        EXPECT_EQ(level.GetTaskManager()->GetTaskCount(), 0);
        // With no tasks, index 0 is already past the end and yields null.
        EXPECT_EQ(level.GetTaskManager()->GetTask(0), nullptr);
        EXPECT_NE(dynamic_cast<KXObjects::CKXLevelProvider*>(level.GetLevelProvider().get()), nullptr);
        EXPECT_EQ(level.GetLevelProvider(), level.GetObjectByID(LEVEL_PROVIDER));
        EXPECT_NE(dynamic_cast<KXObjects::CTelegramListner*>(level.GetTelegramListener().get()), nullptr);
        EXPECT_EQ(level.GetTelegramListenerPtr(), level.GetTelegramListener().get());
        EXPECT_EQ(level.GetVitrazhManager(), level.GetObjectByID(VITRAZH_MANAGER));

        // The level's own telegrams reach it through its provider.
        level.PostTelegram(nullptr, level.GetLevelProvider().get(), 57, nullptr, -1.0f);

        // This vector holds strong references. Unless it is emptied before the unload, every
        // manager would survive through it and the IsAlive checks below would fail.
        objects.clear();
        level.Unload();
        EXPECT_EQ(level.GetObjectCount(), 0u);
        EXPECT_EQ(level.GetLevelProvider(), nullptr);
        EXPECT_EQ(level.GetTaskManager(), nullptr);
        // The constructor made this list, yet the unload drops it too, so a level that still
        // exists can return null here.
        EXPECT_EQ(level.GetUnitsList(), nullptr);
        EXPECT_EQ(level.GetSpatialIndex(), nullptr);
        // Checked while the level still exists, which shows that Unload itself released the
        // managers and not the level's destructor.
        for (const Ostrel::weak_ref_ptr<IGameObject>& manager : managers) {
            EXPECT_FALSE(manager.IsAlive());
        }
    }
    for (const Ostrel::weak_ref_ptr<IGameObject>& manager : managers) {
        EXPECT_FALSE(manager.IsAlive());
    }
}

TEST(LevelLoadTest, ALevelThatNeverLoadedUnloadsAndTheRecordingLevelStillLoadsNothing)
{
    LevelDouble::SLevelRecord record;
    {
        // The record is declared outside this block because the destructor still writes its
        // "~CKXLevel" entry into it.
        LevelDouble::CRecordingLevel level(record, nullptr, nullptr);
        level.Load(1);
        EXPECT_EQ(level.GetObjectCount(), 0u);
    }
    EXPECT_EQ(record.calls, (std::vector<std::string>{"Load 1", "~CKXLevel"}));
}

TEST(LevelLoadTest, EveryManagerTheLevelMakesByNameIsARegisteredClass)
{
    WorldTest::RegisterWorldTypes();
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    for (const char* name : GetLevelManagerClassNames()) {
        EXPECT_NE(registry->FindType(name), nullptr) << name;
        // Finding the type is not enough: the load step also needs an instance, so each name must
        // yield an object as well.
        EXPECT_NE(CreateObjectByClassName(name), nullptr) << name;
    }
}

TEST(LevelObjectIdTest, The259NamesGiveTheirValuesBothWays)
{
    const std::span<const Ostrel::SEnumName> names = GetLevelObjectIdNames();
    EXPECT_EQ(names.size(), 259u);
    // A set drops duplicates, so a size equal to the table's proves that no name occurs twice.
    std::set<std::string> distinct;
    for (const Ostrel::SEnumName& entry : names) {
        distinct.insert(entry.name);
    }
    EXPECT_EQ(distinct.size(), 259u);
    const struct {
        const char* name;
        int32_t value;
    } cases[] = {{"LEVEL_NOTHING", 0},         {"APPLE_TREE_1", 1},           {"HINTS_MANGER", 93},
                 {"TELEGRAM_LISTNER", 224},    {"AREA_MARKET", 252},          {"__FAST_ID_SECTION__END__", 253},
                 {"LEVEL_UNIT_ID", 5001},      {"LEVEL_UNIT_ID_MAX", 5999},   {"LEVEL_GLINT_OBJECTS_ID", 6000},
                 {"LEVEL_GLINT_OBJECTS_ID_MAX", 6499}, {"LEVEL_OBJECT_ID_START", 7001}};
    const Ostrel::CEnumNameMap& map = GetLevelObjectIdNameMap();
    // Each pair is looked up from name to value and back, so a second name on the same value could
    // break the return trip.
    for (const auto& c : cases) {
        EXPECT_EQ(Ostrel::EnumName(map, c.name), c.value) << c.name;
        EXPECT_STREQ(map.GetName(c.value), c.name);
    }
    // The fixed ids run without gaps from 0 to 253.
    for (int32_t value = 0; value <= 253; ++value) {
        EXPECT_NE(map.GetName(value), nullptr) << value;
    }
    // One step outside either end of the fixed range there is no name, and the lookup gives null.
    EXPECT_EQ(map.GetName(254), nullptr);
    EXPECT_EQ(map.GetName(-1), nullptr);
    int32_t value = 0;
    // Names match by exact case: LEVEL_NOTHING is in the table, its lower-case spelling is not
    // found.
    EXPECT_FALSE(map.FindValue("level_nothing", value));
}

} // namespace
