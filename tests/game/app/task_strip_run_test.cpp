// The task strip of the top bar in the real program on the demo data set (SDL offscreen, the debug
// keys on, input as SDL events). A new game shows the potato page (the contract panel's caption,
// the potato and 0/3) with its first page button checked and the new-task sound; T strikes it
// through with the jingle and it leaves 2.1 s later; the house page comes with the new task's
// effect and its text. With the house shown on the map, the mouse over the strip shows the locate
// hint and a click sends the camera to the house. Ctrl+S saves while the house is still to be
// bought; a second start continues the game with the house task back under its serial number and
// the script still waiting for it, and the house put up completes the task without T.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/screens/TaskListCtrl.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/GameEnums.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/app/ClientPoint.h"
#include "tests/game/app/DemoChapters.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using KXTasks::CTaskBase;
using OstrelTest::PushKey;
using OstrelTest::PushMouse;

SDL_Window* GameWindow()
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window != nullptr ? window : SDL_GetWindowFromID(1);
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

// The strip's page as a player reads it: the contract panel's caption, first food and amount for a
// food task, else the static box panel's text, after the last draw.
std::string PanelText(CKXLevel& level)
{
    const Ostrel::ref_ptr<CTaskBase> first = level.GetTaskManager()->GetTask(0);
    if (dynamic_cast<KXTasks::TaskCollectFoodBase*>(first.get()) != nullptr) {
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> contract = level.GetTaskManager()->GetContractPanel();
        if (contract == nullptr) {
            return "(no contract panel)";
        }
        const auto* picture = dynamic_cast<const KXMenu::CProductImage*>(contract->FindChildByID(101));
        const Ostrel::Controls::CBaseControl* caption = contract->FindChildByID(107);
        const Ostrel::Controls::CBaseControl* amount = contract->FindChildByID(102);
        if (picture == nullptr || caption == nullptr || amount == nullptr) {
            return "(contract panel without its children)";
        }
        const char* food = GetFoodItemTable().FindName(picture->GetProductIndex());
        return std::string(caption->GetText().c_str()) + " " + (food != nullptr ? food : "?") + " " +
               amount->GetText().c_str();
    }
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel = level.GetTaskManager()->GetStaticBoxPanel();
    const Ostrel::Controls::CBaseControl* text = panel != nullptr ? panel->FindChildByID(101) : nullptr;
    return text != nullptr ? text->GetText().c_str() : "(no panel)";
}

std::string Button(const CKXGameDesktop& desktop, int32_t id)
{
    const Ostrel::Controls::CBaseControl* button =
        desktop.GetTopPanel() != nullptr ? desktop.GetTopPanel()->FindChildByID(id) : nullptr;
    if (button == nullptr) {
        return "missing";
    }
    return std::string(button->HasStyle(Ostrel::Controls::StyleVisible) ? "shown" : "hidden") +
           (button->HasStyle(Ostrel::Controls::StyleChecked) ? " checked" : "");
}

bool BlockFinished(const CXMLScript& script)
{
    const KXXMLScript::CBaseCmd* block = script.GetChild(0);
    return block != nullptr && block->IsStarted() && block->IsFinished();
}

// The task the script's current command waits for, when it holds one.
CTaskBase* ScriptTask(const CXMLScript& script)
{
    const KXXMLScript::CBaseCmd* current = ScreenTest::CurrentDemoCommand(script);
    return current != nullptr ? current->GetTask().get() : nullptr;
}

class CStripProbe : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (m_step < 0) {
            return;
        }
        if (time > 240.0) {
            Finish("timeout in step " + std::to_string(m_step));
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || level->GetTaskManager() == nullptr) {
            return;
        }
        ++m_frames;
        Play(*game, *level, *level->GetTaskManager());
    }

protected:
    virtual void Play(CKXGamePart& game, CKXLevel& level, KXObjects::CKXTaskManager& tasks) = 0;

    KXMenu::CKXTaskListCtrl& Strip(CKXGamePart& game) { return *game.GetGameDesktop()->GetTaskList(); }
    void Mouse(uint32_t type, int gameX, int gameY)
    {
        int x = 0;
        int y = 0;
        ScreenTest::GameToClient(GetRenderer(), GameWindow(), gameX, gameY, x, y);
        PushMouse(type, x, y);
    }
    void Next()
    {
        ++m_step;
        m_frames = 0;
    }
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        OstrelTest::WriteBytes(fs::current_path() / m_file, OstrelTest::Bytes(m_notes.str()));
        m_step = -1;
        RequestQuit();
    }

    std::ostringstream m_notes;
    std::string m_file = "strip.txt";
    int m_step = 0;
    int m_frames = 0;
};

