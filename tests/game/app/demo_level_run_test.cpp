// The demo level in the program's own run on the demo data set with "Settings.keys.xml" (the pack,
// the keys on), headless, on the scripted clock, at game speed 2, set again whenever the game puts
// the clock back to normal: the script's talks and hints are answered by clicks on their buttons;
// the garden, the house, the pests and the trash are played by `CDemoEarlyChapters` with the mouse
// as a player plays them, each villager carried from where it stands with the view scrolling under
// the held pointer (`CMouseCarry`); the market's dish is cooked in the market dialog and sold to a customer
// by `CDemoMarketChapter`; the late chapters are played by `CDemoLateChapters` with the mouse (the
// mill's fire, the ambulance and its patient, the shop's buy buttons, the ticket, the castle's
// clock, the science house's training and research, the branch, the coins and rings); the final
// comic is clicked through to the village that goes on after it. Run A plays from Mira's welcome to
// there; run B saves with Ctrl+S once the trash is cleared, dies by SIGKILL, and a second start
// continues from the main menu to the same end with the same money, chapters, buildings, upgrades
// and purchases.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/AStarPathFinder.h"
#include "game/world/units/AStarThread.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/DemoChapters.h"
#include "tests/game/app/DemoEarlyChapters.h"
#include "tests/game/app/DemoLateChapters.h"
#include "tests/game/app/DemoMarketChapter.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/MouseCarry.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using KXXMLScript::CXMLScript;
using OstrelTest::PushKey;
using OstrelTest::PushMouse;

// The chapters in the script's order.
constexpr const char* kChapters[] = {"DEMO_START", "DEMO_GARDEN", "DEMO_HOUSE",    "DEMO_PESTS", "DEMO_MARKET",
                                     "DEMO_TRASH", "DEMO_FIRE",   "DEMO_SHOP",     "DEMO_FOUNTAIN", "DEMO_END"};
constexpr const char* kSavedAfter = "DEMO_TRASH";
constexpr int kFrameLimit = 60000;
constexpr int kFastSpeed = 2;
// The debug fast mode's game time over that of the controls' fast speed.
constexpr int32_t kFastSpeedFactor = 10;

enum class ERun { A, SAVE_AND_DIE, CONTINUE };

// What both runs must agree on once the village goes on after the final comic.
std::string Summary(CKXLevel& level)
{
    std::ostringstream out;
    out << "money " << level.GetMoney() << "\nchapters finished:";
    const CXMLScript& script = *level.GetScript();
    for (const char* chapter : kChapters) {
        if (ScreenTest::DemoChapterFinished(script, chapter)) {
            out << " " << chapter;
        }
    }
    out << "\nbuilt:";
    for (const int32_t id : {ELevelObjectID::HOUSE_1, ELevelObjectID::HOUSE_2, ELevelObjectID::FOOD_STORAGE,
                             ELevelObjectID::MARKET, ELevelObjectID::MILL, ELevelObjectID::WINERY}) {
        const auto* building = dynamic_cast<const KXObjects::CKXBuilding*>(level.GetObjectByID(id).get());
        if (building != nullptr && building->IsVisible() &&
            building->GetConstructionState() == KXObjects::CKXBuilding::STATE_BUILT) {
            out << " " << id;
        }
    }
    out << "\nupgrades:";
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    level.CollectObjects(objects);
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        const auto* building = dynamic_cast<const KXObjects::CKXBuilding*>(object.get());
        const KXObjects::CBuildingUpgradesManager* upgrades = building != nullptr ? building->GetUpgrades() : nullptr;
        for (size_t i = 0; upgrades != nullptr && i < upgrades->GetUpgrades().size(); ++i) {
            if (upgrades->GetUpgrades()[i]->bBought) {
                out << " " << building->GetId() << "." << i;
            }
        }
    }
    out << "\nbought:";
    for (const Ostrel::SEnumName& entry : GetShopItemTable().GetEntries()) {
        const CShopBaseItem* item = level.GetShop() != nullptr ? level.GetShop()->GetItem(entry.value) : nullptr;
        if (item != nullptr && item->bought) {
            out << " " << entry.name;
        }
    }
    out << "\nmark " << (script.HasVariable("DEMO_INTRO_DONE") ? "set" : "absent") << "\n";
    return out.str();
}

