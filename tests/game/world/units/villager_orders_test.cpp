// A villager's orders: the request slot and its start delay, the pattern that becomes the command
// on the villager's update, telegram 1 dropping the current pattern, a gone villager refusing
// orders, and the new game's wait on its level event.
#include <gtest/gtest.h>

#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace {

using KXObjects::CTelegram;

// A pattern that keeps running and counts its releases.
class CCountedPattern final : public KXPatterns::CBasePattern {
public:
    CCountedPattern(int32_t id, int& releases) : CBasePattern(id), m_releases(releases) {}
    bool Update(float /*dt*/, float /*t*/) override { return true; }
    void Release() override
    {
        ++m_releases;
        CBasePattern::Release();
    }

private:
    int& m_releases;
};

class VillagerOrdersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPatternRegistry::Instance().Clear();
        m_unit = new CKXUnit(&m_level);
        m_unit->Init(&m_level, nullptr, 5001);
        m_unit->SetVisible(true);
    }
    void TearDown() override
    {
        m_unit->Shutdown();
        CPatternRegistry::Instance().Clear();
    }

    bool Deliver(int32_t id)
    {
        CTelegram telegram(nullptr, m_unit.get(), id, nullptr, 0.0f);
        return m_unit->HandleTelegram(&telegram);
    }

    CKXLevel m_level{nullptr, nullptr};
    Ostrel::ref_ptr<CKXUnit> m_unit;
    int m_releases = 0;
};

TEST_F(VillagerOrdersTest, ARequestedPatternStartsAfterItsDelayUnlessItIsAskedForAtOnce)
{
    const struct {
        bool atOnce;
        float delay;
        float firstStep;
        bool runningAfterFirst;
        float secondStep;
        int32_t id;
    } cases[] = {{false, 2.0f, 1.0f, false, 1.5f, 40},
                 {false, 2.0f, 2.0f, false, 0.1f, 41},
                 {true, 0.0f, 0.1f, true, 0.1f, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atOnce);
        auto* pattern = new CCountedPattern(c.id, m_releases);
        m_unit->SetPattern(pattern, true, c.atOnce);
        EXPECT_EQ(m_unit->GetRequestedPattern(), pattern);
        EXPECT_FLOAT_EQ(m_unit->GetPatternDelay(), c.delay);
        EXPECT_EQ(m_unit->GetCommand(), nullptr);
        // The delay must run below zero.
        m_unit->Update(c.firstStep, 0.0f);
        EXPECT_EQ(m_unit->GetCommand() == pattern, c.runningAfterFirst);
        m_unit->Update(c.secondStep, 0.0f);
        EXPECT_EQ(m_unit->GetCommand(), pattern);
        EXPECT_EQ(m_unit->GetRequestedPattern(), nullptr);
        EXPECT_EQ(pattern->GetPatternUnit(), m_unit);
        // The next order drops this one; the id just dropped starts again without a delay.
        m_unit->SetPattern(nullptr, false, false);
        EXPECT_EQ(m_unit->GetCommand(), nullptr);
        EXPECT_EQ(m_unit->GetLastDroppedPattern(), c.id);
    }
    EXPECT_EQ(m_releases, 3);
    m_unit->SetPattern(new CCountedPattern(42, m_releases), false, false);
    EXPECT_FLOAT_EQ(m_unit->GetPatternDelay(), 0.0f);
    // A newer request replaces the waiting one.
    m_unit->SetPattern(new CCountedPattern(43, m_releases), false, false);
    EXPECT_EQ(m_releases, 4);
    EXPECT_FLOAT_EQ(m_unit->GetPatternDelay(), 2.0f);
}

TEST_F(VillagerOrdersTest, TelegramOneDropsTheCurrentPatternAndAGoneVillagerTakesNoOrders)
{
    auto* pattern = new CCountedPattern(12, m_releases);
    m_unit->SetPattern(pattern, false, true);
    m_unit->Update(0.1f, 0.0f);
    ASSERT_EQ(m_unit->GetCommand(), pattern);
    Deliver(KXObjects::ETelegramID::CANCEL_COMMAND);
    EXPECT_EQ(m_unit->GetCommand(), nullptr);
    EXPECT_EQ(m_releases, 1);
    EXPECT_EQ(m_unit->GetLastDroppedPattern(), 12);
    // Without a command telegram 1 changes nothing.
    Deliver(KXObjects::ETelegramID::CANCEL_COMMAND);
    EXPECT_EQ(m_releases, 1);

    m_unit->SetPattern(new CCountedPattern(13, m_releases), false, true);
    m_unit->SetActivity(8);
    m_unit->SetPattern(new CCountedPattern(14, m_releases), false, true);
    // The request already waiting stays until the shutdown lets it go.
    EXPECT_EQ(m_releases, 2);
    m_unit->Shutdown();
    EXPECT_EQ(m_unit->GetRequestedPattern(), nullptr);
    EXPECT_EQ(m_releases, 3);
}

TEST_F(VillagerOrdersTest, TheNewGamesWaitEndsOnItsLevelEventOrAfterItsTime)
{
    // The new game's villagers follow their orders also before they are shown.
    const struct {
        bool byEvent;
        bool visible;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byEvent);
        SCOPED_TRACE(c.visible);
        const bool byEvent = c.byEvent;
        m_unit->SetVisible(c.visible);
        m_level.SetEventFlag(ELevelEvent::NEW_GAME_START_PLAY, 0);
        m_unit->SetWaitingPattern(ELevelEvent::NEW_GAME_START_PLAY, 300.0f);
        m_unit->Update(0.1f, 0.0f);
        const auto* waiting = dynamic_cast<const KXPatterns::WaitingPtr*>(m_unit->GetCommand());
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(waiting->GetEvent(), ELevelEvent::NEW_GAME_START_PLAY);
        m_unit->Update(200.0f, 0.0f);
        ASSERT_NE(m_unit->GetCommand(), nullptr);
        // The tick that hands the pattern over does not run it yet.
        EXPECT_FLOAT_EQ(waiting->GetTimeLeft(), 100.0f);
        if (byEvent) {
            m_level.SetEventFlag(ELevelEvent::NEW_GAME_START_PLAY, 1);
            m_unit->Update(0.1f, 0.0f);
        } else {
            m_unit->Update(99.9f, 0.0f);
            EXPECT_NE(m_unit->GetCommand(), nullptr);
            m_unit->Update(0.2f, 0.0f);
        }
        EXPECT_TRUE(m_unit->IsIdle());
    }
}

} // namespace
