// The demo's potato task in the real program on the demo data set (SDL offscreen, the debug keys
// on, input as SDL events): its page shows the contract panel (caption, potato, 0/3); three
// potatoes stored make it 3/3 and it completes by itself, the potatoes staying in the storage.
// The task complete dialog, built from its layer with the finishing task and the level as an
// opener would, shows the task's time and no reward, and a click on its close button hides it.
// Two timed orders follow: one whose apples are stored at once is fulfilled after its first 3 s,
// takes the apples and pays its bonus; one for milk nobody brings runs out with the failure jingle,
// taking nothing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/TimeText.h"
#include "game/screens/TaskListCtrl.h"
#include "game/screens/TaskPanels.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/KXLevel.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/app/ClientPoint.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using KXTasks::CTaskBase;
using OstrelTest::PushMouse;

// Prefers the window of the GL context current on this thread. Without one it falls back to id 1,
// the id SDL gives the first window it creates, so the result can still be null when neither
// exists.
SDL_Window* GameWindow()
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    return window != nullptr ? window : SDL_GetWindowFromID(1);
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

using ScreenTest::HasVisibleStyle;

// The contract panel as the player reads it after its last draw: caption, first food, amount.
std::string ContractText(CKXLevel& level)
{
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> contract = level.GetTaskManager()->GetContractPanel();
    // A missing panel or child yields a text in brackets rather than a crash, so the waits keep
    // polling and the final report shows what was wrong.
    if (contract == nullptr) {
        return "(no contract panel)";
    }
    const auto* picture = dynamic_cast<const KXMenu::CProductImage*>(contract->FindChildByID(101));
    const Ostrel::Controls::CBaseControl* caption = contract->FindChildByID(107);
    const Ostrel::Controls::CBaseControl* amount = contract->FindChildByID(102);
    if (picture == nullptr || caption == nullptr || amount == nullptr) {
        return "(contract panel without its children)";
    }
    // The picture holds only a product index. The table turns it into the item's name, and an
    // index without a name reads as "?".
    const char* food = GetFoodItemTable().FindName(picture->GetProductIndex());
    // Caption, food and amount are joined by single spaces: "Bring", FOOD_POTATO and "0/3" give
    // "Bring FOOD_POTATO 0/3". A visible child 105 adds " with a time bar", so a time bar on the
    // untimed potato task would fail the comparison.
    return std::string(caption->GetText().c_str()) + " " + (food != nullptr ? food : "?") + " " +
           amount->GetText().c_str() + (HasVisibleStyle(contract->FindChildByID(105)) ? " with a time bar" : "");
}

// Finds the task by its type, the first match in the manager's list. Null is an expected answer:
// step 0 polls until the task appears, step 4 until it has gone.
Ostrel::ref_ptr<CTaskBase> PotatoTask(KXObjects::CKXTaskManager& tasks)
{
    for (const Ostrel::ref_ptr<CTaskBase>& task : tasks.GetChildren()) {
        if (dynamic_cast<KXTasks::TaskCollectFood*>(task.get()) != nullptr) {
            return task;
        }
    }
    return nullptr;
}

// A step machine driven from Update: each frame runs the case of m_step once, which either returns
// to wait for its condition or notes what it saw and calls Next. Finish is the one way out and
// sets m_step to -1. The notes are the result, compared as a whole by the test.
class CFoodTaskProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        // The program advances first, so the step below looks at the state this frame has
        // produced.
        CKXGameApplication::Update(time, step);
        // Updates may still arrive between RequestQuit and the end of the loop. They must not
        // touch the references Finish has released or write the notes again.
        if (m_step < 0) {
            return;
        }
        // One limit for the whole run. Several steps wait without a frame limit of their own, so
        // this is what ends a stuck one, and the note names the step it hung in.
        if (time > 240.0) {
            Finish("timeout in step " + std::to_string(m_step));
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || level->GetTaskManager() == nullptr) {
            return;
        }
        // Counted only while a running level has its task manager, and before Play, so the first
        // look of a step sees 1.
        ++m_frames;
        Play(*game, *level, *level->GetTaskManager());
    }

