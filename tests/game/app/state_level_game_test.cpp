// The level's state in the real program on the demo data: a new game started from the menu, money
// added as a script command adds it (its sign and its sound), the top bar's counter rolling to the
// new amount through the game desktop, and the game clock standing still while the pause menu is
// open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/EntryPoint.h"
#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/screens/KXGameDialogs.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/TrafficShow.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kAdded = 250;
constexpr int kPausedFrames = 40;

// Plays the new game: waits for the counter to settle, adds money, waits for the counter to show
// it, opens the pause menu and watches the clock; its notes go to "state.txt" of the current folder.
class CLevelStateProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (time > 90.0) {
            Finish("timeout in phase " + std::to_string(m_phase));
            return;
        }
        if (desktop == nullptr || level == nullptr || !game->IsActive() || desktop->GetTopPanel() == nullptr) {
            return;
        }
        const std::string counter = desktop->GetTopPanel()->GetChildByID(3011)->GetText().c_str();
        switch (m_phase) {
        case 0:
            if (ScreenTest::RunningGameScreen(*this) != nullptr && counter == std::to_string(level->GetMoney())) {
                m_notes << "start " << counter << "\n";
                // The settings leave the debug keys off; the level asks the real keyboard.
                m_notes << "keys " << (level->IsDebugKeysOn() ? "on" : "off") << (level->IsKeyDown(42) ? " shift" : "") << "\n";
                const auto* top = dynamic_cast<const CKXGameTopDlg*>(desktop->GetTopPanel().get());
                m_notes << "top bar " << (top != nullptr && top->GetLevel() == level ? "draws the signs" : "unbound")
                        << "\n";
                m_money = level->GetMoney();
                level->AddMoney(kAdded, true);
                m_notes << "signs " << level->GetSignList(CKXLevel::SIGNS_MONEY_COUNTER)->GetItems().size() << "\n";
                KXData::CKXData* data = level->GetData();
                m_notes << "sound " << (data != nullptr && data->IsSoundPlaying(KXData::MONEY_ADD) ? "money add" : "none")
                        << "\n";
                m_phase = 1;
            }
            break;
        case 1:
            if (counter != std::to_string(m_money) && counter != std::to_string(m_money + kAdded)) {
                m_rolled = true;
            }
            if (counter == std::to_string(m_money + kAdded)) {
                m_notes << "counter " << counter << (m_rolled ? " rolled" : " jumped") << "\n";
                desktop->SetMenuState(SHOW_PAUSE_MENU_DLG, true);
                m_phase = 2;
            }
            break;
        case 2:
            if (desktop->HasMenuState(SHOW_PAUSE_MENU_DLG) && level->IsPaused()) {
                m_pausedTime = level->GetGameTime();
                m_frames = 0;
                m_phase = 3;
            }
            break;
        case 3:
            if (++m_frames == kPausedFrames) {
                m_notes << "paused " << (level->GetGameTime() == m_pausedTime ? "still" : "moving") << " "
                        << (desktop->HasMenuState(SHOW_PAUSE_MENU_DLG) ? "open" : "closed") << "\n";
                Finish("done");
            }
            break;
        default:
            break;
        }
    }

private:
    void Finish(const std::string& how)
    {
        if (m_phase < 0) {
            return;
        }
        m_notes << how << "\n";
        // The walk runs in the scratch folder.
        OstrelTest::WriteBytes(fs::current_path() / "state.txt", OstrelTest::Bytes(m_notes.str()));
        m_phase = -1;
        RequestQuit();
    }

    std::ostringstream m_notes;
    int m_phase = 0;
    int32_t m_money = 0;
    bool m_rolled = false;
    float m_pausedTime = 0.0f;
    int m_frames = 0;
};

TEST(LevelStateGameTest, AddedMoneyRollsOnTheTopBarAndThePauseMenuHoldsTheClock)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    const fs::path notes = folder / "state.txt";
    const int code = ScreenTest::RunNewGameInChild<CLevelStateProbe>(folder, [](CLevelStateProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    ASSERT_TRUE(fs::exists(notes)) << log;
    const std::string text = OstrelTest::ReadText(notes);
    // The demo defines start a new game with 300.
    EXPECT_EQ(text, "start 300\nkeys off\ntop bar draws the signs\nsigns 1\nsound money add\ncounter 550 rolled\npaused still open\ndone\n") << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
