// The food and money goals of a script of the test's own in the real program on the demo data (SDL
// offscreen, the debug keys on, a scripted clock, input as SDL mouse and key events): a sell task
// of 10 grapes, an earning market task of 20, a money goal, a timed contract for 2 apples and a
// cooking task for 2 juices. The market dialog opens on its recommended page with the juice the
// cooking task asks for; 10 grapes picked and sold through its OK button reach the tasks as the
// market's telegram 67: the sell task raises event 88, the market task's line goes from what is
// missing to the whole goal, and the money goal latches. A juice cooked in the dialog counts for
// the cooking task (telegram 54). Ctrl+S with the contract and the cooking under way; Continue
// brings back the tasks' lines, counts, times and serial ids; an apple more fulfils the contract,
// which takes the apples and pays its bonus with the money sign.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuState.h"
#include "game/screens/MarketControls.h"
#include "game/screens/MarketDlg.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXMenu::CMarketDlg;
using KXTasks::CTaskBase;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using OstrelTest::PushMouse;

// The numbers are tied to the steps and texts below. Ten grapes and $20 are within reach of one
// sale, the contract's bonus of 30 is looked for as a money sign, and two juices are asked for so
// that cooking one leaves the task open for the save.
constexpr const char* kFoodGoalsScript =
    "<level><script><block offset=\"1\">"
    "<building object=\"FOOD_STORAGE\" progress=\"1.0\"/>"
    "<building object=\"MARKET\" progress=\"1.0\"/>"
    "<sell_task item=\"FOOD_GRAPE\" count=\"10\" wait_for_apply=\"false\"/>"
    "<market_task earn_money=\"20\" wait_for_apply=\"false\"/>"
    "<money earn=\"100000\" wait_for_apply=\"false\"/>"
    "<contract time=\"300\" bonus=\"30\" wait_for_apply=\"false\"><food item=\"FOOD_APPLE\" count=\"2\"/></contract>"
    "<cook wait_for_apply=\"false\"><food item=\"RC_FRESH_JUICE\" count=\"2\"/></cook>"
    "</block></script></level>";

// Passes a control through if it is shown and gives null otherwise. Null in gives null out, so
// results of GetChildByID() and of casts can go straight in.
CBaseControl* Visible(CBaseControl* control)
{
    return control != nullptr && control->HasStyle(Ostrel::Controls::StyleVisible) ? control : nullptr;
}

// Gives the first task in the list that is a T or derived from it, or null if there is none or no
// task manager yet. The returned reference keeps the task alive even after it leaves the list,
// which the continued probe relies on.
template <typename T>
Ostrel::ref_ptr<T> FindTask(CKXLevel& level)
{
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager();
    for (int32_t index = 0; tasks != nullptr && index < tasks->GetTaskCount(); ++index) {
        if (auto* task = dynamic_cast<T*>(tasks->GetTask(index).get())) {
            return Ostrel::ref_ptr<T>(task);
        }
    }
    return nullptr;
}

// What a save keeps of the contract and the cooking: their serial ids, states and lines; their
// times apart, as the continued game runs a little before it is first looked at.
struct SUnderWay {
    std::string text;
    // Stays at -1 if the task is not found, which the test's lower limit of 1 then catches.
    float contractTime = -1.0f;
    float cookTime = -1.0f;
};

