// The pests and the birds in the real program on the demo data set, with a script of the test's
// own: three moles, then four worms of type 0. A new game: the moles pop up apart, the counter
// shows 3 and the attack music plays; Ctrl+S. Continue: the moles are back as saved; moving the
// hammer over each with the mouse (no click) kills it; the counter hides, the music stops and the
// moles' task completes. The worms crawl to the food storage and eat from it; Ctrl+S. Continue
// again: the worms are back as saved, each dies under the hammer and their task completes; a bird
// crosses the map meanwhile.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/ControlTypes.h"
#include "game/app/KXEngine.h"
#include "game/menu/SmallGameControls.h"
#include "game/world/farm/KXBirdsFly.h"
#include "game/world/farm/KXPests.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using KXObjects::CKXMole;
using KXObjects::CKXMoleManager;
using KXObjects::CKXWorm;
using KXObjects::CKXWormManager;
using OstrelTest::PushMouse;

constexpr const char* kPestsScript = "<level><script>"
                                "<block offset=\"1\"><mole count=\"3\" txt=\"TASK_MOLES_DESTROY\"/>"
                                "<invaders count=\"4\" speed=\"5.0\" type=\"0\" txt=\"TASK_WORMS_DESTROY\"/></block>"
                                "</script></level>";

CKXMoleManager* Moles(CKXLevel& level)
{
    return dynamic_cast<CKXMoleManager*>(level.FindObjectByID(MOLE_MANAGER));
}

CKXWormManager* Worms(CKXLevel& level)
{
    return dynamic_cast<CKXWormManager*>(level.FindObjectByID(WORM_MANAGER));
}

// The counter dialog of the id: -1 when hidden or missing, else its count.
int32_t Counter(CKXLevel& level, int32_t id)
{
    KXXMLScript::IScriptDesktop* desktop = level.GetScript() != nullptr ? level.GetScript()->GetDesktop() : nullptr;
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog = desktop != nullptr ? desktop->GetDialogById(id) : nullptr;
    const auto* counter = dynamic_cast<const KXMenu::CWormsCounterDlg*>(dialog.get());
    if (counter == nullptr || (counter->GetStyle() & Ostrel::Controls::StyleVisible) == 0) {
        return -1;
    }
    return counter->GetCount();
}

// What a save keeps of the moles: one line each, the timer last.
std::string MolesSummary(CKXLevel& level)
{
    std::ostringstream text;
    for (const auto& mole : Moles(level)->GetMoles()) {
        text << "mole " << mole->GetX() << " " << mole->GetY() << " sub " << mole->GetSubScene() << " state "
             << mole->GetState() << " mirror " << mole->IsMirrored() << " timer " << mole->GetTimer() << "\n";
    }
    return text.str();
}

std::string WormsSummary(CKXLevel& level)
{
    std::ostringstream text;
    for (const auto& worm : Worms(level)->GetWorms()) {
        text << "worm type " << worm->GetType() << " health " << worm->GetHealth() << " state " << worm->GetState()
             << " timer " << worm->GetTimer() << "\n";
    }
    return text.str();
}

// The watcher task on the manager, from the task list.
Ostrel::ref_ptr<KXTasks::CTaskBase> FindTask(CKXLevel& level, KXObjects::IGameObject* manager)
{
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager();
    for (int32_t index = 0; tasks != nullptr && index < tasks->GetTaskCount(); ++index) {
        const Ostrel::ref_ptr<KXTasks::CTaskBase> task = tasks->GetTask(index);
        const auto* watcher = dynamic_cast<const KXTasks::CTaskObjectWatcher*>(task.get());
        if (watcher != nullptr && watcher->GetObject().get() == manager) {
            return task;
        }
    }
    return nullptr;
}

