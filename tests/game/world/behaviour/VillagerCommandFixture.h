#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/world/behaviour/Command.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/behaviour/BehaviourFixtures.h"
#include "tests/game/world/level/WorldRegistrations.h"

namespace BehaviourTest {

// A plain level object that records the telegrams it is sent.
class CListeningObject final : public KXObjects::IGameObject {
public:
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        heard.push_back(telegram->GetId());
        payloads.push_back(telegram->GetUserData());
        return true;
    }
    std::vector<int32_t> heard;
    std::vector<Ostrel::ref_ptr<KXObjects::CUserData>> payloads;
};

// A villager on a loaded level with a pattern that owns the commands under test; the defines are
// zero unless a test sets them, but for a roomy food storage at every upgrade level, and the food
// table is the test's own.
// The running flag is the load's to set; tests of what a running level does set it themselves.
class CTestLevel : public CKXLevel {
public:
    CTestLevel() : CKXLevel(nullptr, nullptr) {}
    using CKXLevel::SetRunning;
};

class CVillagerCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        m_defines = CDef::GetTable();
        CDef::GetTable() = CDefineTable{};
        m_foods = GetFoodTables();
        GetFoodTables().foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        SetStorageSizes(68, 100000);
        CPatternRegistry::Instance().Clear();
        m_level.Load(0);
        m_unit = MakeVillager(5001);
        m_pattern = new CTestPattern({}, 0);
        m_pattern->SetUnit(m_unit.get());
    }
    void TearDown() override
    {
        m_pattern->Release();
        for (Ostrel::ref_ptr<CKXUnit>& unit : m_made) {
            unit->Shutdown();
        }
        for (Ostrel::ref_ptr<KXObjects::IGameObject>& object : m_objects) {
            object->Shutdown();
        }
        CPatternRegistry::Instance().Clear();
        GetFoodTables() = m_foods;
        CDef::GetTable() = m_defines;
    }

    Ostrel::ref_ptr<CKXUnit> MakeVillager(int32_t id, bool customer = false)
    {
        Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(&m_level, customer));
        unit->Init(&m_level, nullptr, id);
        unit->SetAge(30.0f);
        unit->PlaceAt({300, 200});
        for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
            unit->SetPersonality(need, 1.0f);
        }
        m_level.AddObject(unit);
        m_made.push_back(unit);
        return unit;
    }
    Ostrel::ref_ptr<CListeningObject> AddListener(int32_t id)
    {
        Ostrel::ref_ptr<CListeningObject> object(new CListeningObject());
        object->Init(&m_level, nullptr, id);
        m_level.AddObject(object);
        m_objects.push_back(object);
        return object;
    }
    // Sets a food record: its carry item and its hunger and fun effects.
    static void SetFood(int32_t food, int32_t carryItem, float hungry, float fun = 0.0f)
    {
        CFoodItemInfo& info = GetFoodTables().foodItems[static_cast<size_t>(food)];
        info.id = food;
        info.loaded = true;
        info.carryItem = carryItem;
        info.hungry = hungry;
        info.fun = fun;
        // A food of no taste is never chosen from the trays.
        info.taste = 1;
    }
    static void Set(KXDef::EDefine id, float value) { CDef::Get(id).floatValue = value; }
    // The food storage's slots and slot size at every upgrade level, in force at once and after
    // every frame.
    void SetStorageSizes(int32_t slots, int32_t slotSize)
    {
        for (int32_t level = 0; level < 4; ++level) {
            CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOTS_0 + level)).intValue = slots;
            CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOT_SIZE_0 + level)).intValue = slotSize;
        }
        m_level.GetFoodStorage().Update(0.0f);
        // The trays as roomy, so that the tests fill them as they please.
        CDef::Get(KXDef::G_MARKET_SLOTS).intValue = slots;
        CDef::Get(KXDef::G_MARKET_SLOT_SIZE).intValue = slotSize;
        m_level.GetMarketStorage().Update(0.0f);
    }

    // The pattern owns the command from here on.
    template <typename TCommand>
    TCommand* Own(TCommand* command)
    {
        m_pattern->AddCommand(command);
        return command;
    }
    // Starts the command and updates it until it ends: the number of updates that said it still
    // runs (at most `limit`).
    static int Run(KXCommands::CBaseComand& command, float dt, int limit = 1000)
    {
        command.Start();
        int running = 0;
        while (running < limit && command.Update(dt, 0.0f)) {
            ++running;
        }
        return running;
    }
    void DeliverTelegrams() { m_level.GetTelegramDispatcher().Update(1.0e6f, 0.0f); }

    CDefineTable m_defines;
    CFoodTables m_foods;
    CTestLevel m_level;
    std::vector<Ostrel::ref_ptr<CKXUnit>> m_made;
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_objects;
    Ostrel::ref_ptr<CKXUnit> m_unit;
    CTestPattern* m_pattern = nullptr;
};

} // namespace BehaviourTest
