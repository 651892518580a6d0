// The level's save game on a level loaded from a layout written for the test: a save read back
// into a freshly loaded level and saved again gives the same bytes, with the money, flags, value
// slots, villagers, placed objects and the listener's subscriptions restored; the object
// reference record's rules; the recovery of damaged saves; saving and loading through the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "fuzz/save_game_entry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

using KXObjects::IGameObject;
using Ostrel::ref_ptr;

// Where two byte strings part; the shorter one's size when one is the other's start.
size_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const size_t common = std::min(a.size(), b.size());
    return static_cast<size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin()).first -
                               a.begin());
}

class LevelSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fixture.IsReady());
        m_defines = CDef::GetTable();
    }
    void TearDown() override { CDef::GetTable() = m_defines; }

    void LoadMap(CKXLevel& level) { m_fixture.LoadLevel(level); }
    void PlayGame(CKXLevel& level)
    {
        LoadMap(level);
        OstrelFuzz::PlaySaveFixtureGame(level);
    }
    static std::vector<uint8_t> Save(CKXLevel& level) { return OstrelFuzz::BuildSave(level); }

    OstrelTest::CScratchFolder m_folder;
    OstrelFuzz::CSaveFixture m_fixture;
    CDefineTable m_defines;
};

TEST_F(LevelSaveTest, ASaveReadIntoAFreshLevelAndSavedAgainGivesTheSameBytes)
{
    CKXLevel level(nullptr, nullptr);
    PlayGame(level);
    ASSERT_NE(level.GetActiveUnit(), nullptr);
    const std::vector<uint8_t> first = Save(level);
    ASSERT_FALSE(first.empty());

    CKXLevel loaded(nullptr, nullptr);
    LoadMap(loaded);
    loaded.SetSpeedMode(1);
    ASSERT_TRUE(loaded.LoadSaveImage(first.data(), first.size()));
    EXPECT_TRUE(loaded.IsRunning());

    EXPECT_EQ(loaded.GetMoney(), 1234);
    EXPECT_FLOAT_EQ(loaded.GetTechpoints(), 77.5f);
    EXPECT_FLOAT_EQ(loaded.GetGameTime(), level.GetGameTime());
    EXPECT_FLOAT_EQ(loaded.GetLastAutosaveTime(), level.GetGameTime());
    EXPECT_EQ(loaded.GetCameraX(), level.GetCameraX());
    EXPECT_EQ(loaded.GetCameraY(), level.GetCameraY());
    // The speed mode is the player's current one, not the saved one.
    EXPECT_EQ(loaded.GetSpeedMode(), 1);
    EXPECT_EQ(loaded.GetEventFlag(ELevelEvent::ALLOW_RAIN), 1);
    EXPECT_TRUE(loaded.GetEvents().HasTimed(ELevelEvent::ON_ADS_RADIO));
    EXPECT_TRUE(loaded.IsEventPending(ELevelEvent::ALLOW_RAIN));
    EXPECT_TRUE(loaded.IsFoodEnabled(5));
    EXPECT_FALSE(loaded.IsFoodEnabled(6));
    EXPECT_EQ(loaded.GetUserData(3)->GetInt(), 42);

    ASSERT_EQ(loaded.GetUnitCount(), 3);
    for (int32_t id = 5001; id <= 5003; ++id) {
        SCOPED_TRACE(id);
        const auto* before = dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get());
        const auto* after = dynamic_cast<CKXUnit*>(loaded.GetObjectByID(id).get());
        ASSERT_NE(after, nullptr);
        EXPECT_FLOAT_EQ(after->GetPosition().x, before->GetPosition().x);
        EXPECT_FLOAT_EQ(after->GetPosition().y, before->GetPosition().y);
    }
    // The object made during play comes back by its class under its id.
    const ref_ptr<IGameObject> made = loaded.GetObjectByID(7100);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<KXObjects::CGamePlaceObject*>(made.get()), nullptr);
    EXPECT_EQ(made->GetName(), Ostrel::CString("cart"));
    // The map's object is the one the fresh level made, with the saved state.
    const ref_ptr<IGameObject> market = loaded.GetObjectByID(AREA_MARKET);
    ASSERT_NE(market, nullptr);
    EXPECT_FALSE(market->IsVisible());

    const auto* listener = dynamic_cast<KXObjects::CTelegramListner*>(loaded.GetTelegramListenerPtr());
    ASSERT_NE(listener, nullptr);
    ASSERT_EQ(listener->GetSubscriptions().size(), 1u);
    EXPECT_EQ(listener->GetSubscriptions()[0].count, 2);
    EXPECT_FLOAT_EQ(listener->GetSubscriptions()[0].age, 3.5f);
    EXPECT_EQ(listener->GetSubscriptions()[0].listener->GetId(), 5002);
    EXPECT_EQ(listener->GetSubscriptions()[0].sender, market);
    ASSERT_NE(loaded.GetActiveUnit(), nullptr);
    EXPECT_EQ(loaded.GetActiveUnit()->GetId(), 5003);

    loaded.SetSpeedMode(0);
    const std::vector<uint8_t> second = Save(loaded);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(FirstDifference(second, first), first.size()) << "the saves differ from this byte on";
}

TEST_F(LevelSaveTest, SavingAndLoadingGoThroughTheProfilesSaveFile)
{
    const std::string folder = m_folder.Path().string() + "/";
    {
        CKXLevel level(nullptr, nullptr);
        level.SetSaveLocation(folder.c_str(), "abc");
        // No game yet: nothing to save.
        EXPECT_FALSE(level.SaveGame());
        EXPECT_FALSE(std::filesystem::exists(m_folder / "saves/c78b0800.sav"));
        PlayGame(level);
        EXPECT_TRUE(level.SaveGame());
        EXPECT_FLOAT_EQ(level.GetLastAutosaveTime(), level.GetGameTime());
        EXPECT_TRUE(std::filesystem::exists(m_folder / "saves/c78b0800.sav"));
        // Leaving the running game saves once more; the first save becomes the ".bak".
    }
    EXPECT_TRUE(std::filesystem::exists(m_folder / "saves/c78b0800.sav.bak"));

    CKXLevel loaded(nullptr, nullptr);
    LoadMap(loaded);
    loaded.SetSaveLocation(folder.c_str(), "abc");
    ASSERT_TRUE(loaded.LoadGame());
    EXPECT_TRUE(loaded.IsRunning());
    EXPECT_EQ(loaded.GetMoney(), 1234);
    EXPECT_EQ(loaded.GetUnitCount(), 3);

    // Another profile has no save: no game to continue, and no backup to restore.
    CKXLevel other(nullptr, nullptr);
    LoadMap(other);
    other.SetSaveLocation(folder.c_str(), "nobody");
    OstrelTest::CLogCapture log;
    EXPECT_FALSE(other.LoadGame());
    EXPECT_FALSE(other.IsRunning());
    EXPECT_NE(log.Text().find("Can't open Save File"), std::string::npos);
    EXPECT_FALSE(other.RestoreBackupSave());
}

} // namespace