// The first `lines` lines of the text, and the rest.
std::pair<std::string, std::string> SplitAfterLines(const std::string& text, size_t lines)
{
    size_t at = 0;
    for (size_t line = 0; line < lines && at < text.size(); ++line) {
        const size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return {text.substr(0, at), text.substr(at)};
}

// The summaries agree line by line, the timers (each line's last value) within a second: the
// continued game has run a frame or two before it reports.
void ExpectSameSummary(const std::string& saved, const std::string& continued)
{
    std::istringstream a(saved);
    std::istringstream b(continued);
    std::string left;
    std::string right;
    size_t lines = 0;
    while (std::getline(a, left)) {
        ASSERT_TRUE(static_cast<bool>(std::getline(b, right))) << saved << "---\n" << continued;
        const size_t cut = left.rfind(' ');
        const size_t otherCut = right.rfind(' ');
        EXPECT_EQ(left.substr(0, cut), right.substr(0, otherCut));
        EXPECT_NEAR(std::stod(left.substr(cut + 1)), std::stod(right.substr(otherCut + 1)), 1.0) << left;
        ++lines;
    }
    EXPECT_FALSE(static_cast<bool>(std::getline(b, right))) << continued;
    EXPECT_GT(lines, 0u);
}

// Hands the level to `Step` at every update once it runs, counting the frames. Unlike the shared
// frame probe it goes on while the pests' counter states are on the desktop's stack.
class CPestsProbeBase : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (time > TimeOut() && !m_done) {
            report << "timed out at frame " << m_frame << " step " << m_step << "\n";
            Finish();
        }
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        CKXLevel* level = game != nullptr && game->IsActive() ? game->GetLevel() : nullptr;
        if (level == nullptr || m_done || !level->IsStarted() || level->GetGameTime() <= 0.0f) {
            return;
        }
        Step(*level);
        ++m_frame;
    }

    std::ostringstream report;

protected:
    virtual void Step(CKXLevel& level) = 0;
    void Finish()
    {
        m_done = true;
        RequestQuit();
    }

    // The hammer over the map point: the camera brought over it when it is off screen, then the
    // mouse moved there.
    void HammerAt(CKXLevel& level, int32_t mapX, int32_t mapY)
    {
        Ostrel::Geometry::CPoint point = level.MapToScreen(mapX, mapY);
        if (point.x < 200 || point.x > 824 || point.y < 200 || point.y > 500) {
            level.SetCameraPosition(static_cast<float>(mapX) - 512.0f, static_cast<float>(mapY) - 300.0f);
            return;
        }
        // Wiggle a pixel so that every frame brings a motion event.
        PushMouse(SDL_MOUSEMOTION, point.x + (m_frame & 1), point.y);
    }
    // Ctrl+S pressed and released; true once the save's frames have passed.
    bool Save(int frame)
    {
        if (frame == 3) {
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
        } else if (frame == 4) {
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
        }
        return frame >= 4;
    }
    void Next()
    {
        ++m_step;
        m_stepFrame = 0;
    }
    double TimeOut() const { return 280.0; }

    int m_frame = 0;
    bool m_done = false;
    int m_step = 0;
    int m_stepFrame = 0;
    float m_birdStartX = 0.0f;
    std::string m_saved;
};

// A new game: the moles come, the counter and the music with them; the game is saved meanwhile.
class CMolesProbe final : public CPestsProbeBase {
private:
    void Step(CKXLevel& level) override
    {
        ++m_stepFrame;
        CKXMoleManager* moles = Moles(level);
        if (moles == nullptr) {
            report << "no mole manager\n";
            Finish();
            return;
        }
        switch (m_step) {
        case 0: {
            const auto& list = moles->GetMoles();
            const bool up = list.size() == 3 && std::ranges::all_of(list, [](const auto& mole) {
                return mole->GetState() == CKXMole::STATE_UP && mole->GetTimer() > 0.2f && mole->GetTimer() < 2.0f;
            });
            if (!up || Counter(level, CKXMoleManager::kCounterDialogId) != 3) {
                return;
            }
            bool apart = true;
            for (size_t a = 0; a < list.size(); ++a) {
                for (size_t b = 0; b < a; ++b) {
                    const double dx = list[a]->GetX() - list[b]->GetX();
                    const double dy = list[a]->GetY() - list[b]->GetY();
                    apart = apart && dx * dx + dy * dy >= 22500.0;
                }
            }
            report << "moles 3 apart " << apart << ", counter 3, music "
                   << level.HasObjectSound(KXData::MUSIC_WORMS_ATTACK, moles) << "\n";
            Next();
            return;
        }
        case 1:
            if (m_stepFrame == 1) {
                m_saved = MolesSummary(level);
            }
            if (Save(m_stepFrame)) {
                OstrelTest::WriteBytes(fs::current_path() / "saved_moles.txt", OstrelTest::Bytes(m_saved));
                Finish();
            }
            return;
        default:
            return;
        }
    }
};