// The new game, up to the save.
class CNewGameProbe final : public CStripProbe {
protected:
    void Play(CKXGamePart& game, CKXLevel& level, KXObjects::CKXTaskManager& tasks) override
    {
        KXMenu::CKXTaskListCtrl& strip = Strip(game);
        const CKXGameDesktop& desktop = *game.GetGameDesktop();
        switch (m_step) {
        case 0: {
            // The potato page, the frame after the task came.
            if (strip.GetEntryCount() != 1) {
                return;
            }
            m_notes << "page 1 of " << strip.GetEntryCount() << ": '" << PanelText(level) << "', button 1 "
                    << Button(desktop, 2601) << ", button 2 " << Button(desktop, 2602) << ", new-task sound "
                    << YesNo(level.GetData()->IsSoundPlaying(KXData::NEW_TASK)) << "\n";
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_T);
            Next();
            return;
        }
        case 1:
            if (m_frames == 2) {
                PushKey(SDL_KEYUP, SDL_SCANCODE_T);
            }
            if (tasks.GetTask(0)->GetState() != CTaskBase::STATE_FINISHING) {
                return;
            }
            m_struckAt = level.GetGameTime() - tasks.GetTask(0)->GetFinishTime();
            m_notes << "T: finishing, jingle " << YesNo(level.GetData()->IsSoundPlaying(KXData::JING_TASK_COMPLETE))
                    << "\n";
            Next();
            return;
        case 2: {
            // The house page once the potato task has gone.
            // The strip has drawn the house page once it lists the house task.
            if (tasks.GetTaskCount() != 1 || dynamic_cast<KXTasks::CKXBuildTask*>(tasks.GetTask(0).get()) == nullptr ||
                strip.GetEntryCount() != 1 || strip.GetEntries()[0] != tasks.GetTask(0)) {
                return;
            }
            const Ostrel::ref_ptr<CTaskBase> house = tasks.GetTask(0);
            m_notes << "gone after " << (level.GetGameTime() - m_struckAt >= 2.1f ? "2.1 s" : "less than 2.1 s")
                    << "; house page: '" << PanelText(level) << "', its effect "
                    << YesNo(strip.GetEffect() != 0 && strip.GetEffectTaskId() == house->GetSerialId()) << "\n";
            // The house bought and begun, as the shop and the builders will do.
            auto* building = dynamic_cast<KXObjects::CKXBuilding*>(level.GetObjectByID(HOUSE_2).get());
            building->SetVisible(true);
            building->SetBuildVolume(10);
            building->SetConstructionState(KXObjects::CKXBuilding::STATE_BUILDING);
            const Ostrel::Controls::CRect rect = strip.GetScreenRect();
            Mouse(SDL_MOUSEMOTION, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            Next();
            return;
        }
        case 3: {
            const Ostrel::Controls::CBaseControl* hint = desktop.GetTopPanel()->FindChildByID(63400);
            if (m_frames < 3) {
                return;
            }
            m_notes << "over the strip: locate hint " << (hint != nullptr && hint->HasStyle(Ostrel::Controls::StyleVisible) ? "shown" : "hidden") << "\n";
            const Ostrel::Controls::CRect rect = strip.GetScreenRect();
            Mouse(SDL_MOUSEBUTTONDOWN, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            Mouse(SDL_MOUSEBUTTONUP, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            Next();
            return;
        }
        case 4: {
            if (m_frames < 3) {
                return;
            }
            int32_t x = 0;
            int32_t y = 0;
            level.GetObjectByID(HOUSE_2)->GetCenterXY(x, y);
            const Ostrel::Geometry::CPoint target = level.GetCameraTarget().GetStoredPoint();
            m_notes << "click: camera to HOUSE_2 " << YesNo(target.x == x && target.y == y) << "\n";
            // Saved before the house is bought: the goal is still open.
            level.GetObjectByID(HOUSE_2)->SetVisible(false);
            Mouse(SDL_MOUSEMOTION, 500, 400);
            Next();
            return;
        }
        case 5: {
            const Ostrel::Controls::CBaseControl* hint = desktop.GetTopPanel()->FindChildByID(63400);
            if (m_frames < 3) {
                return;
            }
            m_notes << "mouse gone: locate hint " << (hint->HasStyle(Ostrel::Controls::StyleVisible) ? "shown" : "hidden")
                    << "\n";
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            Next();
            return;
        }
        case 6:
            if (m_frames < 3) {
                return;
            }
            PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            m_notes << "saved: task " << tasks.GetTask(0)->GetSerialId() << " '" << tasks.GetTask(0)->GetText()
                    << "'\n";
            Finish("left");
            return;
        default:
            return;
        }
    }

private:
    float m_struckAt = 0.0f;
};

// The game continued.
class CStripContinueProbe final : public CStripProbe {
public:
    CStripContinueProbe() { m_file = "continued.txt"; }

protected:
    void Play(CKXGamePart& game, CKXLevel& level, KXObjects::CKXTaskManager& tasks) override
    {
        CXMLScript& script = *level.GetScript();
        switch (m_step) {
        case 0: {
            if (m_frames < 3) {
                return;
            }
            const CTaskBase* task = tasks.GetTaskCount() > 0 ? tasks.GetTask(0).get() : nullptr;
            m_notes << "continued: " << tasks.GetTaskCount() << " task";
            if (task != nullptr) {
                m_notes << " " << task->GetSerialId() << " '" << task->GetText() << "' on page "
                        << Strip(game).GetEntryCount() << " '" << PanelText(level) << "'";
            }
            m_notes << ", the script " << (BlockFinished(script) ? "finished" : "waiting") << " for "
                    << (task != nullptr && ScriptTask(script) == task ? "it" : "something else") << "\n";
            // The house put up, as the shop and the builders will do.
            auto* building = dynamic_cast<KXObjects::CKXBuilding*>(level.GetObjectByID(HOUSE_2).get());
            building->SetVisible(true);
            building->SetConstructionState(KXObjects::CKXBuilding::STATE_BUILT);
            Next();
            return;
        }
        case 1:
            if (tasks.GetTaskCount() == 0 || tasks.GetTask(0)->GetState() != CTaskBase::STATE_FINISHING) {
                return;
            }
            m_notes << "built: the house task finishing without T\n";
            Next();
            return;
        case 2:
            // The pests that follow the house are shut down as the debug keys do it, so that their
            // tasks end at once.
            level.SendTelegramToId(nullptr, MOLE_MANAGER, 18, nullptr);
            level.SendTelegramToId(nullptr, WORM_MANAGER, 18, nullptr);
            if (!ScreenTest::DemoChapterFinished(script, "DEMO_PESTS")) {
                return;
            }
            m_notes << "the script went on to " << ScreenTest::CurrentDemoChapter(script) << "\n";
            Finish("done");
            return;
        default:
            return;
        }
    }
};

TEST(TaskStripRunTest, ThePagesFollowTheTasksAndAContinuedGameWaitsForTheSavedTask)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* file : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / file, folder / file);
    }
    const int code = ScreenTest::RunNewGameInChild<CNewGameProbe>(folder, [](CNewGameProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    ASSERT_TRUE(fs::exists(folder / "strip.txt")) << log;
    const std::string notes = OstrelTest::ReadText(folder / "strip.txt");
    const size_t at = notes.find("saved: task ");
    ASSERT_NE(at, std::string::npos) << notes << log;
    const std::string serial = notes.substr(at + 12, notes.find(' ', at + 12) - at - 12);
    EXPECT_EQ(notes,
              "page 1 of 1: 'Bring FOOD_POTATO 0/3', button 1 shown checked, button 2 hidden, new-task sound yes\n"
              "T: finishing, jingle yes\n"
              "gone after 2.1 s; house page: 'Build the second house', its effect yes\n"
              "over the strip: locate hint shown\n"
              "click: camera to HOUSE_2 yes\n"
              "mouse gone: locate hint hidden\n"
              "saved: task " +
                  serial +
                  " 'Build the second house'\n"
                  "left\n")
        << log;

    const int again = ScreenTest::RunFromMenuInChild<CStripContinueProbe>(folder, SCREEN_STATE_CONTINUE,
                                                                          [](CStripContinueProbe&) {});
    const std::string continuedLog = ScreenTest::LogOf(folder);
    EXPECT_EQ(again, 0) << continuedLog;
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << continuedLog;
    EXPECT_EQ(OstrelTest::ReadText(folder / "continued.txt"),
              "continued: 1 task " + serial +
                  " 'Build the second house' on page 1 'Build the second house', the script waiting for it\n"
                  "built: the house task finishing without T\n"
                  "the script went on to DEMO_MARKET\n"
                  "done\n")
        << continuedLog;
    EXPECT_EQ(continuedLog.find("EXCEPTION"), std::string::npos) << continuedLog;
}

} // namespace