// Builds the summary as text so that the saved and the continued state can be compared as strings.
// A missing task writes no line. The active times go into fields of their own, since they move on
// between the two looks.
SUnderWay UnderWay(CKXLevel& level)
{
    SUnderWay seen;
    std::ostringstream text;
    const auto lines = [&](const KXTasks::TaskCollectFoodBase& task) {
        for (const Ostrel::ref_ptr<KXTasks::CSubTaskFoodItem>& line : task.GetItems()) {
            text << " line " << line->GetSerialId() << ": food " << line->GetFood() << " count " << line->GetCount()
                 << " events " << line->GetEventCount() << " counting events " << line->IsCountingEvents();
        }
    };
    if (const auto contract = FindTask<KXTasks::FoodContractTask>(level)) {
        // The limit is the contract's fixed time and belongs in the compared text; the running
        // time is GetActiveTime() below.
        text << "contract " << contract->GetSerialId() << " state " << contract->GetState() << " bonus "
             << contract->GetBonus() << " limit " << contract->GetTime();
        lines(*contract);
        text << "\n";
        seen.contractTime = contract->GetActiveTime();
    }
    if (const auto cook = FindTask<KXTasks::TaskCookFood>(level)) {
        text << "cook " << cook->GetSerialId() << " state " << cook->GetState();
        lines(*cook);
        text << "\n";
        seen.cookTime = cook->GetActiveTime();
    }
    seen.text = text.str();
    return seen;
}

void WriteUnderWay(const fs::path& file, const SUnderWay& seen)
{
    std::ostringstream text;
    // The two times stand alone on the last line and a newline ends the text. TimesOf() and
    // WithoutTimes() split the file by that layout, so the three have to change together.
    text << seen.text << seen.contractTime << " " << seen.cookTime << "\n";
    OstrelTest::WriteBytes(file, OstrelTest::Bytes(text.str()));
}

// The step machine both runs share: each step is asked once a frame until it says it is done.
class CGoalsProbeBase : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    using CStep = std::function<bool(CKXLevel&, CMarketDlg&, CKXGameDesktop&)>;

    // Lets the game update first, then asks the current step. At most one step runs per update, so
    // input pushed by one step is separated from that of the next by at least a frame.
    void Update(double time, double step) override
    {
        ScreenTest::CFixedStepClock<CKXGameApplication>::Update(time, step);
        if (m_done || IsQuitRequested()) {
            return;
        }
        // A step that never comes true ends here, and its number in the notes tells which one.
        // Steps are numbered from 0, with ClickOn() adding two.
        if (time > 200.0) {
            Finish("timed out at step " + std::to_string(m_step));
            return;
        }
        // RunningGameScreen() is used to find the game for the first step. Later steps take the
        // part straight from its slot; an empty slot or another kind of part gives null and is
        // waited out.
        CKXGamePart* game = m_step == 0 ? ScreenTest::RunningGameScreen(*this)
                                        : dynamic_cast<CKXGamePart*>(GetEngine()->GetPart(PART_SLOT_GAME));
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // Nothing is asked while there is no level, before game time has begun or during a fade.
        // The time limit above keeps running meanwhile.
        if (level == nullptr || level->GetGameTime() <= 0.0f || GetEngine()->IsFadeActive()) {
            return;
        }
        CKXGameDesktop* desktop = game->GetGameDesktop().get();
        auto* dialog = dynamic_cast<CMarketDlg*>(desktop->GetMarketDlg().get());
        if (dialog == nullptr) {
            Finish("no market dialog");
            return;
        }
        // A step returning false is asked again on the next update. When one is done the frame
        // counter goes back to 0, so the next can count its own frames from 1. Past the last step
        // nothing more is asked.
        if (m_step < m_steps.size() && m_steps[m_step](*level, *dialog, *desktop)) {
            ++m_step;
            m_wait = 0;
        }
    }