private:
    void Play(CKXGamePart& game, CKXLevel& level, KXObjects::CKXTaskManager& tasks)
    {
        KXMenu::CKXTaskListCtrl& strip = *game.GetGameDesktop()->GetTaskList();
        switch (m_step) {
        case 0: {
            m_potato = PotatoTask(tasks);
            // The page drawn at least once.
            if (m_potato == nullptr || strip.GetEntryCount() != 1 || m_frames < 3) {
                return;
            }
            m_notes << "potato page: '" << ContractText(level) << "'\n";
            // Stored directly, without villagers, and exactly the amount the contract asks for.
            // Add returns what did not fit, so 0 means the store took all three.
            const int32_t left = level.GetFoodStorage().Add(EFoodItem::FOOD_POTATO, 3);
            m_notes << "three potatoes stored, " << left << " left over\n";
            Next();
            return;
        }
        case 1: {
            // Several steps may run between two draws: the panel is read once a draw has shown the
            // stored potatoes, or late enough to tell what it shows.
            if (m_potato->GetState() != CTaskBase::STATE_FINISHING ||
                (ContractText(level) != "Bring FOOD_POTATO 3/3" && m_frames < 200)) {
                return;
            }
            m_notes << "complete by itself: '" << ContractText(level) << "'\n";
            CKXGameDesktop& desktop = *game.GetGameDesktop();
            m_dialog = dynamic_cast<KXMenu::CTaskCompleteDlg*>(
                desktop.LoadDialog("TaskCompleteDlg", &desktop, "place/GameMenus.place").get());
            if (m_dialog == nullptr) {
                Finish("no task complete dialog");
                return;
            }
            // A dialog that comes up visible is hidden first, so that step 2 sees the effect of
            // Popup and not of loading.
            if (HasVisibleStyle(m_dialog.get())) {
                m_dialog->Hide();
            }
            // Level and task are set before Popup, so the dialog already has its data when it is
            // shown.
            m_dialog->SetLevel(&level);
            m_dialog->SetTask(m_potato);
            m_dialog->Popup(0);
            Next();
            return;
        }
        case 2: {
            // The panel changes from "3/3" to the summary "3". After 200 frames the step goes on
            // with whatever the panel reads, so a wrong text lands in the report instead of a
            // timeout. The dialog's own showing has no such limit.
            if (!HasVisibleStyle(m_dialog.get()) || (ContractText(level) != "Bring FOOD_POTATO 3" && m_frames < 200)) {
                return;
            }
            const Ostrel::Controls::CBaseControl* time = m_dialog->FindChildByID(KXMenu::CTaskCompleteDlg::kTimeId);
            const Ostrel::Controls::CBaseControl* reward = m_dialog->FindChildByID(KXMenu::CTaskCompleteDlg::kRewardId);
            // The cast drops the fraction: 12.9 s is compared as 12. Reading the task's time here,
            // not a fixed text, keeps the check independent of how long the run took.
            const auto seconds = static_cast<int32_t>(m_potato->GetActiveTime());
            m_notes << "dialog: shown " << YesNo(HasVisibleStyle(m_dialog.get())) << ", time matches the task "
                    << YesNo(time != nullptr && time->GetText() == FormatTimeHMS(seconds)) << ", reward '"
                    << (reward != nullptr ? reward->GetText().c_str() : "?") << "' "
                    << (HasVisibleStyle(reward) ? "shown" : "hidden") << ", summary '" << ContractText(level) << "'\n";
            const Ostrel::Controls::CRect rect =
                m_dialog->FindChildByID(KXMenu::CTaskCompleteDlg::kCloseId)->GetScreenRect();
            // The pointer is moved onto the button's middle before press and release. The events
            // are only queued here, so the result is awaited in the next step.
            Mouse(SDL_MOUSEMOTION, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            Mouse(SDL_MOUSEBUTTONDOWN, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            Mouse(SDL_MOUSEBUTTONUP, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            Next();
            return;
        }
        case 3:
            if (HasVisibleStyle(m_dialog.get())) {
                return;
            }
            m_notes << "clicked close: hidden, task let go " << YesNo(m_dialog->GetTask() == nullptr) << "\n";
            Next();
            return;
        case 4:
            // The manager must drop the finished task by itself. m_potato still refers to it, so
            // the list is searched, not the reference.
            if (PotatoTask(tasks) != nullptr) {
                return;
            }
            m_notes << "task gone, potatoes in the storage: " << level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO)
                    << "\n";
            m_dialog->Destroy();
            m_dialog = nullptr;
            m_potato = nullptr;
            // A timed order whose apples are stored at once, and one for milk nobody brings.
            m_order = new KXTasks::FoodContractTask(&level, 30, 0, true, 30.0f, 60.0f);
            m_order->AddItem(Ostrel::ref_ptr<KXTasks::CSubTaskFoodItem>(
                new KXTasks::CSubTaskFoodItem(&level, EFoodItem::FOOD_APPLE, 2)));
            m_late = new KXTasks::FoodContractTask(&level, 40, 0, true, 4.0f, 60.0f);
            m_late->AddItem(Ostrel::ref_ptr<KXTasks::CSubTaskFoodItem>(
                new KXTasks::CSubTaskFoodItem(&level, EFoodItem::FOOD_MILK, 5)));
            // One milk of the five wanted: too little to fulfil the order, yet enough to show
            // later that running out took nothing.
            level.GetFoodStorage().Add(EFoodItem::FOOD_MILK, 1);
            tasks.AddTask(m_order);
            tasks.AddTask(m_late);
            // Read before the apples go in, so the order's payment falls after this mark.
            m_money = level.GetMoney();
            level.GetFoodStorage().Add(EFoodItem::FOOD_APPLE, 2);
            Next();
            return;
        case 5:
            // Goes on as soon as either order leaves the active state. If both have left by the
            // same frame, the note names the first order.
            if (m_order->GetState() == CTaskBase::STATE_ACTIVE && m_late->GetState() == CTaskBase::STATE_ACTIVE) {
                return;
            }
            // The order is fulfilled no sooner than 3 s, the late one runs out at 4 s.
            m_notes << "first to end: " << (m_order->GetState() != CTaskBase::STATE_ACTIVE ? "the order" : "the late one")
                    << " after " << (m_order->GetActiveTime() >= 3.0f ? "3 s or more" : "less than 3 s") << "\n";
            Next();
            return;
        case 6:
            if (m_late->GetState() != CTaskBase::STATE_REMOVED) {
                return;
            }
            // The jingle is asked about in the frame the removal is first seen, as a later look
            // could find it already over.
            m_notes << "late order ran out: failure jingle "
                    << YesNo(level.GetData()->IsSoundPlaying(KXData::JING_TASK_CONTRACT_FAILED)) << ", milk left "
                    << level.GetFoodStorage().CountOf(EFoodItem::FOOD_MILK) << "\n";
            Next();
            return;
        case 7: {
            // Compared by identity. The references held here keep both tasks alive, so no other
            // task can take their addresses meanwhile.
            const bool listed = std::any_of(tasks.GetChildren().begin(), tasks.GetChildren().end(),
                                            [&](const Ostrel::ref_ptr<CTaskBase>& task) {
                                                return task == m_order || task == m_late;
                                            });
            if (listed) {
                return;
            }
            // Two apples went in and two were due, so 0 left shows the order took them. The money
            // needs to have grown by at least 30, so other income in the meantime does no harm.
            m_notes << "both gone; apples left " << level.GetFoodStorage().CountOf(EFoodItem::FOOD_APPLE)
                    << ", the bonus paid " << YesNo(level.GetMoney() - m_money >= 30) << "\n";
            m_order = nullptr;
            m_late = nullptr;
            Finish("left");
            return;
        }
        default:
            return;
        }
    }

    // Takes game coordinates, as GetScreenRect gives them, and converts them to the window
    // coordinates that the pushed events carry.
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
        // Each step's frame limits count from its own start.
        m_frames = 0;
    }
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        // Written to the current folder, where the test looks for food.txt. Success and timeout
        // both pass through here, so a missing file means the probe never got to its end.
        OstrelTest::WriteBytes(fs::current_path() / "food.txt", OstrelTest::Bytes(m_notes.str()));
        m_step = -1;
        // The references are dropped before quitting, so that the probe does not keep the game's
        // objects alive through the shutdown.
        m_dialog = nullptr;
        m_potato = nullptr;
        m_order = nullptr;
        m_late = nullptr;
        RequestQuit();
    }

    std::ostringstream m_notes;
    int m_step = 0;
    int m_frames = 0;
    Ostrel::ref_ptr<CTaskBase> m_potato;
    Ostrel::ref_ptr<KXMenu::CTaskCompleteDlg> m_dialog;
    Ostrel::ref_ptr<KXTasks::FoodContractTask> m_order;
    Ostrel::ref_ptr<KXTasks::FoodContractTask> m_late;
    int32_t m_money = 0;
};