// Continued: the moles as saved; the hammer kills them; then the worms eat and die; a save during
// the worms' attack.
class CPestsProbe final : public CPestsProbeBase {
private:
    void Step(CKXLevel& level) override
    {
        ++m_stepFrame;
        CKXMoleManager* moles = Moles(level);
        CKXWormManager* worms = Worms(level);
        auto* birds = dynamic_cast<KXObjects::CKXBirdsFly*>(level.FindObjectByID(BIRDS_FLY_MANAGER));
        if (m_frame == 0) {
            if (moles == nullptr || worms == nullptr || birds == nullptr) {
                report << "a manager is missing\n";
                Finish();
                return;
            }
            report << MolesSummary(level);
            ScreenTest::HoldDecisionMaker(level);
            level.GetFoodStorage().Add(EFoodItem::FOOD_APPLE, 6);
        }
        switch (m_step) {
        case 0: {
            // The hammer over the first mole that is up, until none is left.
            const auto& list = moles->GetMoles();
            const auto target = std::ranges::find_if(list, [](const auto& mole) {
                return mole->GetState() == CKXMole::STATE_UP && mole->IsHittable() && mole->GetSubScene() >= 0;
            });
            const int32_t counted = Counter(level, CKXMoleManager::kCounterDialogId);
            if (m_lastCount != counted && counted >= 0) {
                m_counts.push_back(counted);
                m_lastCount = counted;
            }
            if (target != list.end()) {
                HammerAt(level, (*target)->GetX(), (*target)->GetY());
                m_clicks = m_clicks || level.GetCursor() == KXObjects::Pests::kHammerStrikeCursor;
                return;
            }
            if (!list.empty()) {
                return;
            }
            m_task = FindTask(level, moles);
            report << "moles killed by the hammer, counts";
            for (const int32_t count : m_counts) {
                report << " " << count;
            }
            report << ", strike cursor " << m_clicks << "\n";
            Next();
            return;
        }
        case 1: {
            // The counter hides, the music stops, the task completes by itself.
            const auto* watcher = dynamic_cast<const KXTasks::CTaskObjectWatcher*>(m_task.get());
            const bool done = watcher == nullptr || watcher->IsComplete();
            if (Counter(level, CKXMoleManager::kCounterDialogId) != -1 ||
                level.HasObjectSound(KXData::MUSIC_WORMS_ATTACK, moles) || !done) {
                return;
            }
            report << "counter hidden, music stopped, moles task done " << (watcher != nullptr) << "\n";
            Next();
            return;
        }
        case 2: {
            // The worms come and eat.
            if (worms->GetWorms().size() != 4 || Counter(level, CKXWormManager::kCounterDialogId) != 4) {
                return;
            }
            const int32_t apples = level.GetFoodStorage().CountOf(EFoodItem::FOOD_APPLE);
            if (m_apples < 0) {
                m_apples = apples;
            }
            if (apples >= m_apples) {
                return;
            }
            report << "4 worms ate from the storage, counter 4, music "
                   << level.HasObjectSound(KXData::MUSIC_WORMS_ATTACK, worms) << "\n";
            Next();
            return;
        }
        case 3:
            if (m_stepFrame == 1) {
                m_saved = WormsSummary(level);
            }
            if (Save(m_stepFrame)) {
                OstrelTest::WriteBytes(fs::current_path() / "saved_worms.txt", OstrelTest::Bytes(m_saved));
                Finish();
            }
            return;
        default:
            return;
        }
    }