protected:
    void Step(CStep step) { m_steps.push_back(std::move(step)); }
    // Move, press and release on frames of their own.
    void ClickOn(std::function<CBaseControl*(CMarketDlg&, CKXGameDesktop&)> target)
    {
        // The target is held by value and looked up when the step runs, long after the constructor
        // that queued it has returned. Looking it up anew each time lets the step wait for a
        // control that is not shown yet.
        Step([this, target](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop& desktop) {
            CBaseControl* control = Visible(target(dialog, desktop));
            if (control == nullptr) {
                return false;
            }
            const CRect rect = control->GetScreenRect();
            // The centre is kept in the members because the press and the release are pushed by
            // the step that follows.
            m_x = (rect.left + rect.right) / 2;
            m_y = (rect.top + rect.bottom) / 2;
            PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            // m_wait starts at 0 here. The first frame lets the move arrive, the second presses,
            // the third releases, the fourth is idle and the fifth ends the step, so the control
            // has time to react before the next one looks.
            if (++m_wait == 2) {
                PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            } else if (m_wait == 3) {
                PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            }
            return m_wait >= 5;
        });
    }
    void OpenMarket()
    {
        ClickOn([](CMarketDlg&, CKXGameDesktop& desktop) { return desktop.GetDownPanel()->GetChildByID(3024); });
        // The click alone proves nothing; the step waits until the dialog is really shown.
        Step([](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) { return Visible(&dialog) != nullptr; });
    }
    // The juice's cook button through the mouse: over its panel, then the button once shown.
    void CookJuice()
    {
        Step([this](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) {
            // Found once and kept for the two steps below, which use it without a null check
            // because this step does not end until there is a panel.
            m_panel = JuicePanel(dialog);
            if (m_panel == nullptr) {
                return false;
            }
            const CRect rect = m_panel->GetScreenRect();
            // A point just inside the panel's corner is enough to put the mouse over it, which
            // brings up the cook button the next step waits for.
            PushMouse(SDL_MOUSEMOTION, rect.left + 10, rect.top + 10);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            return Visible(m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_COOK)) != nullptr;
        });
        ClickOn([this](CMarketDlg&, CKXGameDesktop&) { return m_panel->GetChildByID(KXMenu::CMarketReceiptPanel::ID_COOK); });
        // Waits until nothing is flying in the dialog and its zoom is back at 0, so that the steps
        // after this one do not click into a running animation.
        Step([](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) {
            return dialog.GetFlights().empty() && dialog.GetZoomState() == 0;
        });
    }
    void CloseMarket()
    {
        ClickOn([](CMarketDlg& dialog, CKXGameDesktop&) { return dialog.GetChildByID(CMarketDlg::ID_CLOSE); });
        // Both conditions are needed: the dialog out of sight, and its menu state taken off the
        // desktop.
        Step([](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop& desktop) {
            return Visible(&dialog) == nullptr && !desktop.HasMenuState(SHOW_MARKET_DLG);
        });
    }
    // Finds the shown panel that offers the juice. The cast may give null for an id without such a
    // panel, which Visible() turns down before the receipt is read.
    static KXMenu::CMarketReceiptPanel* JuicePanel(CMarketDlg& dialog)
    {
        for (int32_t i = 0; i < CMarketDlg::PANEL_COUNT; ++i) {
            auto* panel = dynamic_cast<KXMenu::CMarketReceiptPanel*>(dialog.GetChildByID(CMarketDlg::ID_FIRST_PANEL + i));
            if (Visible(panel) != nullptr && panel->GetReceipt() != nullptr &&
                panel->GetReceipt()->id == EFoodItem::RC_FRESH_JUICE) {
                return panel;
            }
        }
        return nullptr;
    }
    // Ends the run from any step, well or badly: the reason becomes the last line of the notes,
    // the file is written and the program is asked to quit. The notes go to the current folder,
    // which is where the test looks for them.
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        OstrelTest::WriteBytes(fs::current_path() / NotesFile(), OstrelTest::Bytes(m_notes.str()));
        // Keeps Update() from asking the current step again, so a step may call this and still
        // return false.
        m_done = true;
        m_panel = nullptr;
        RequestQuit();
    }
    virtual const char* NotesFile() const = 0;

    std::vector<CStep> m_steps;
    size_t m_step = 0;
    std::ostringstream m_notes;
    KXMenu::CMarketReceiptPanel* m_panel = nullptr;
    // Frames counted by the current step. Shared by all the steps, which works because Update()
    // clears it whenever one is done.
    int m_wait = 0;
    // The last mouse point, shared by the steps that move, press and release.
    int m_x = 0;
    int m_y = 0;
    bool m_done = false;
};