// Whose path is searched, from where to where.
std::string DescribeSearch(const CPathFindListItem& search)
{
    std::ostringstream out;
    out << (search.requester != nullptr ? search.requester->GetId() : 0) << " from " << search.fromX << ","
        << search.fromY << " to " << search.toX << "," << search.toY;
    return out.str();
}

// The money and the villagers' health as the illness sees it, for the report of a run that times
// out.
std::string Villagers(CKXLevel& level)
{
    std::ostringstream out;
    out << "money " << level.GetMoney() << ", illness allowed " << int{level.GetEventFlag(ELevelEvent::ALLOW_ILLNESS)}
        << ", first sick " << int{level.GetEventFlag(ELevelEvent::FIRST_UNIT_SICK)} << ", time " << level.GetGameTime()
        << ", tech points " << level.GetTechpoints() << "\nvillagers:";
    for (const Ostrel::ref_ptr<CKXUnit>& villager : ScreenTest::CollectVillagers(level)) {
        out << " [" << villager->GetId() << " age " << villager->GetAge() << " active " << villager->IsActive()
            << " sick " << villager->IsSick() << " health " << villager->GetShownNeed(EUnitNeed::HEALTH) << "/"
            << villager->GetNeed(EUnitNeed::HEALTH) << " hungry " << villager->GetShownNeed(EUnitNeed::HUNGRY);
        // What it does: a stalled run shows whom the player has no use of.
        out << " pattern " << ScreenTest::CDemoLateChapters::PatternOf(*villager) << " carry "
            << static_cast<int>(villager->GetCarryItem()) << " visible " << villager->IsVisible() << " at "
            << villager->GetPosition().x << "," << villager->GetPosition().y << "]";
    }
    // A search that holds the head of the path queue leaves every walk behind it waiting.
    if (const CAStarThread* paths = level.GetPathRequests()) {
        out << "\npath queue " << paths->GetQueuedIds().size();
        if (const CPathFindListItem* current = paths->GetCurrent()) {
            out << ", searching " << current->id << " for " << DescribeSearch(*current);
        }
    }
    // The task the research waits on, and what the villagers could eat.
    out << "\npotatoes " << level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) << ", task";
    KXObjects::CKXTaskManager* tasks = level.GetTaskManager().get();
    KXTasks::CTaskBase* task = tasks != nullptr && tasks->GetTaskCount() > 0 ? tasks->GetTask(0).get() : nullptr;
    if (task == nullptr) {
        out << " none";
    } else {
        out << " " << typeid(*task).name() << " state " << task->GetState();
        auto* watcher = dynamic_cast<KXTasks::CTaskObjectWatcher*>(task);
        auto* science =
            watcher != nullptr ? dynamic_cast<KXObjects::CKXScienceObj*>(watcher->GetObject().get()) : nullptr;
        if (science != nullptr) {
            const KXObjects::CObjectProgress* progress = science->GetProgress();
            out << ", object " << science->GetId() << " research " << science->GetResearchState() << " studied "
                << (progress != nullptr ? progress->current : -1.0f) << "/" << science->GetResearchTime()
                << " visible " << science->IsVisible() << " active " << science->IGameObject::IsActive();
        }
    }
    out << "\n";
    return out.str();
}

