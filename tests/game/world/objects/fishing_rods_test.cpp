// The pier's fishing spot: the manager hands out its three rods by telegram (reserve, start, bite
// time, give back), the rods run their float and catch animations and tell the fisher before the
// catch ends, the manager is hover-able only once bought, and the rods' records keep their state.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/objects/FishingRods.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/objects/MapKindsFixture.h"

namespace {

using KXObjects::CFishingRod;
using KXObjects::CFishingRodsManager;
using KXObjects::CUserData;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;
namespace Id = KXObjects::ETelegramID;

// A villager that notes the telegrams it is sent.
class CFisher final : public CKXUnit {
public:
    using CKXUnit::CKXUnit;
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        heard.push_back(telegram->GetId());
        return true;
    }
    std::vector<int32_t> heard;
};

// A rod whose catch animation lasts two seconds without the positions layout.
class CTimedRod final : public CFishingRod {
public:
    float GetCatchLength() const override { return 2.0f; }
};

class FishingRodsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        CFishingRodsManager::ResetFallbackPoint();
        m_level.Load(0);
        for (int32_t id = FISHING_ROD_1; id <= FISHING_ROD_3; ++id) {
            ref_ptr<CFishingRod> rod(new CTimedRod());
            rod->Init(&m_level, nullptr, id);
            rod->SetBounds({1900 + 50 * id, 500, 1932 + 50 * id, 532});
            rod->Start();
            m_level.AddObject(rod);
        }
        m_manager = new CFishingRodsManager();
        m_manager->Init(&m_level, nullptr, FISHING_RODS);
        m_manager->SetBounds({2000, 600, 2200, 700});
        m_manager->Start();
        m_level.AddObject(m_manager);
        for (int index = 0; index < 4; ++index) {
            ref_ptr<CFisher> fisher(new CFisher(&m_level));
            fisher->Init(&m_level, nullptr, 5001 + index);
            m_level.AddObject(fisher);
            m_fishers.push_back(fisher);
        }
    }

    // The reservation as the pattern sends it: at once, the answer in the payload.
    int32_t Reserve(CFisher& fisher, ref_ptr<CUserData> payload = new CUserData(-1, CUserData::kInt))
    {
        fisher.SendTelegram(m_manager.get(), Id::FISHING_ROD_RESERVE, payload, -1.0f);
        return payload != nullptr ? payload->GetInt() : -1;
    }
    void Send(CFisher& fisher, int32_t id, ref_ptr<CUserData> payload = nullptr)
    {
        fisher.SendTelegram(m_manager.get(), id, std::move(payload), -1.0f);
    }
    CFishingRod& Rod(int32_t id) { return *dynamic_cast<CFishingRod*>(m_level.FindObjectByID(id)); }
    // Dispatcher passes up to the time.
    void DeliverUntil(float now) { m_level.GetTelegramDispatcher().Update(now, 0.0f); }

    CKXLevel m_level{nullptr, nullptr};
    ref_ptr<CFishingRodsManager> m_manager;
    std::vector<ref_ptr<CFisher>> m_fishers;
};

TEST_F(FishingRodsTest, RodsAreReservedInOrderAndAFourthVillagerGoesToTheSharedFallback)
{
    ASSERT_EQ(m_manager->GetRods().size(), 3u);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(Reserve(*m_fishers[index]), 1);
        EXPECT_EQ(Rod(FISHING_ROD_1 + index).GetFisher().get(), m_fishers[index].get());
    }
    // A holder reserving again keeps its own rod; a fourth villager is answered 0.
    EXPECT_EQ(Reserve(*m_fishers[0]), 1);
    EXPECT_EQ(m_manager->FindRodOfFisher(m_fishers[0].get()).get(), &Rod(FISHING_ROD_1));
    EXPECT_EQ(Reserve(*m_fishers[3]), 0);
    EXPECT_EQ(m_manager->GetApproachPoint(m_fishers[0].get()), Rod(FISHING_ROD_1).GetLocation());
    // Near the manager's top-right corner, kept for every manager once computed.
    const Ostrel::Geometry::CPoint fallback = m_manager->GetApproachPoint(m_fishers[3].get());
    EXPECT_EQ(fallback, (Ostrel::Geometry::CPoint{2200, 600}));
    m_manager->SetBounds({0, 100, 10, 110});
    EXPECT_EQ(m_manager->GetApproachPoint(m_fishers[3].get()), fallback);
    EXPECT_EQ(m_manager->GetApproachPoint(nullptr), (Ostrel::Geometry::CPoint{0, 0}));
}

TEST_F(FishingRodsTest, AReservationWithoutAnIntegerPayloadReservesNothing)
{
    Reserve(*m_fishers[0], nullptr);
    const ref_ptr<CUserData> floating(new CUserData(1.0f));
    Reserve(*m_fishers[0], floating);
    EXPECT_EQ(floating->GetFloat(), 1.0f);
    EXPECT_EQ(m_manager->FindRodOfFisher(m_fishers[0].get()), nullptr);
}