// The constructor just queues the steps; they run later, frame by frame, in the order written. The
// order matters: the sale needs the goods brought first, and the save needs the contract and the
// cooking still open.
class CGoalsProbe final : public CGoalsProbeBase {
public:
    CGoalsProbe()
    {
        // The script's five tasks, then the goods the test brings: 12 grapes, 10 oranges and one
        // apple of the two the contract asks for; the money just short of the money goal.
        Step([this](CKXLevel& level, CMarketDlg&, CKXGameDesktop&) {
            const auto earn = FindTask<KXTasks::CTaskEarnMoney>(level);
            const auto market = FindTask<KXTasks::CMarketTask>(level);
            // The counter comes last in the condition, so it goes up just in frames where all five
            // tasks are found. The step goes on at the third such frame.
            if (FindTask<KXTasks::CSellFoodTask>(level) == nullptr || market == nullptr || earn == nullptr ||
                FindTask<KXTasks::FoodContractTask>(level) == nullptr || FindTask<KXTasks::TaskCookFood>(level) == nullptr ||
                ++m_wait < 3) {
                return false;
            }
            // Twelve grapes for a goal of ten, since a held press may pick more than ten before it
            // is let go.
            level.GetFoodStorage().Add(EFoodItem::FOOD_GRAPE, 12);
            level.GetFoodStorage().Add(EFoodItem::FOOD_ORANGE, 10);
            level.GetFoodStorage().Add(EFoodItem::FOOD_APPLE, 1);
            // Five short of the goal: the sale must push the money over it, and the goal must not
            // be reached before. The displayed amount is set along with the real one.
            level.SetMoney(earn->GetGoal() - 5);
            level.SetDisplayedMoney(static_cast<float>(earn->GetGoal() - 5));
            m_notes << "market line: '" << market->GetPanelText() << "'\n";
            m_notes << "money goal reached: " << earn->IsComplete() << "\n";
            return true;
        });
        OpenMarket();
        Step([this](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) {
            const std::vector<Ostrel::ref_ptr<EFoodItem::CReceipt>>& recommended = dialog.GetRecommended();
            m_notes << "recommended page " << dialog.GetCurrentPage() << ", first the juice "
                    << (!recommended.empty() && recommended.front()->id == EFoodItem::RC_FRESH_JUICE) << "\n";
            return true;
        });
        // A held press on the grapes until ten are picked.
        Step([this](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) {
            CBaseControl* cell = GrapeCell(dialog);
            if (cell == nullptr) {
                // Ends the run instead of waiting for the time limit, since the missing cell would
                // not be explained by a timeout message.
                Finish("no grape cell");
                return false;
            }
            const CRect rect = cell->GetScreenRect();
            m_x = rect.left + 8;
            m_y = rect.top + 8;
            PushMouse(SDL_MOUSEMOTION, m_x, m_y);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            // Pressed and not released: the cell goes on picking while the button is held, and the
            // next step lets go.
            PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg& dialog, CKXGameDesktop&) {
            // Asked once a frame, so the release comes in the first frame that sees ten or more.
            // An entry that is not there yet is waited for.
            const CMarketDlg::CGoodsEntry* grapes = dialog.FindGoodsEntry(EFoodItem::FOOD_GRAPE);
            if (grapes == nullptr || grapes->selected < 10) {
                return false;
            }
            PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            return true;
        });
        Step([this](CKXLevel& level, CMarketDlg& dialog, CKXGameDesktop&) {
            // Read again after the release. The entry exists, as the step before could not have
            // ended without it. The exact number depends on the frame of the release, so the note
            // says 10 or more rather than giving it.
            m_picked = dialog.FindGoodsEntry(EFoodItem::FOOD_GRAPE)->selected;
            m_notes << "picked " << (m_picked >= 10 ? "10 or more" : "too few") << " grapes, event 88 before "
                    << int{level.GetEventFlag(ELevelEvent::_10_BERRYS_SELLED)} << "\n";
            return true;
        });
        ClickOn([](CMarketDlg& dialog, CKXGameDesktop&) { return dialog.GetChildByID(CMarketDlg::ID_OK); });
        // The sale's telegrams reach the tasks in a later frame.
        Step([this](CKXLevel& level, CMarketDlg&, CKXGameDesktop&) {
            const auto sell = FindTask<KXTasks::CSellFoodTask>(level);
            const auto market = FindTask<KXTasks::CMarketTask>(level);
            const auto earn = FindTask<KXTasks::CTaskEarnMoney>(level);
            // All three goals must be seen complete in the same frame, while they are still in the
            // list. One that is gone counts as not ready, not as done.
            if (sell == nullptr || market == nullptr || earn == nullptr || !sell->IsComplete() || !market->IsComplete() ||
                !earn->IsComplete()) {
                return false;
            }
            // More than ten grapes may have been sold, so a count below zero is shown as 0. The
            // expected text then holds for any number picked.
            m_notes << "sold: sell task left " << std::max(sell->GetLeft(), 0) << ", market earnings left "
                    << market->GetEarnLeft() << ", event 88 "
                    << int{level.GetEventFlag(ELevelEvent::_10_BERRYS_SELLED)} << ", market line '"
                    << market->GetPanelText() << "', money goal reached\n";
            return true;
        });
        // The completed goals leave the list by themselves.
        Step([](CKXLevel& level, CMarketDlg&, CKXGameDesktop&) {
            // Waits until all three are gone; the time limit catches a goal that stays behind.
            return FindTask<KXTasks::CSellFoodTask>(level) == nullptr && FindTask<KXTasks::CMarketTask>(level) == nullptr &&
                   FindTask<KXTasks::CTaskEarnMoney>(level) == nullptr;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            m_notes << "the sell, market and money goals left the list\n";
            return true;
        });
        // One juice of the two cooked.
        OpenMarket();
        CookJuice();
        // The game, and with it the telegrams, waits while the dialog is open.
        CloseMarket();
        Step([this](CKXLevel& level, CMarketDlg&, CKXGameDesktop&) {
            const auto cook = FindTask<KXTasks::TaskCookFood>(level);
            Ostrel::ref_ptr<KXTasks::CSubTaskFoodItem> line;
            if (cook != nullptr) {
                // The cooking task has one food line in the script, so index 0 is the juice.
                line = cook->GetTaskAs<KXTasks::CSubTaskFoodItem>(0);
            }
            if (line == nullptr || line->GetEventCount() < 1) {
                return false;
            }
            m_notes << "one juice cooked: the cooking line counts " << line->GetEventCount() << " of "
                    << line->GetCount() << "\n";
            return true;
        });
        // Ctrl+S with the contract and the cooking under way.
        Step([this](CKXLevel& level, CMarketDlg&, CKXGameDesktop&) {
            ++m_wait;
            if (m_wait == 3) {
                // The summary is taken right before the keys are pushed, so the saved times cannot
                // be earlier than the ones noted. It is written to its file in the next step.
                m_saved = UnderWay(level);
                // Ctrl goes down before S and comes up after it, so that S is seen with Ctrl held.
                // The release is pushed a frame later.
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
                OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            } else if (m_wait == 4) {
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
                OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            }
            // Four more frames after the release leave the game time to write the save before the
            // run ends.
            return m_wait >= 8;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            WriteUnderWay(fs::current_path() / "saved.txt", m_saved);
            Finish("saved");
            return true;
        });
    }

private:
    const char* NotesFile() const override { return "goals.txt"; }
    static CBaseControl* GrapeCell(CMarketDlg& dialog)
    {
        // Cell i shows entry i of the goods. An entry past the last cell has no control on the
        // page, so the search stops there and gives null.
        const std::vector<CMarketDlg::CGoodsEntry>& goods = dialog.GetGoods();
        for (size_t i = 0; i < goods.size() && i < CMarketDlg::CELL_COUNT; ++i) {
            if (goods[i].product == EFoodItem::FOOD_GRAPE) {
                return dialog.GetChildByID(CMarketDlg::ID_FIRST_CELL + static_cast<int32_t>(i));
            }
        }
        return nullptr;
    }