template <ERun kRun>
class CDemoLevelProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    ~CDemoLevelProbe() { CAStarPathFinder::SetNodeBudget(CAStarPathFinder::kFrameBudget); }

    void Update(double time, double step) override
    {
        CFixedStepClock::Update(time, step);
        if (m_done || IsQuitRequested()) {
            return;
        }
        if (++m_frames > kFrameLimit) {
            report << "timed out in " << m_chapter << " at " << m_waitingOn << "\n"
                   << m_villagers << m_late.PlayerNotes() << m_longestSearchNote;
            Finish();
            return;
        }
        PlayPendingInput();
        m_carry.Tick();
        m_late.Tick();
        if (m_late.PlayComic(*this, report)) {
            return;
        }
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (desktop == nullptr || !game->IsActive() || level == nullptr || !level->IsStarted() ||
            level->GetScript() == nullptr || level->GetGameTime() <= 0.0f) {
            return;
        }
        CXMLScript& script = *level->GetScript();
        if (!m_miniMapReported && !m_carry.FirstClickResult(*level).empty()) {
            report << "the mini map moved the camera " << m_carry.FirstClickResult(*level) << " the point clicked\n";
            m_miniMapReported = true;
        }
        if (!m_scrollReported && m_carry.ScrolledCarries() > 0) {
            report << "a villager carried while the view scrolled under it\n";
            m_scrollReported = true;
        }
        // Nothing of the run's asks for the pause menu; should a click land on its button all the
        // same, the player closes it with its key, and the report says where the pointer was.
        if (desktop->HasMenuState(SHOW_PAUSE_MENU_DLG) && m_inputFrames == 0 && !m_late.IsBusy() &&
            !m_carry.IsHolding()) {
            const Ostrel::Controls::CControlsManager* manager = desktop->GetManager();
            const Ostrel::Controls::IControlsApplication* controls =
                manager != nullptr ? manager->GetApplication() : nullptr;
            report << "the pause menu came up";
            if (controls != nullptr) {
                report << " with the pointer at " << controls->GetControlsInput().x << ", "
                       << controls->GetControlsInput().y;
            }
            report << "; closed with its key\n";
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_4);
            m_key = SDL_SCANCODE_4;
            m_inputFrames = 3;
            return;
        }
        if (m_inputFrames == 0 && !m_late.IsBusy() && !m_carry.IsHolding()) {
            ScreenTest::AnswerScriptDialogs(*desktop, [this](const Ostrel::Controls::CBaseControl* control) {
                if (control != nullptr && m_inputFrames == 0) {
                    Click(*control);
                }
            });
        }
        if (level->GetSpeedMode() != kFastSpeed) {
            level->SetSpeedMode(kFastSpeed);
            ++m_speedSet;
        }
        // The debug fast mode runs ten times the game time of the controls' fast speed in
        // frames of the same length, and the path queue's budget is node updates a frame: at a
        // tenth of its searching per game second, the customers' long searches from their
        // arrival outside the map held the queue's head past the minute the walks behind them
        // wait for an answer, and the villagers' walks to the market, a study or the first-aid
        // station broke off. The queue gets the searching it has at the fast speed.
        CAStarPathFinder::SetNodeBudget(CAStarPathFinder::kFrameBudget * kFastSpeedFactor);
        const std::string chapter = ScreenTest::CurrentDemoChapter(script);
        {
            // Where the story waits, for the report of a run that times out.
            const KXXMLScript::CBaseCmd* command = ScreenTest::CurrentDemoCommand(script);
            m_waitingOn = std::string(command != nullptr ? typeid(*command).name() : "no command") + ", menu states";
            for (const int32_t state : desktop->GetMenuStates()) {
                m_waitingOn += " " + std::to_string(state);
            }
        }
        if (m_frames % 100 == 0) {
            m_villagers = Villagers(*level);
        }
        if (const CAStarThread* paths = level->GetPathRequests()) {
            const CPathFindListItem* current = paths->GetCurrent();
            const int32_t id = current != nullptr ? current->id : 0;
            m_searchFrames = id != 0 && id == m_searchId ? m_searchFrames + 1 : 0;
            m_searchId = id;
            if (m_searchFrames > m_longestSearch) {
                m_longestSearch = m_searchFrames;
                m_longestSearchNote = "the longest search took " + std::to_string(m_longestSearch + 1) +
                                      " frames, for " + DescribeSearch(*current) + "\n";
            }
        }
        if (chapter != m_chapter) {
            m_chapter = chapter;
            report << "chapter " << chapter << " at " << level->GetGameTime();
            const std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = ScreenTest::CollectVillagers(*level);
            for (const auto& [name, need] : {std::pair{"hunger", EUnitNeed::HUNGRY}, std::pair{"fun", EUnitNeed::FUN}}) {
                report << ", " << name;
                for (const Ostrel::ref_ptr<CKXUnit>& villager : villagers) {
                    if (dynamic_cast<const KXObjects::CCustomerUnit*>(villager.get()) == nullptr) {
                        report << " " << villager->GetShownNeed(need);
                    }
                }
            }
            report << "\n";
        }
        // A villager in the hand is carried on, whichever chapter took it up, before any other move.
        if (m_carry.IsHolding()) {
            m_carry.Continue(*level);
            return;
        }
        if (kRun == ERun::SAVE_AND_DIE && ScreenTest::DemoChapterFinished(script, kSavedAfter)) {
            SaveAndDie(*level);
            return;
        }
        if (m_late.IsComicOver() && level->IsRunning()) {
            report << Summary(*level) << "speed set " << (m_speedSet > 0 ? "yes" : "no") << "\n" << m_early.Notes();
            Finish();
            return;
        }
        // The market's question stands over the paused game, which locks the map's input.
        if (m_inputFrames == 0 && !m_late.IsBusy() && m_late.AnswerWhatEat(*desktop, report)) {
            return;
        }
        if (m_early.Play(*level, *desktop, chapter)) {
            return;
        }
        KXObjects::CKXTaskManager* tasks = level->GetTaskManager().get();
        const bool finishing = tasks != nullptr && tasks->GetTaskCount() > 0 &&
                               tasks->GetTask(0)->GetState() == KXTasks::CTaskBase::STATE_FINISHING;
        const bool late = ScreenTest::CDemoLateChapters::IsLate(chapter);
        const bool keyed = chapter == "DEMO_MARKET"
                               ? m_inputFrames == 0 && m_market.Play(*level, *desktop, report)
                               : !late ||
                                     (m_inputFrames == 0 && m_late.Play(*level, *desktop, script, chapter, report));
        if (m_inputFrames == 0 && !m_late.IsBusy() && keyed && tasks != nullptr && tasks->GetTaskCount() > 0 &&
            !finishing && chapter != "DEMO_PESTS" && chapter != "DEMO_START") {
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_T);
            m_key = SDL_SCANCODE_T;
            m_inputFrames = 3;
        }
    }

    std::ostringstream report;

