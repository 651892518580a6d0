// The debug keys in the program's own run on the demo data set with "Settings.keys.xml" (the pack,
// the keys on), headless: D with plus held adds money, Ctrl+S saves, more money is added, C with
// plus brings a customer to the market from the map's edge, and Ctrl+L goes through the new-game and continue screen states to the saved game, whose money is
// the money at the save.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/UserData.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushKey;

constexpr int32_t kMarkSlot = 11;
constexpr int32_t kMark = 7321;

// The run's limit, in frames of one update step each: 150 s of game time, however slow the machine.
constexpr int kUpdateLimit = 1500;

// On the scripted clock: each frame is one update step, so the keys pushed in a frame are read in
// the next one and a loaded machine only makes the run take longer.
class CKeysProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CFixedStepClock::Update(time, step);
        if (++m_updates > kUpdateLimit && !m_done) {
            CKXGamePart* part = ScreenTest::RunningGameScreen(*this);
            CKXLevel* now = part != nullptr ? part->GetLevel() : nullptr;
            report << "timed out at frame " << m_frame << " stopped " << m_stopped << " level " << (now != nullptr)
                   << " running " << (now != nullptr && now->IsRunning()) << "\n";
            Finish();
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || m_done) {
            return;
        }
        if (m_reloading) {
            // The level read from the save may live where the old one did: the old one carries a mark
            // in a value slot that the save does not have.
            const Ostrel::ref_ptr<KXObjects::CUserData> mark = level->GetUserData(kMarkSlot);
            m_stopped = mark == nullptr || mark->GetInt() != kMark;
            if (m_stopped && level->IsRunning()) {
                report << "continued with the saved money " << (level->GetMoney() == m_saved) << "\n";
                Finish();
            }
            return;
        }
        if (!level->IsRunning() || level->GetGameTime() <= 0.0f) {
            return;
        }
        if (m_first == nullptr) {
            m_first = level;
            m_start = level->GetMoney();
        }
        Step(*level);
        ++m_frame;
    }

    std::ostringstream report;

private:
    void Step(CKXLevel& level)
    {
        switch (m_frame) {
        case 0:
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_D);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_EQUALS);
            break;
        case 4:
            PushKey(SDL_KEYUP, SDL_SCANCODE_EQUALS);
            PushKey(SDL_KEYUP, SDL_SCANCODE_D);
            break;
        case 6:
            m_saved = level.GetMoney();
            report << "money added " << (m_saved >= m_start + 200 && (m_saved - m_start) % 100 == 0) << "\n";
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            break;
        case 8:
            PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_D);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_EQUALS);
            break;
        case 11:
            PushKey(SDL_KEYUP, SDL_SCANCODE_EQUALS);
            PushKey(SDL_KEYUP, SDL_SCANCODE_D);
            break;
        case 12:
            report << "more money after the save " << (level.GetMoney() > m_saved) << "\n";
            report << "customer points " << (level.GetObjectByID(CUST_MARKET_EXIT) != nullptr) << " "
                   << (level.GetObjectByID(CUST_MARKET_WALK) != nullptr) << "\n";
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_C);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_EQUALS);
            break;
        case 14:
            PushKey(SDL_KEYUP, SDL_SCANCODE_EQUALS);
            PushKey(SDL_KEYUP, SDL_SCANCODE_C);
            break;
        case 16:
            if (auto* customers = dynamic_cast<KXObjects::CCustomerManager*>(level.FindObjectByID(CUSTOMER_MANAGER))) {
                const auto& list = customers->GetCustomers();
                report << "customers " << list.size() << " shopping "
                       << (!list.empty() && list.front()->GetCurrentPatternId() == 119) << "\n";
            }
            level.SetUserDataValue(kMarkSlot, kMark);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_L);
            break;
        case 18:
            PushKey(SDL_KEYUP, SDL_SCANCODE_L);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            m_reloading = true;
            break;
        default:
            break;
        }
    }

    void Finish()
    {
        m_done = true;
        RequestQuit();
    }

    int m_frame = 0;
    int m_updates = 0;
    int32_t m_start = 0;
    int32_t m_saved = 0;
    CKXLevel* m_first = nullptr;
    bool m_reloading = false;
    bool m_stopped = false;
    bool m_done = false;
};

TEST(DebugKeysRunTest, MoneyAddedByKeysSurvivesASaveAndAReloadByKeys)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* pack : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / pack, folder / pack);
    }
    const int code = ScreenTest::RunNewGameInChild<CKeysProbe>(folder, [&](CKeysProbe& application) {
        OstrelTest::WriteBytes(folder / "keys.txt", OstrelTest::Bytes(application.report.str()));
    });
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    const std::string report = fs::exists(folder / "keys.txt") ? OstrelTest::ReadText(folder / "keys.txt") : "none";
    EXPECT_EQ(report, "money added 1\n"
                      "more money after the save 1\n"
                      "customer points 1 1\n"
                      "customers 1 shopping 1\n"
                      "continued with the saved money 1\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