    int32_t m_picked = 0;
    // Held from the frame of the save until the last step writes it out.
    SUnderWay m_saved;
};

// The continued game: what the contract and the cooking kept; then the apple the contract lacks.
class CContinuedGoalsProbe final : public CGoalsProbeBase {
public:
    CContinuedGoalsProbe()
    {
        Step([this](CKXLevel& level, CMarketDlg&, CKXGameDesktop&) {
            // Written before anything is changed, so the file shows what the save brought back and
            // not the effect of the added apple.
            WriteUnderWay(fs::current_path() / "continued.txt", UnderWay(level));
            const auto contract = FindTask<KXTasks::FoodContractTask>(level);
            if (contract == nullptr) {
                Finish("no contract");
                return false;
            }
            // The reference keeps the contract readable for the steps below, after the task list
            // has let go of it.
            m_contract = contract;
            // Money and apples are noted before the apple is added. The save holds one apple, so
            // the last step prints 1 + 1 = 2 as the count before the contract took them.
            m_money = level.GetMoney();
            m_apples = level.GetFoodStorage().CountOf(EFoodItem::FOOD_APPLE);
            level.GetFoodStorage().Add(EFoodItem::FOOD_APPLE, 1);
            return true;
        });
        Step([this](CKXLevel&, CMarketDlg&, CKXGameDesktop&) {
            // Any state other than active ends the wait; the note carries the number, and the test
            // compares it with the finishing state.
            if (m_contract->GetState() == CTaskBase::STATE_ACTIVE) {
                return false;
            }
            m_notes << "contract fulfilled: state " << m_contract->GetState() << "\n";
            return true;
        });
        // It pays as it leaves the list.
        Step([this](CKXLevel& level, CMarketDlg&, CKXGameDesktop&) {
            if (FindTask<KXTasks::FoodContractTask>(level) != nullptr) {
                return false;
            }
            bool sign = false;
            for (const CShowItemBase& item : level.GetSignList(CKXLevel::SIGNS_MONEY_COUNTER)->GetItems()) {
                // True once any sign in the list shows 30, whatever other signs are there.
                sign = sign || item.value == 30;
            }
            // The payment is the difference from the noted money, so anything else earned or spent
            // in between would show up in this number.
            m_notes << "contract gone: money sign 30 " << sign << ", apples " << m_apples + 1 << " -> "
                    << level.GetFoodStorage().CountOf(EFoodItem::FOOD_APPLE) << ", bonus paid "
                    << (level.GetMoney() - m_money) << "\n";
            // Let go before the run ends, so that the probe does not hold a task beyond its level.
            m_contract = nullptr;
            Finish("done");
            return true;
        });
    }

private:
    const char* NotesFile() const override { return "continued_goals.txt"; }