private:
    void Click(const Ostrel::Controls::CBaseControl& control)
    {
        const Ostrel::Controls::CRect rect = control.GetScreenRect();
        m_x = (rect.left + rect.right) / 2;
        m_y = (rect.top + rect.bottom) / 2;
        PushMouse(SDL_MOUSEMOTION, m_x, m_y);
        PushMouse(SDL_MOUSEBUTTONDOWN, m_x, m_y);
        m_key = SDL_SCANCODE_UNKNOWN;
        m_inputFrames = 3;
    }
    // The release of the click or the key a frame or two after its press, then a frame of rest.
    void PlayPendingInput()
    {
        if (m_inputFrames == 0) {
            return;
        }
        if (--m_inputFrames == 1) {
            if (m_key == SDL_SCANCODE_UNKNOWN) {
                PushMouse(SDL_MOUSEBUTTONUP, m_x, m_y);
            } else {
                PushKey(SDL_KEYUP, m_key);
            }
        }
    }
    // Ctrl+S, a few frames for the save, then the process dies as a killed one does.
    void SaveAndDie(CKXLevel& level)
    {
        if (m_saveFrames == 0) {
            report << Summary(level);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
        } else if (m_saveFrames == 3) {
            PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
        } else if (m_saveFrames == 10) {
            report << "saved and killed\n";
            OstrelTest::WriteBytes(fs::current_path() / "probe.txt", OstrelTest::Bytes(report.str()));
            std::raise(SIGKILL);
        }
        ++m_saveFrames;
    }
    void Finish()
    {
        m_done = true;
        RequestQuit();
    }

    ScreenTest::CMouseCarry m_carry;
    ScreenTest::CDemoEarlyChapters m_early{m_carry};
    ScreenTest::CDemoLateChapters m_late{m_carry};
    ScreenTest::CDemoMarketChapter m_market{m_carry};
    std::string m_chapter;
    std::string m_waitingOn;
    std::string m_villagers;
    int32_t m_searchId = 0;
    int m_searchFrames = 0;
    int m_longestSearch = 0;
    std::string m_longestSearchNote;
    int m_frames = 0;
    int m_inputFrames = 0;
    int m_saveFrames = 0;
    int m_speedSet = 0;
    bool m_miniMapReported = false;
    bool m_scrollReported = false;
    SDL_Scancode m_key = SDL_SCANCODE_UNKNOWN;
    int m_x = 0;
    int m_y = 0;
    bool m_done = false;
};