TEST_F(FishingRodsTest, StartingTheBiteTimeAndGivingBackAnswerByTelegram)
{
    CFisher& fisher = *m_fishers[0];
    Reserve(fisher);
    Send(fisher, Id::FISHING_START);
    CFishingRod& rod = Rod(FISHING_ROD_1);
    EXPECT_EQ(rod.GetState(), CFishingRod::STATE_WAITING);
    EXPECT_EQ(rod.GetBiteTime(), 100.0f);
    rod.Update(0.3f, 0.0f);
    // Started again while waiting: bite time and timer stay, and 77 comes again after 0.5 s.
    Send(fisher, Id::FISHING_START);
    EXPECT_FLOAT_EQ(rod.GetTimer(), 0.3f);
    DeliverUntil(0.4f);
    EXPECT_TRUE(fisher.heard.empty());
    DeliverUntil(0.5f);
    EXPECT_EQ(fisher.heard, (std::vector<int32_t>{Id::FISHING_STARTED, Id::FISHING_STARTED}));

    Send(fisher, Id::FISHING_BITE_TIME, new CUserData(3.25f));
    EXPECT_EQ(rod.GetBiteTime(), 3.25f);
    // Another kind of payload is no bite time.
    Send(fisher, Id::FISHING_BITE_TIME, new CUserData(int32_t{7}));
    EXPECT_EQ(rod.GetBiteTime(), 3.25f);

    // A villager without a rod is told to cancel; giving back without a rod changes nothing.
    CFisher& stranger = *m_fishers[1];
    Send(stranger, Id::FISHING_START);
    Send(stranger, Id::FISHING_BITE_TIME, new CUserData(1.0f));
    Send(stranger, Id::FISHING_ROD_BACK);
    DeliverUntil(1.0f);
    EXPECT_EQ(stranger.heard, (std::vector<int32_t>{Id::CANCEL_COMMAND, Id::CANCEL_COMMAND}));

    Send(fisher, Id::FISHING_ROD_BACK);
    EXPECT_EQ(rod.GetFisher(), nullptr);
    EXPECT_EQ(rod.GetState(), CFishingRod::STATE_IDLE);
}

TEST_F(FishingRodsTest, TheRodPlaysFloatThenCatchAndTellsTheFisherBeforeTheEnd)
{
    struct SCase {
        const char* name;
        float biteTime;
        std::vector<float> steps;
        // The state after each step and whether 74 was sent by the last.
        std::vector<int32_t> states;
        bool told;
    };
    const SCase cases[] = {
        {"bite then catch in small steps", 1.0f, {0.5f, 0.6f, 1.0f, 0.5f, 0.5f}, {1, 2, 2, 2, 3}, true},
        {"a bite time of 0 catches at the next update", 0.0f, {0.01f}, {2}, false},
        {"a negative bite time too", -4.0f, {0.01f}, {2}, false},
        {"one step over the mark and the end", 0.0f, {0.01f, 5.0f}, {2, 3}, true},
    };
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.name);
        CFisher& fisher = *m_fishers[0];
        fisher.heard.clear();
        Reserve(fisher);
        Send(fisher, Id::FISHING_START);
        Send(fisher, Id::FISHING_BITE_TIME, new CUserData(item.biteTime));
        CFishingRod& rod = Rod(FISHING_ROD_1);
        for (size_t step = 0; step < item.steps.size(); ++step) {
            rod.Update(item.steps[step], 0.0f);
            EXPECT_EQ(rod.GetState(), item.states[step]) << "step " << step;
        }
        if (rod.GetState() == CFishingRod::STATE_CATCHING || rod.GetState() == CFishingRod::STATE_WAITING) {
            EXPECT_NE(rod.GetAnimation(), nullptr);
        }
        m_level.GetTelegramDispatcher().Update(1000.0f, 0.0f);
        const bool told = !fisher.heard.empty() && fisher.heard.back() == Id::FISHING_CATCH_DONE;
        EXPECT_EQ(told, item.told);
        // The end frees the rod in the update after.
        if (rod.GetState() == CFishingRod::STATE_ENDING) {
            rod.Update(0.01f, 0.0f);
            EXPECT_EQ(rod.GetState(), CFishingRod::STATE_IDLE);
            EXPECT_EQ(rod.GetFisher(), nullptr);
        }
        Send(fisher, Id::FISHING_ROD_BACK);
    }
}