    Ostrel::ref_ptr<KXTasks::CTaskBase> m_task;
    std::vector<int32_t> m_counts;
    int32_t m_lastCount = -2;
    int32_t m_apples = -1;
    bool m_clicks = false;
};

// The second continue: the worms as saved; each dies under the hammer and their task completes;
// a bird has crossed meanwhile.
class CWormsProbe final : public CPestsProbeBase {
private:
    void Step(CKXLevel& level) override
    {
        ++m_stepFrame;
        CKXWormManager* worms = Worms(level);
        auto* birds = dynamic_cast<KXObjects::CKXBirdsFly*>(level.FindObjectByID(BIRDS_FLY_MANAGER));
        if (m_frame == 0) {
            if (worms == nullptr || birds == nullptr) {
                report << "a manager is missing\n";
                Finish();
                return;
            }
            report << WormsSummary(level);
            ScreenTest::HoldDecisionMaker(level);
            m_task = FindTask(level, worms);
        }
        if (!m_birdSeen && !birds->GetBirds().empty()) {
            const auto& bird = birds->GetBirds().front();
            if (m_birdStartX == 0.0f) {
                m_birdStartX = bird.x + 0.001f;
            } else if (std::fabs(bird.x - m_birdStartX) > 50.0f) {
                m_birdSeen = true;
            }
        }
        switch (m_step) {
        case 0: {
            const auto& list = worms->GetWorms();
            if (!list.empty()) {
                const Ostrel::Geometry::CPoint at = list.front()->GetLocation();
                HammerAt(level, at.x, at.y);
                return;
            }
            const auto* watcher = dynamic_cast<const KXTasks::CTaskObjectWatcher*>(m_task.get());
            if (watcher != nullptr && !watcher->IsComplete()) {
                return;
            }
            report << "worms killed by the hammer, worms task done " << (watcher != nullptr) << "\n";
            Next();
            return;
        }
        case 1:
            if (!m_birdSeen) {
                return;
            }
            report << "a bird crossed\n";
            Finish();
            return;
        default:
            return;
        }
    }

    Ostrel::ref_ptr<KXTasks::CTaskBase> m_task;
    bool m_birdSeen = false;
};

TEST(PestsRunTest, TheHammerKillsMolesAndWormsWithTheMouseOverThemAndASaveKeepsThem)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kPestsScript));
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CMolesProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "moles 3 apart 1, counter 3, music 1\n") << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
    ASSERT_TRUE(fs::exists(folder / "saved_moles.txt")) << run.log;
    const std::string moles = OstrelTest::ReadText(folder / "saved_moles.txt");

    const ScreenTest::SProbeRun continued = ScreenTest::RunFromMenuProbeIn<CPestsProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    const auto [moleLines, afterMoles] =
        SplitAfterLines(continued.report, static_cast<size_t>(std::count(moles.begin(), moles.end(), '\n')));
    ExpectSameSummary(moles, moleLines);
    EXPECT_EQ(afterMoles,
              "moles killed by the hammer, counts 3 2 1 0, strike cursor 1\n"
              "counter hidden, music stopped, moles task done 1\n"
              "4 worms ate from the storage, counter 4, music 1\n")
        << continued.log;
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
    EXPECT_EQ(continued.log.find("ERROR"), std::string::npos) << continued.log;
    ASSERT_TRUE(fs::exists(folder / "saved_worms.txt")) << continued.log;
    const std::string worms = OstrelTest::ReadText(folder / "saved_worms.txt");

    const ScreenTest::SProbeRun again = ScreenTest::RunFromMenuProbeIn<CWormsProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(again.code, 0) << again.log;
    const auto [wormLines, afterWorms] =
        SplitAfterLines(again.report, static_cast<size_t>(std::count(worms.begin(), worms.end(), '\n')));
    ExpectSameSummary(worms, wormLines);
    EXPECT_EQ(afterWorms,
              "worms killed by the hammer, worms task done 1\n"
              "a bird crossed\n")
        << again.log;
    EXPECT_EQ(again.log.find("EXCEPTION"), std::string::npos) << again.log;
    EXPECT_EQ(again.log.find("ERROR"), std::string::npos) << again.log;
}

} // namespace
