// The demo script's goals in the real program on the demo data set with the debug keys on: a new
// game lists the potato task with its text; the debug key T completes it and strikes it through for
// 2.1 s of game time, then it leaves the list and the block goes on to the house task, which T
// completes in turn; the block ends with every top-level command. The talks and the new-item
// dialog the script opens are noted and closed as a player closes them. A save taken
// while the potato task was open loads back without error and puts the block back at the potato
// goal with its task.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/menu/MenuState.h"
#include "game/screens/NewShopItemDlg.h"
#include "game/screens/PersonTalkDlg.h"
#include "game/world/level/GameEnums.h"
#include "game/world/shop/KXShop.h"
#include "game/app/KXGameApplication.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/app/DemoChapters.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushKey;

std::string Describe(const KXTasks::CTaskBase& task)
{
    std::string kind = "other";
    if (dynamic_cast<const KXTasks::TaskCollectFood*>(&task) != nullptr) {
        kind = "collect";
    } else if (const auto* build = dynamic_cast<const KXTasks::CKXBuildTask*>(&task)) {
        kind = "build " + std::to_string(build->GetBuilding() != nullptr ? build->GetBuilding()->GetId() : 0);
    }
    return kind + " '" + task.GetText() + "' / '" + task.GetDescription() + "'";
}

std::string TaskList(const KXObjects::CKXTaskManager& tasks)
{
    std::string list = std::to_string(tasks.GetTaskCount()) + " tasks";
    for (int32_t i = 0; i < tasks.GetTaskCount(); ++i) {
        list += (i == 0 ? ": " : ", ") + Describe(*tasks.GetTask(i));
    }
    return list;
}

bool BlockFinished(const CXMLScript& script)
{
    const KXXMLScript::CBaseCmd* block = script.GetChild(0);
    return block != nullptr && block->IsStarted() && block->IsFinished();
}

bool CurrentHoldsTask(const CXMLScript& script)
{
    const KXXMLScript::CBaseCmd* current = ScreenTest::CurrentDemoCommand(script);
    return current != nullptr && current->GetTask() != nullptr;
}

using ScreenTest::GameScreenUnderDialogs;

// Plays the demo script's goals step by step and writes its notes to "tasks.txt".
class CTaskProbe final : public CKXGameApplication {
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
        CKXGamePart* game = GameScreenUnderDialogs(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || level->GetTaskManager() == nullptr || level->GetScript() == nullptr) {
            return;
        }
        KXObjects::CKXTaskManager& tasks = *level->GetTaskManager();
        CXMLScript& script = *level->GetScript();
        CloseScriptDialogs(*game, script);
        if (m_pressedFrames >= 0) {
            // T is held for a few frames, then let go; the step goes on once the task is finishing.
            if (++m_pressedFrames == 3) {
                PushKey(SDL_KEYUP, SDL_SCANCODE_T);
            }
            if (tasks.GetTaskCount() > 0 && tasks.GetTask(0)->GetState() == KXTasks::CTaskBase::STATE_FINISHING) {
                if (m_pressedFrames < 3) {
                    PushKey(SDL_KEYUP, SDL_SCANCODE_T);
                }
                m_pressedFrames = -1;
                // The key acted inside this frame's level update, which may already have counted
                // some of the finishing time.
                m_completedAt = level->GetGameTime() - tasks.GetTask(0)->GetFinishTime();
                ++m_step;
            }
            return;
        }
        switch (m_step) {
        case 0:
            if (tasks.GetTaskCount() == 0) {
                return;
            }
            m_notes << "open: " << TaskList(tasks) << ", in " << ScreenTest::CurrentDemoChapter(script) << "\n";
            m_notes << "saved " << (level->BuildSaveImage(m_save) ? "yes" : "no") << "\n";
            PressT();
            return;
        case 1:
            // Finishing: listed until 2.1 s have passed, then gone; the new house is offered and the
            // next goal given.
            if (tasks.GetTaskCount() == 0 || tasks.GetTask(0)->GetState() == KXTasks::CTaskBase::STATE_FINISHING) {
                return;
            }
            m_notes << "after " << (level->GetGameTime() - m_completedAt >= 2.1f ? "2.1 s" : "less than 2.1 s")
                    << ": " << TaskList(tasks) << ", block " << (BlockFinished(script) ? "finished" : "open") << "\n";
            if (tasks.GetTaskCount() == 0) {
                Finish("no second task");
                return;
            }
            PressT();
            return;
        case 2:
            // The pests that follow the house are shut down as the debug keys do it, so that their
            // tasks end at once; the chapters after them go on.
            level->SendTelegramToId(nullptr, MOLE_MANAGER, 18, nullptr);
            level->SendTelegramToId(nullptr, WORM_MANAGER, 18, nullptr);
            if (!ScreenTest::DemoChapterFinished(script, "DEMO_PESTS")) {
                return;
            }
            m_notes << "after the house and the pests: " << (BlockFinished(script) ? "block finished" : "block open")
                    << " in " << ScreenTest::CurrentDemoChapter(script) << ", mark "
                    << (script.HasVariable("DEMO_INTRO_DONE") ? "set" : "absent") << "\n";
            m_notes << "loaded " << (level->LoadSaveImage(m_save.data(), m_save.size()) ? "yes" : "no") << "\n";
            m_notes << "reloaded: block " << (BlockFinished(script) ? "finished" : "open") << " in "
                    << ScreenTest::CurrentDemoChapter(script) << ", its goal holding "
                    << (CurrentHoldsTask(script) ? "a task" : "no task") << "\n";
            Finish("done");
            return;
        default:
            return;
        }
    }