// Runs the probe in a child process on a scratch folder and compares its notes. A timeout quits in
// the ordinary way too, so the text, whose last line must be "left", tells it from a full run.
TEST(FoodTaskRunTest, ThePotatoContractCompletesByItselfAndTheCompleteDialogClosesOnAClick)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* file : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / file, folder / file);
    }
    const int code = ScreenTest::RunNewGameInChild<CFoodTaskProbe>(folder, [](CFoodTaskProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    // Stops here when the file is missing, since the next check reads it.
    ASSERT_TRUE(fs::exists(folder / "food.txt")) << log;
    EXPECT_EQ(OstrelTest::ReadText(folder / "food.txt"),
              "potato page: 'Bring FOOD_POTATO 0/3'\n"
              "three potatoes stored, 0 left over\n"
              "complete by itself: 'Bring FOOD_POTATO 3/3'\n"
              "dialog: shown yes, time matches the task yes, reward '$0' hidden, summary 'Bring FOOD_POTATO 3'\n"
              "clicked close: hidden, task let go yes\n"
              "task gone, potatoes in the storage: 3\n"
              "first to end: the order after 3 s or more\n"
              "late order ran out: failure jingle yes, milk left 1\n"
              "both gone; apples left 0, the bonus paid yes\n"
              "left\n")
        << log;
}

} // namespace