    Ostrel::ref_ptr<KXTasks::FoodContractTask> m_contract;
    int32_t m_money = 0;
    int32_t m_apples = 0;
};

// The two times of a summary's last line.
std::vector<float> TimesOf(const std::string& text)
{
    // The search starts at the last but one character to step over the closing newline. For
    // "contract\ncook\n5.5 3.2\n", 22 characters long, it starts at 20 and finds the newline at
    // 13, so the line read is "5.5 3.2".
    const size_t last = text.find_last_of('\n', text.size() - 2);
    std::istringstream line(text.substr(last == std::string::npos ? 0 : last + 1));
    // A time that cannot be read ends up as 0 or stays at -99; both are below the 1 the test asks
    // for.
    std::vector<float> times(2, -99.0f);
    line >> times[0] >> times[1];
    return times;
}

// The other half of the split in TimesOf(): the lines up to and including the newline before the
// times. A file with nothing but the times gives an empty string.
std::string WithoutTimes(const std::string& text)
{
    const size_t last = text.find_last_of('\n', text.size() - 2);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

TEST(FoodGoalsRunTest, SalesFromTheMarketDialogCompleteTheGoalsAndASaveKeepsTheContractAndTheCooking)
{
    const OstrelTest::CScratchFolder folder;
    // The keys have to be on in the settings, or the Ctrl+S of the first run would do nothing.
    ScreenTest::UseFolderSettingsWithKeys(folder);
    // The demo's data is linked in two layers with tasks.xml left out, so the script below becomes
    // a file of the scratch folder's own and the demo's file is not written through a link.
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kFoodGoalsScript));

    // The callback is empty because the probe writes its files itself in Finish().
    const int code = ScreenTest::RunNewGameInChild<CGoalsProbe>(folder, [](CGoalsProbe&) {});
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    // Stops the test here with the log if the run ended without notes; the lines below would have
    // nothing to read.
    ASSERT_TRUE(fs::exists(folder / "goals.txt")) << log;
    EXPECT_EQ(OstrelTest::ReadText(folder / "goals.txt"),
              "market line: 'Earn $20 at the market'\n"
              "money goal reached: 0\n"
              "recommended page 200, first the juice 1\n"
              "picked 10 or more grapes, event 88 before 0\n"
              "sold: sell task left 0, market earnings left 0, event 88 1, market line 'Earn $20 at the market', money goal reached\n"
              "the sell, market and money goals left the list\n"
              "one juice cooked: the cooking line counts 1 of 2\n"
              "saved\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(folder / "saved.txt")) << log;
    const std::string saved = OstrelTest::ReadText(folder / "saved.txt");

    // The second run uses the same folder, so it finds the save and the script of the first and
    // goes on from the menu's continue entry.
    const int again = ScreenTest::RunFromMenuInChild<CContinuedGoalsProbe>(folder, SCREEN_STATE_CONTINUE,
                                                                           [](CContinuedGoalsProbe&) {});
    const std::string continuedLog = ScreenTest::LogOf(folder);
    EXPECT_EQ(again, 0) << continuedLog;
    ASSERT_TRUE(fs::exists(folder / "continued.txt")) << continuedLog;
    const std::string continued = OstrelTest::ReadText(folder / "continued.txt");
    // Without these two checks, a pair of empty summaries would pass the comparison below.
    EXPECT_NE(WithoutTimes(saved).find("contract "), std::string::npos) << saved;
    EXPECT_NE(WithoutTimes(saved).find("cook "), std::string::npos) << saved;
    EXPECT_EQ(WithoutTimes(continued), WithoutTimes(saved));
    // The times go on from the saved ones: the continued game runs through its fade-in before it is
    // first looked at, and the save itself falls a frame after the summary.
    const std::vector<float> before = TimesOf(saved);
    const std::vector<float> after = TimesOf(continued);
    for (size_t i = 0; i < 2; ++i) {
        // A time above 1 shows that the task was found and had been running for a while when the
        // summary was taken.
        EXPECT_GT(before[i], 1.0f) << saved;
        EXPECT_GE(after[i], before[i]) << saved << continued;
        // With a saved time of 12.5, anything from 12.5 to 16.5 is accepted. A time that started
        // again from 0 would fall below the range.
        EXPECT_LE(after[i], before[i] + 4.0f) << saved << continued;
    }
    ASSERT_TRUE(fs::exists(folder / "continued_goals.txt")) << continuedLog;
    EXPECT_EQ(OstrelTest::ReadText(folder / "continued_goals.txt"),
              "contract fulfilled: state " + std::to_string(CTaskBase::STATE_FINISHING) +
                  "\n"
                  "contract gone: money sign 30 1, apples 2 -> 0, bonus paid 30\n"
                  "done\n")
        << continuedLog;
    EXPECT_EQ(continuedLog.find("EXCEPTION"), std::string::npos) << continuedLog;
}

} // namespace