// The program's own screens, the final comic's among them; the splash and the main menu only ask
// for the state the run starts in.
const PartFactoryTable& ProgramScreens()
{
    return ScreenTest::ProgramScreensFromNewGame();
}

void UseKeysDemo(const OstrelTest::CScratchFolder& folder)
{
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* file : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / file, folder / file);
    }
}

// The part of a report from its summary on.
std::string SummaryOf(const std::string& report)
{
    const size_t at = report.find("money ");
    return at == std::string::npos ? "none" : report.substr(at, report.find("mark ", at) - at);
}

void ExpectCleanLog(const std::string& log)
{
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

// The late chapters' moves, each seen to take, nobody lost, and the comic played to its last step.
void ExpectLateChaptersPlayed(const std::string& report)
{
    EXPECT_EQ(report.find("a villager was lost"), std::string::npos) << report;
    for (const char* line : {"the mill's fire is out\n", "SHOP_AMBULANCE: the popup's buy button clicked\n",
                             "a sick villager dragged onto the ambulance\n",
                             "a hungry villager dragged onto the market and fed\n",
                             "SHOP_VAZON_UNLIM: the popup's buy button clicked\n",
                             "SHOP_BENCH_1: the popup's buy button clicked\n",
                             "SHOP_HOUSE_2_DECOR: the popup's buy button clicked\n", "ticket answered yes\n",
                             "SHOPINT_CLOCK: bought in the castle\n", "the branch clicked\n",
                             "the science house's base bought\n", "a villager dragged onto the science house to train\n",
                             "SHOP_KUBOK_SCIENCE: a villager dragged on to study it\n",
                             "SHOP_FIGURINE_6: a villager dragged on to study it\n",
                             "a villager dropped on the chest's figurine\n", "the coins found with ",
                             "the rings found by clicks\n", "the mini map moved the camera toward the point clicked\n",
                             "final comic on page page_1\n",
                             "after the comic: state 3, last step 41\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
}

// The market chapter played through the dialog and finished by a customer's purchase.
void ExpectMarketPlayed(const std::string& report)
{
    for (const char* line : {"the market dialog opened\n",
                             "cooked: the dish on the trays 1, potatoes used 2, its tray slot shown\n",
                             "the market dialog closed\n", "customers allowed\n", "customers queue at the market\n",
                             "a customer bought the dish and paid its price\n",
                             "the sell task is done by the sale\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    EXPECT_EQ(report.find("DEMO_MARKET: left to the task key"), std::string::npos) << report;
}

TEST(DemoLevelRunTest, RunAPlaysTheChaptersInTurnAndRunBKilledAfterTheTrashContinuesToTheSameVillage)
{
    const OstrelTest::CScratchFolder runA;
    UseKeysDemo(runA);
    const ScreenTest::SProbeRun a = ScreenTest::RunFromMenuProbeIn<CDemoLevelProbe<ERun::A>>(runA, SCREEN_STATE_NEW_GAME, ProgramScreens());
    EXPECT_EQ(a.code, 0) << a.log;
    EXPECT_EQ(a.report.find("timed out"), std::string::npos) << a.report;
    std::string order;
    for (const char* chapter : kChapters) {
        order += std::string("chapter ") + chapter + "\n";
    }
    std::string seen;
    std::istringstream lines(a.report);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("chapter ", 0) == 0) {
            // The game time and the villagers' hunger and fun follow the chapter's name.
            seen += line.substr(0, line.find(" at ")) + "\n";
        }
    }
    EXPECT_EQ(seen, order + "chapter the end\n") << a.report;
    ExpectMarketPlayed(a.report);
    ExpectLateChaptersPlayed(a.report);
    EXPECT_NE(a.report.find("chapters finished: DEMO_START DEMO_GARDEN DEMO_HOUSE DEMO_PESTS DEMO_MARKET DEMO_TRASH "
                            "DEMO_FIRE DEMO_SHOP DEMO_FOUNTAIN DEMO_END\n"),
              std::string::npos)
        << a.report;
    EXPECT_NE(a.report.find("speed set yes"), std::string::npos) << a.report;
    for (const char* played : {"DEMO_GARDEN played: the bed's work given 1\n",
                               "DEMO_HOUSE played: bought through the popup 1, builders 2\n",
                               "DEMO_PESTS played: the hammer struck 1\n",
                               "DEMO_TRASH played: litter taken 1, the well cleaned 1\n",
                               "the camera sent by a click on the mini map\n",
                               "a villager carried while the view scrolled under it\n"}) {
        EXPECT_NE(a.report.find(played), std::string::npos) << played << a.report;
    }
    EXPECT_EQ(a.report.find("player gave up"), std::string::npos) << a.report;
    // The fountain's research was bought, not keyed: the task key buys nothing.
    const size_t bought = a.report.find("\nbought:");
    const std::string purchases = bought == std::string::npos ? "" : a.report.substr(bought, a.report.find('\n', bought + 1) - bought) + " ";
    for (const char* item : {"SHOP_SCIENCE_BASE", "SHOP_KUBOK_SCIENCE", "SHOP_FIGURINE_1", "SHOP_FIGURINE_2", "SHOP_FIGURINE_3",
                             "SHOP_FIGURINE_4", "SHOP_FIGURINE_5", "SHOP_FIGURINE_6"}) {
        EXPECT_NE(purchases.find(std::string(" ") + item + " "), std::string::npos) << item << "\n" << a.report;
    }
    ExpectCleanLog(a.log);

    const OstrelTest::CScratchFolder runB;
    UseKeysDemo(runB);
    const ScreenTest::SProbeRun saved = ScreenTest::RunFromMenuProbeIn<CDemoLevelProbe<ERun::SAVE_AND_DIE>>(runB, SCREEN_STATE_NEW_GAME, ProgramScreens());
    EXPECT_EQ(saved.code, 128 + SIGKILL) << saved.report << saved.log;
    EXPECT_NE(saved.report.find("saved and killed"), std::string::npos) << saved.report;
    ExpectMarketPlayed(saved.report);
    EXPECT_NE(saved.report.find("chapters finished: DEMO_START DEMO_GARDEN DEMO_HOUSE DEMO_PESTS DEMO_MARKET DEMO_TRASH\n"),
              std::string::npos)
        << saved.report;
    ExpectCleanLog(saved.log);
    const ScreenTest::SProbeRun continued =
        ScreenTest::RunFromMenuProbeIn<CDemoLevelProbe<ERun::CONTINUE>>(runB, SCREEN_STATE_CONTINUE, ProgramScreens());
    EXPECT_EQ(continued.code, 0) << continued.log;
    EXPECT_EQ(continued.report.rfind("chapter DEMO_FIRE at ", 0), 0u) << continued.report;
    ExpectLateChaptersPlayed(continued.report);
    EXPECT_EQ(SummaryOf(continued.report), SummaryOf(a.report)) << continued.report << a.report;

    ExpectCleanLog(continued.log);
}

} // namespace