private:
    // Notes each talk the script opens and closes it as a player does: OK shows the rest of the
    // text while it still types, and closes the dialog once it is all there. A hint is closed by its
    // button. The new-item dialog is noted and hidden, which closes it as a click on it does.
    void CloseScriptDialogs(CKXGamePart& game, CXMLScript& script)
    {
        KXXMLScript::IScriptDesktop* desktop = script.GetDesktop();
        CKXGameDesktop& gameDesktop = *game.GetGameDesktop();
        if (desktop == nullptr) {
            return;
        }
        auto* talk = dynamic_cast<KXMenu::CPersonTalkDlg*>(gameDesktop.GetPersonTalkDlg().get());
        if (!desktop->HasMenuState(SHOW_PERSON_TALK_DLG)) {
            m_talkNoted = false;
        } else if (talk != nullptr && talk->HasStyle(Ostrel::Controls::StyleVisible)) {
            if (!m_talkNoted) {
                m_talkNoted = true;
                m_notes << "talk " << GetPersonTable().FindName(talk->GetPerson()) << " '"
                        << talk->GetTextLabel()->GetText().c_str() << "'\n";
            }
            talk->GetOkButton()->Click();
        }
        // The hint closes by its button once its dialog has appeared.
        if (desktop->HasMenuState(SHOW_HINT_DLG)) {
            if (auto* hint = gameDesktop.GetChild<KXMenu::CHintMenuDlg>(CKXGameDesktop::ID_HINT);
                !hint->HasLiveShowCurve()) {
                hint->GetCloseButton()->Click();
            }
        }
        if (desktop->HasMenuState(SHOW_NEW_SHOP_ITEM_DLG)) {
            const auto* offer =
                gameDesktop.GetChild<KXMenu::CNewShopItemDlg>(CKXGameDesktop::ID_NEW_SHOP_ITEM);
            const CShopBaseItem* item = game.GetLevel()->GetShop()->GetItem(offer->GetItem());
            m_notes << "new shop item " << GetShopItemTable().FindName(offer->GetItem()) << ", visible "
                    << (item != nullptr && item->enabled ? "yes" : "no") << "\n";
            gameDesktop.HideDialogById(SHOW_NEW_SHOP_ITEM_DLG);
        }
    }
    void PressT()
    {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_T);
        m_pressedFrames = 0;
    }
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        OstrelTest::WriteBytes(fs::current_path() / "tasks.txt", OstrelTest::Bytes(m_notes.str()));
        m_step = -1;
        RequestQuit();
    }

    std::ostringstream m_notes;
    std::vector<uint8_t> m_save;
    float m_completedAt = 0.0f;
    int m_step = 0;
    int m_pressedFrames = -1;
    bool m_talkNoted = false;
};

TEST(LevelScriptTasksRunTest, TheDemoGoalsAreListedCompletedInTurnAndASaveWithAnOpenTaskLoads)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* file : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / file, folder / file);
    }
    const int code = ScreenTest::RunNewGameInChild<CTaskProbe>(folder, [](CTaskProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    ASSERT_TRUE(fs::exists(folder / "tasks.txt")) << log;
    // The potato task shows its text as its heading (the second text); the block has no text of its
    // own to lend. Object 133 is HOUSE_2.
    EXPECT_EQ(OstrelTest::ReadText(folder / "tasks.txt"),
              "talk PERS_MIRA 'Welcome to Brindlemoor! Gather some potatoes for the village.'\n"
              "open: 1 tasks: collect '' / 'Gather three potatoes', in DEMO_GARDEN\n"
              "saved yes\n"
              "new shop item SHOP_HOUSE_2, visible yes\n"
              "after 2.1 s: 1 tasks: build 133 'Build the second house' / '', block open\n"
              "talk PERS_MIRA 'The second house stands. Well done!'\n"
              "after the house and the pests: block open in DEMO_MARKET, mark set\n"
              "loaded yes\n"
              "reloaded: block open in DEMO_GARDEN, its goal holding a task\n"
              "done\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    EXPECT_EQ(log.find("Serialize: Load Game Exception"), std::string::npos) << log;
}

} // namespace