TEST_F(FishingRodsTest, GivingBackDuringTheCatchStopsItAndAFisherLeavingFreesTheRod)
{
    CFisher& fisher = *m_fishers[0];
    Reserve(fisher);
    Send(fisher, Id::FISHING_START);
    Send(fisher, Id::FISHING_BITE_TIME, new CUserData(0.0f));
    CFishingRod& rod = Rod(FISHING_ROD_1);
    rod.Update(0.1f, 0.0f);
    ASSERT_EQ(rod.GetState(), CFishingRod::STATE_CATCHING);
    Send(fisher, Id::FISHING_ROD_BACK);
    EXPECT_EQ(rod.GetState(), CFishingRod::STATE_IDLE);
    rod.Update(5.0f, 0.0f);
    m_level.GetTelegramDispatcher().Update(1000.0f, 0.0f);
    EXPECT_TRUE(fisher.heard.empty() || fisher.heard.back() != Id::FISHING_CATCH_DONE);

    Reserve(fisher);
    Send(fisher, Id::FISHING_START);
    rod.Update(0.1f, 0.0f);
    // The waiting fisher faces the water and holds the rod.
    ASSERT_NE(fisher.GetVehicle(), nullptr);
    EXPECT_FLOAT_EQ(fisher.GetVehicle()->heading.x, std::sin(CFishingRod::kFishingHeading));
    EXPECT_FLOAT_EQ(fisher.GetVehicle()->heading.y, -std::cos(CFishingRod::kFishingHeading));
    EXPECT_EQ(fisher.GetCarryItem(), ECarryItem::CARRY_DUMMY);
    // Leaving the level ends the fishing within the same update.
    fisher.SetPendingRemoval(true);
    rod.Update(0.1f, 0.0f);
    EXPECT_EQ(rod.GetState(), CFishingRod::STATE_IDLE);
    EXPECT_EQ(rod.GetFisher(), nullptr);
}

TEST_F(FishingRodsTest, TheManagerIsHoveredOnlyOnceBoughtAndSendsVillagersFishing)
{
    EXPECT_FALSE(m_manager->OnMouseOver(false));
    for (int32_t id = FISHING_ROD_1; id <= FISHING_ROD_3; ++id) {
        Rod(id).SetVisible(false);
    }
    m_manager->OnBuy();
    EXPECT_TRUE(m_manager->IsActive());
    for (int32_t id = FISHING_ROD_1; id <= FISHING_ROD_3; ++id) {
        EXPECT_TRUE(Rod(id).IsVisible());
    }
    EXPECT_TRUE(m_manager->OnMouseOver(false));

    static int s_made = 0;
    CPatternRegistry::Instance().Register(
        CFishingRodsManager::kPierFishingPattern,
        [](CKXLevel*) -> KXPatterns::CBasePattern* {
            ++s_made;
            return new KXPatterns::CBasePattern();
        },
        1, 14);
    EXPECT_TRUE(m_manager->UseByUnit(m_fishers[0], 0, 0));
    CPatternRegistry::Instance().Register(CFishingRodsManager::kPierFishingPattern, nullptr, 1, 14);
    EXPECT_EQ(s_made, 1);
    ASSERT_NE(m_fishers[0]->GetRequestedPattern(), nullptr);
    EXPECT_EQ(m_fishers[0]->GetRequestedPattern()->GetPatternId(), CFishingRodsManager::kPierFishingPattern);
}

TEST_F(FishingRodsTest, ARodsRecordKeepsStateFisherTimerAndBiteTimeAndRefusesAnUnknownState)
{
    CFisher& fisher = *m_fishers[1];
    Reserve(fisher);
    Send(fisher, Id::FISHING_START);
    Send(fisher, Id::FISHING_BITE_TIME, new CUserData(4.5f));
    CFishingRod& rod = Rod(FISHING_ROD_1);
    rod.Update(1.25f, 0.0f);
    const std::vector<uint8_t> bytes = MapKinds::Save(rod);

    const ref_ptr<CFishingRod> loaded(new CTimedRod());
    loaded->Init(&m_level, nullptr, 7100);
    EXPECT_EQ(MapKinds::Load(*loaded, bytes), "(none)");
    EXPECT_EQ(loaded->GetState(), CFishingRod::STATE_WAITING);
    EXPECT_EQ(loaded->GetFisher().get(), &fisher);
    EXPECT_EQ(loaded->GetTimer(), 1.25f);
    EXPECT_EQ(loaded->GetBiteTime(), 4.5f);
    // A free rod's own chunk ends with the state, an empty reference (its header and one byte)
    // and the two floats.
    CFishingRod& free = Rod(FISHING_ROD_3);
    free.SetState(CFishingRod::STATE_CATCHING);
    std::vector<uint8_t> damaged = MapKinds::Save(free);
    damaged[damaged.size() - 8 - 13 - 4] = 9;
    EXPECT_EQ(MapKinds::Load(*loaded, damaged), "Serialize: fishing rod state 9 out of range");
    loaded->Shutdown();
}

} // namespace
