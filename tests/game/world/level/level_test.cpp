// What the screens rely on of the level: its effects manager bound to it and advanced by its
// update, event flags, the autosave checkpoint and the save of a running game
// when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "tests/game/world/level/RecordingLevel.h"

namespace {

using Calls = std::vector<std::string>;
using LevelDouble::CRecordingLevel;

class LevelTest : public ::testing::Test {
protected:
    LevelDouble::SLevelRecord record;
};

TEST_F(LevelTest, TheLevelOwnsAnEffectsManagerBoundToItAndAdvancesTheGameClock)
{
    SRenderOffset offset{3.0f, -2.0f};
    CRecordingLevel level(record, nullptr, nullptr, &offset);
    EXPECT_EQ(level.GetGlintManager().GetLevel(), &level);
    EXPECT_EQ(&level.GetRenderOffset(), &offset);
    EXPECT_FALSE(level.IsStarted());
    EXPECT_TRUE(level.IsVisible());

    level.SetMoney(1234);
    level.Update(0.5f, 1.0f);
    EXPECT_TRUE(level.IsStarted());
    EXPECT_EQ(level.GetMoney(), 1234);
    // The counter rolls toward the money at 500 a game second.
    EXPECT_FLOAT_EQ(level.GetDisplayedMoney(), 250.0f);
    level.SetSpeedMode(1);
    level.Update(0.5f, 1.0f);
    level.SetClockStopped(true);
    level.Update(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(level.GetGameTime(), 1.5f);
    EXPECT_EQ(record.updates, 3);

    // Rendering a hidden level draws nothing.
    level.SetVisible(false);
    level.Render();
    EXPECT_EQ(record.renders, 0);
}

TEST_F(LevelTest, EventFlagsReportChangesOnly)
{
    CKXLevel level(nullptr, nullptr);
    EXPECT_EQ(level.GetEventFlag(15), 0);
    EXPECT_TRUE(level.SetEventFlag(15, 1));
    EXPECT_FALSE(level.SetEventFlag(15, 1));
    EXPECT_TRUE(level.IsEventPending(15));
    EXPECT_FALSE(level.SetEventFlag(83, 0));
    EXPECT_FALSE(level.IsEventPending(83));
    EXPECT_FALSE(level.SetEventFlag(-1, 0));
}

TEST_F(LevelTest, AutosaveAfterThreeHundredSecondsAndASaveWhenARunningGameGoes)
{
    {
        CRecordingLevel level(record, nullptr, nullptr);
        level.Load(0);
        level.StartNewGame();
        level.Update(300.0f, 1.0f);
        level.CheckAutosave();
        EXPECT_EQ(level.GetEventFlag(ELevelEvent::AUTO_SAVE_CHECKPOINT), 0);
        level.Update(0.5f, 1.0f);
        level.CheckAutosave();
        EXPECT_EQ(level.GetEventFlag(ELevelEvent::AUTO_SAVE_CHECKPOINT), 1);
        EXPECT_FLOAT_EQ(level.GetLastAutosaveTime(), 300.5f);
        // The next check within the interval only takes the raised flag down again.
        level.CheckAutosave();
        EXPECT_EQ(level.GetEventFlag(ELevelEvent::AUTO_SAVE_CHECKPOINT), 0);
        level.SetEventFlag(ELevelEvent::AUTO_SAVE_CHECKPOINT, 1);
        // The level's event handling saves.
        level.Update(0.1f, 1.0f);
    }
    EXPECT_EQ(record.calls, (Calls{"Load 0", "StartNewGame", "SaveGame", "SaveGame", "~CKXLevel"}));

    // A failed load leaves no running game to save.
    record = {};
    record.loadGameAnswer = false;
    {
        CRecordingLevel level(record, nullptr, nullptr);
        EXPECT_FALSE(level.LoadGame());
    }
    EXPECT_EQ(record.calls, (Calls{"LoadGame", "~CKXLevel"}));
}

} // namespace
