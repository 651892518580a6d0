// The program's own save games on the demo data set, headless (SDL's offscreen video, dummy audio)
// on a fast clock. A player who has played before declines to continue and starts a new game,
// orders a villager to a pattern of timed steps, plays a minute of game time, saves in the pause
// menu as the system's suspend notice does, leaves through it and quits from the main menu.
// Started again, Continue brings back the same clock, money, flags, villagers with their patterns
// and places, and map objects from the save alone, and the villager's pattern goes on with the
// time it had left; the trash can set down on free ground stands there again. A save that cannot be read is replaced by its backup once; when the backup
// cannot be read either a new game starts and both files stay on disk. A new game saves itself at
// the first pause after 300 s of game time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/controls/Button.h"
#include "engine/foundation/ConfigFileReplace.h"
#include "engine/foundation/PackTables.h"
#include "game/app/ComixDesktop.h"
#include "game/app/ComixPart.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuDesktop.h"
#include "game/app/MainMenuPart.h"
#include "game/menu/MenuState.h"
#include "game/app/PartFactories.h"
#include "game/menu/GamePauseDlg.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/KXMessageBox.h"
#include "game/menu/MenuDialog.h"
#include "game/world/behaviour/Command.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SaveFiles.h"
#include "game/world/objects/DragableObj.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::Controls::CBaseControl;

// Ten update steps to a frame of the scripted clock: the game runs as fast as the frames are drawn,
// and a loaded machine draws fewer frames rather than skipping steps. The player clicks and presses
// keys through the program's own calls in the updates, not through SDL events.
constexpr uint64_t kFrameMilliseconds = 1000;
// In program seconds, between two presses on the brand splash.
constexpr double kSplashPressSpacing = 14.0;
// A registry id without a pattern of its own, which the test fills.
constexpr int32_t kTestPatternId = 3;
// Free ground beside the trash can's place on the demo map, and its bounds once set down there.
constexpr int32_t kCanDropX = 1580;
constexpr int32_t kCanDropY = 1610;
constexpr const char* kMovedCanBounds = " in 1556,1582 to 1604,1638";
constexpr int32_t kOrderedVillager = 5001;
// The No answer of a yes/no question.
constexpr int32_t kQuestionNo = 202;
// In program seconds: a loaded machine drops update steps, so game time may lag far behind.
constexpr double kGiveUpAfter = 4000.0;

// --- The pattern the villager is ordered to --------------------------------------------------------

class CAlwaysTrue final : public KXCommands::BoolConditionBaseCmd {
public:
    bool Evaluate() override { return true; }
};

// 10 s, a branch of 5 s, 200 s, then a pattern of 30 s run as one step: a minute into the game the
// villager is in the middle of the third step.
KXPatterns::CBasePattern* MakeTimedRound(CKXLevel* /*level*/)
{
    auto* pattern = new KXPatterns::CBasePattern(0);
    pattern->AddCommand(new KXCommands::CBaseComand(10.0f));
    auto* branch = new KXCommands::CCommandList();
    branch->AddCommand(new KXCommands::CBaseComand(5.0f));
    pattern->AddCommand(new KXCommands::CIfCommand(new CAlwaysTrue(), branch));
    pattern->AddCommand(new KXCommands::CBaseComand(200.0f));
    auto* inner = new KXPatterns::CBasePattern(0);
    inner->AddCommand(new KXCommands::CBaseComand(30.0f));
    pattern->AddCommand(new KXCommands::ExecutePattern(inner));
    return pattern;
}

// The disk as the saves meet it. The tests run as root, whom no folder refuses: a read-only folder
// and a full disk are steps that fail as they would.
enum class EDisk {
    Real,
    // No file can be made and nothing renamed; reading works.
    ReadOnly,
    // Files are made, but no write takes every byte.
    Full,
};

class CFailingDisk final : public Ostrel::IFileReplaceSteps {
public:
    EDisk disk = EDisk::Real;

    int Create(const char* path) override { return disk == EDisk::ReadOnly ? -1 : Disk().Create(path); }
    bool Write(int descriptor, const uint8_t* bytes, size_t count) override
    {
        return disk != EDisk::Full && Disk().Write(descriptor, bytes, count);
    }
    bool Flush(int descriptor) override { return Disk().Flush(descriptor); }
    bool Close(int descriptor) override { return Disk().Close(descriptor); }
    bool Rename(const char* from, const char* to) override
    {
        return disk != EDisk::ReadOnly && Disk().Rename(from, to);
    }
    bool FlushFolder(const char* path) override { return Disk().FlushFolder(path); }
    void Remove(const char* path) override { Disk().Remove(path); }

private:
    static Ostrel::IFileReplaceSteps& Disk() { return Ostrel::GetDiskReplaceSteps(); }
};

CFailingDisk& SaveDisk()
{
    static CFailingDisk disk;
    return disk;
}

// The program's game screen, with the test's pattern filed in the registry once the screen has
// filled it for its level, so that both the order and the loading find it, and its saves on the
// run's disk.
class CTimedRoundGamePart final : public CKXGamePart {
public:
    using CKXGamePart::CKXGamePart;

protected:
    std::unique_ptr<CKXLevel> MakeLevel(KXData::CKXData* data, SRenderOffset* renderOffset) override
    {
        // Builds the process's table now, so that the level's own reset keeps the entry below.
        CPatternRegistry::Instance().Reset(nullptr);
        CPatternRegistry::Instance().Register(kTestPatternId, &MakeTimedRound, 0, -1);
        std::unique_ptr<CKXLevel> level = CKXGamePart::MakeLevel(data, renderOffset);
        level->SetSaveFileSteps(SaveDisk());
        return level;
    }
};

Ostrel::ref_ptr<CKXPart> MakeTimedRoundGamePart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CTimedRoundGamePart(engine));
}

const PartFactoryTable& ProgramWithTimedRound()
{
    static const PartFactoryTable table = [] {
        PartFactoryTable rows = GetProgramPartFactories();
        rows[PART_SLOT_GAME] = &MakeTimedRoundGamePart;
        return rows;
    }();
    return table;
}

// --- What a level holds, as text -----------------------------------------------------------------

std::string Fixed(double value, int digits = 3)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", digits, value);
    return text;
}

std::string DescribeCommand(const KXCommands::CBaseComand* command)
{
    if (command == nullptr) {
        return "idle";
    }
    if (const auto* waiting = dynamic_cast<const KXPatterns::WaitingPtr*>(command)) {
        return "waits for event " + std::to_string(waiting->GetEvent()) + " " + Fixed(waiting->GetTimeLeft());
    }
    std::string text;
    if (const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(command)) {
        text += "pattern " + std::to_string(pattern->GetPatternId()) + " ";
    }
    if (const auto* list = dynamic_cast<const KXCommands::CCommandList*>(command)) {
        const int32_t index = list->GetCurrentIndex();
        text += "step " + std::to_string(index) + " of " + std::to_string(list->GetChildCount()) + " [" +
                DescribeCommand(index >= 0 ? list->GetChild(static_cast<size_t>(index)) : nullptr) + "]";
    } else if (const auto* branch = dynamic_cast<const KXCommands::CIfCommand*>(command)) {
        text += std::string("if ") + (branch->GetBranch() ? "then" : "else");
    } else if (const auto* execute = dynamic_cast<const KXCommands::ExecutePattern*>(command)) {
        text += "execute [" + DescribeCommand(execute->GetPattern()) + "]";
    } else {
        text += "timed " + Fixed(command->GetRemaining()) + " of " + Fixed(command->GetDuration());
    }
    return text;
}

// The ordered villager's current step in its pattern, -1 when it runs another command.
int32_t OrderedStep(CKXLevel& level)
{
    auto* villager = dynamic_cast<CKXUnit*>(level.GetObjectByID(kOrderedVillager).get());
    const auto* pattern =
        villager != nullptr ? dynamic_cast<const KXPatterns::CBasePattern*>(villager->GetCommand()) : nullptr;
    return pattern != nullptr && pattern->GetPatternId() == kTestPatternId ? pattern->GetCurrentIndex() : -1;
}

std::string Describe(CKXLevel& level)
{
    std::ostringstream text;
    text << "clock " << Fixed(level.GetGameTime()) << "\n";
    text << "money " << level.GetMoney() << " tech " << Fixed(level.GetTechpoints(), 2) << "\n";
    text << "flags";
    for (int32_t event = 0; event < ELevelEvent::COUNT; ++event) {
        if (level.GetEventFlag(event) != 0) {
            text << " " << event << "=" << static_cast<int>(level.GetEventFlag(event));
        }
    }
    text << "\n";
    for (Ostrel::ref_ptr<KXObjects::IGameObject> unit = level.GetUnitsList()->GetFirst(); unit != nullptr;
         unit = level.GetUnitsList()->GetNext()) {
        const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
        text << "villager " << unit->GetId() << " at " << Fixed(unit->GetPosition().x) << ","
             << Fixed(unit->GetPosition().y) << ": "
             << (villager != nullptr ? DescribeCommand(villager->GetCommand()) : "not a villager") << "\n";
    }
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    level.CollectObjects(objects);
    text << "objects " << objects.size() << "\n";
    // A placed object's position is a random point of its shape: its bounds tell where it is.
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        const KXObjects::IGameObject& shown = *object;
        const KXObjects::SObjectRect& bounds = object->GetBounds();
        text << "object " << object->GetId() << " " << typeid(shown).name() << " in " << bounds.left << ","
             << bounds.top << " to " << bounds.right << "," << bounds.bottom << (object->IsVisible() ? "" : " hidden")
             << (object->IsActive() ? "" : " inactive") << "\n";
    }
    return text.str();
}

// A villager saved on the new game's wait comes back idle: the wait has no pattern id to be made
// again by.
std::string AsLoaded(const std::string& saved)
{
    static const std::string wait = "waits for event ";
    std::string loaded;
    std::istringstream lines(saved);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(wait);
        loaded += (at == std::string::npos ? line : line.substr(0, at) + "idle") + "\n";
    }
    return loaded;
}

// --- Files ---------------------------------------------------------------------------------------

// The profile's save below the per-user folder, empty when there is none.
fs::path FindSave(const fs::path& home)
{
    if (!fs::exists(home)) {
        return {};
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home)) {
        if (entry.path().extension() == ".sav") {
            return entry.path();
        }
    }
    return {};
}

std::string ReadOr(const fs::path& path, const char* missing)
{
    return !path.empty() && fs::exists(path) ? OstrelTest::ReadText(path) : std::string(missing);
}

// A file's content as a short text, or "none".
std::string Fingerprint(const std::string& bytes)
{
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
}
std::string Fingerprint(const fs::path& path)
{
    if (fs::is_directory(path)) {
        return "a folder";
    }
    return fs::exists(path) ? Fingerprint(OstrelTest::ReadText(path)) : std::string("none");
}

size_t CountLines(const std::string& log, const std::string& part)
{
    size_t count = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// --- The player ----------------------------------------------------------------------------------

enum class EPlan {
    // Declines to continue, plays a minute with the villager on the test pattern, saves in the
    // pause menu, leaves the game through it and quits from the main menu.
    PlayAMinuteAndLeave,
    // Continues, describes the level before its first update, waits for the ordered villager's
    // next step, quits.
    Continue,
    // Continues, describes the level before its first update, quits.
    ContinueAndQuit,
    // Continues, describes the level before its first update, notes what it is told and asked and
    // answers, leaves the game through the pause menu and quits from the main menu.
    ContinueAndLeave,
    // Declines to continue; pauses before and after 300 s of game time.
    PauseAroundTheAutosave,
};

using ScreenTest::HasVisibleStyle;

class CSavePlayer final : public ScreenTest::CFixedStepClock<CKXGameApplication, kFrameMilliseconds> {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        m_time = time;
        if (m_keyDown) {
            GetInput().OnKeyUp(57);
            m_keyDown = false;
        }
        if (CKXEngine* engine = GetEngine(); engine != nullptr && !m_quitting) {
            Play(*engine);
        }
        if (time > kGiveUpAfter && !m_quitting) {
            Note("gave up in state " + std::to_string(GetEngine() != nullptr ? GetEngine()->GetState() : -1));
            Quit();
        }
    }

    EPlan plan = EPlan::PlayAMinuteAndLeave;
    // The answers: to go on with a partly read save, and to try a failed save again (once).
    bool goOnWithWhatWasRead = false;
    bool tryTheSaveAgain = false;
    std::string report;
    // The save the pause menu's moment wrote.
    std::string savedBytes;

private:
    void Note(const std::string& line) { report += line + "\n"; }
    void Quit()
    {
        m_quitting = true;
        RequestQuit();
    }
    // A click on a button that may still be growing: again after a second while it shows.
    bool ClickOnce(CBaseControl* control)
    {
        auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control);
        if (!HasVisibleStyle(button) || m_time - m_lastClick < 1.0) {
            return false;
        }
        m_lastClick = m_time;
        button->Click();
        return true;
    }

    CKXGamePart* GamePart(CKXEngine& engine) const
    {
        auto* game = dynamic_cast<CKXGamePart*>(engine.GetPart(PART_SLOT_GAME));
        return game != nullptr && game->IsActive() && game->GetLevel() != nullptr ? game : nullptr;
    }

    void Play(CKXEngine& engine)
    {
        const int state = engine.GetState();
        if (state == SCREEN_STATE_BRAND_SPLASH) {
            CKXPart* splash = engine.GetPart(PART_SLOT_BRAND_SPLASH);
            if (splash != nullptr && splash->IsActive() && m_time - m_lastPress > kSplashPressSpacing) {
                GetInput().OnKeyDown(57);
                m_keyDown = true;
                m_lastPress = m_time;
            }
            return;
        }
        if (state == SCREEN_STATE_MAIN_MENU) {
            PlayMenu(engine);
        } else if (state == SCREEN_STATE_INTRO_COMIC) {
            SkipComic(engine);
        } else if (state == SCREEN_STATE_NEW_GAME || state == SCREEN_STATE_CONTINUE) {
            if (CKXGamePart* game = GamePart(engine)) {
                PlayGame(engine, *game);
            }
        }
    }

    void PlayMenu(CKXEngine& engine)
    {
        auto* menu = dynamic_cast<CKXMainMenuPart*>(engine.GetPart(PART_SLOT_MAIN_MENU));
        CKXMainMenuDesktop* desktop = menu != nullptr ? menu->GetMenuDesktop() : nullptr;
        if (desktop == nullptr || !menu->IsActive() || menu->GetFrameCounter() < 10 || engine.IsFadeActive()) {
            return;
        }
        const std::vector<int32_t> states = desktop->GetMenuStates();
        const int32_t top = states.empty() ? -1 : states.back();
        if (top == CKXMainMenuDesktop::STATE_MAIN_MENU) {
            CBaseControl* buttons = desktop->GetMainMenuDialog();
            const int32_t command = m_leftTheGame ? CKXMainMenuDesktop::COMMAND_QUIT : CKXMainMenuDesktop::COMMAND_PLAY;
            if (buttons != nullptr && ClickOnce(buttons->GetChildByID(command))) {
                Note(m_leftTheGame ? "quit from the menu" : "play");
            }
        } else if (top == CKXMainMenuDesktop::STATE_CONTINUE_QUESTION) {
            CBaseControl* question = desktop->FindChildByID(CKXMainMenuDesktop::ID_CONTINUE_QUESTION);
            const bool yes = plan == EPlan::Continue || plan == EPlan::ContinueAndQuit || plan == EPlan::ContinueAndLeave;
            if (question != nullptr &&
                ClickOnce(question->FindChildByID(yes ? CKXMainMenuDesktop::COMMAND_YES : CKXMainMenuDesktop::COMMAND_NO))) {
                Note(yes ? "continue: yes" : "continue: no");
            }
        } else if (top == CKXMainMenuDesktop::STATE_NEW_GAME_QUESTION) {
            CBaseControl* question = desktop->FindChildByID(CKXMainMenuDesktop::ID_NEW_GAME_QUESTION);
            if (question != nullptr && ClickOnce(question->FindChildByID(CKXMainMenuDesktop::COMMAND_YES))) {
                Note("new game: yes");
            }
        }
    }

    void SkipComic(CKXEngine& engine)
    {
        auto* intro = dynamic_cast<CKXComixPart*>(engine.GetPart(PART_SLOT_INTRO_COMIC));
        CKXComixDesktop* desktop = intro != nullptr ? intro->GetComixDesktop() : nullptr;
        if (desktop == nullptr || !intro->IsActive() || engine.IsFadeActive()) {
            return;
        }
        m_comicSince = m_comicSince < 0.0 ? m_time : m_comicSince;
        CBaseControl* skip = desktop->FindChildByID(COMIX_SKIP_NEXT_DLG);
        if (desktop->GetPageName() == Ostrel::CString("page_1") && m_time - m_comicSince > 3.0 && skip != nullptr &&
            ClickOnce(skip->FindChildByID(CKXComixDesktop::SKIP_COMMAND))) {
            Note("comic skipped");
        }
    }

    void PlayGame(CKXEngine& engine, CKXGamePart& game)
    {
        CKXLevel& level = *game.GetLevel();
        if (m_entered && m_enteredPart != &game) {
            // A new game after the player's choice.
            m_enteredPart = &game;
            Note("entered " + std::to_string(engine.GetState()) + " from " + std::to_string(engine.GetPreviousState()));
        }
        if (!m_entered) {
            // Before the part's first update: the level as the start or the load left it.
            m_entered = true;
            m_enteredPart = &game;
            Note("entered " + std::to_string(engine.GetState()) + " from " + std::to_string(engine.GetPreviousState()) +
                 " after " + std::to_string(game.GetFrameCounter()) + " frames");
            if (plan == EPlan::Continue || plan == EPlan::ContinueAndQuit || plan == EPlan::ContinueAndLeave) {
                Note("loaded:\n" + Describe(level));
                // What lies beside the save now, by content.
                const fs::path save = FindSave(fs::path(std::getenv("XDG_DATA_HOME")));
                Note("set aside " + Fingerprint(fs::path(save.string() + ".bad")));
                Note("backup " + Fingerprint(fs::path(save.string() + ".bak")));
                m_loadedStep = OrderedStep(level);
                m_loadedAt = level.GetGameTime();
            }
        }
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game.GetGameDesktop();
        if (desktop == nullptr || engine.IsFadeActive()) {
            return;
        }
        switch (plan) {
        case EPlan::PlayAMinuteAndLeave:
            PlayAMinute(level, *desktop);
            break;
        case EPlan::Continue:
            CloseScriptDialogs(*desktop);
            WaitForTheNextStep(level);
            break;
        case EPlan::ContinueAndQuit:
            Quit();
            break;
        case EPlan::ContinueAndLeave:
            if (!HearThePlayerOut(level, *desktop) && !m_leftTheGame) {
                Leave(level, *desktop);
            }
            break;
        case EPlan::PauseAroundTheAutosave:
            PauseAroundTheAutosave(level, *desktop);
            break;
        }
    }

    // The level script opens a new game with a talk and offers a shop item once its first goal is
    // met (at once in a continued game, whose goals come back without their tasks).
    void CloseScriptDialogs(CKXGameDesktop& desktop)
    {
        ScreenTest::AnswerScriptDialogs(desktop, [this](CBaseControl* ok) { ClickOnce(ok); });
    }
    // The talk comes as the level starts, so the game is at rest only from then on.
    bool AtRest(CKXLevel& level, CKXGameDesktop& desktop)
    {
        CloseScriptDialogs(desktop);
        return level.IsStarted() && desktop.GetMenuStates() == std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE} &&
               !level.IsPaused();
    }
    static bool Paused(CKXLevel& level, CKXGameDesktop& desktop)
    {
        return desktop.HasMenuState(SHOW_PAUSE_MENU_DLG) && HasVisibleStyle(desktop.GetPauseDlg().get()) && level.IsPaused();
    }
    bool OpenPause(CKXLevel& level, CKXGameDesktop& desktop)
    {
        const Ostrel::ref_ptr<CBaseControl> top = desktop.GetTopPanel();
        return AtRest(level, desktop) && top != nullptr && ClickOnce(top->FindChildByID(CKXGameDesktop::CMD_PAUSE));
    }
    CBaseControl* PauseButton(CKXGameDesktop& desktop, int32_t id) const
    {
        const Ostrel::ref_ptr<CBaseControl> pause = desktop.GetPauseDlg();
        return pause != nullptr ? pause->FindChildByID(id) : nullptr;
    }

    void PlayAMinute(CKXLevel& level, CKXGameDesktop& desktop)
    {
        if (!m_ordered && AtRest(level, desktop)) {
            m_ordered = true;
            Note("ordered at " + Fixed(level.GetGameTime(), 1));
            level.SendTelegramToId(nullptr, kOrderedVillager, KXObjects::ETelegramID::ASSIGN_PATTERN,
                                   Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(kTestPatternId)));
            return;
        }
        if (!m_moved) {
            // The trash can set down on free ground, through the calls the level's drag makes.
            if (auto* can = dynamic_cast<KXObjects::CKXDragableObj*>(level.FindObjectByID(TRASH_CAN))) {
                m_moved = true;
                can->OnDragBegin();
                can->OnDrop(kCanDropX, kCanDropY, nullptr);
                Note("trash can set down at " + Fixed(can->GetPosition().x, 0) + "," + Fixed(can->GetPosition().y, 0));
            }
        }
        if (!m_saved) {
            if (level.GetGameTime() < 60.0f) {
                return;
            }
            if (!Paused(level, desktop)) {
                OpenPause(level, desktop);
                return;
            }
            m_saved = true;
            Note("saved:\n" + Describe(level));
            // As the system's suspend notice saves: the profiles, then the game screen's level.
            OnSuspend();
            savedBytes = ReadOr(FindSave(fs::path(std::getenv("XDG_DATA_HOME"))), "no save");
            return;
        }
        if (CBaseControl* question = PauseButton(desktop, KXMenu::CGamePauseDlg::LEAVE_QUESTION_ID); HasVisibleStyle(question)) {
            if (ClickOnce(question->FindChildByID(KXMenu::CGamePauseDlg::COMMAND_YES))) {
                Note("left the game");
                m_leftTheGame = true;
            }
        } else if (Paused(level, desktop)) {
            ClickOnce(PauseButton(desktop, KXMenu::CGamePauseDlg::COMMAND_LEAVE));
        }
    }

    // A message box is read and closed, a save question read and answered; true while one shows.
    bool HearThePlayerOut(CKXLevel& level, CKXGameDesktop& desktop)
    {
        auto* box = dynamic_cast<CKXMessageBox*>(desktop.FindChildByID(CKXDesktop::MESSAGE_BOX_ID));
        if (HasVisibleStyle(box)) {
            if (m_lastTold != box) {
                m_lastTold = box;
                Note(std::string("told: ") + box->GetTextControl()->GetText().c_str());
            }
            ClickOnce(box->GetButton().get());
            return true;
        }
        auto* question = dynamic_cast<CMenuDialog*>(desktop.GetSaveQuestion().get());
        if (!HasVisibleStyle(question)) {
            return false;
        }
        // Growing, it takes no answer; shrinking, it has one.
        if (question->HasLiveShowCurve() || question->HasLiveHideCurve()) {
            return true;
        }
        Note(std::string("asked: ") + question->GetChildByID(203)->GetText().c_str() + ": " +
             question->GetChildByID(204)->GetText().c_str());
        const bool partly = level.HoldsPartlyReadSave();
        const bool yes = partly ? goOnWithWhatWasRead : tryTheSaveAgain && m_retries == 0;
        if (!partly && yes) {
            ++m_retries;
        }
        Note(yes ? "answered yes" : "answered no");
        auto* button = dynamic_cast<Ostrel::Controls::CButton*>(
            question->FindChildByID(yes ? KXMenu::CGamePauseDlg::COMMAND_YES : kQuestionNo));
        if (button != nullptr) {
            button->Click();
        }
        return true;
    }

    void Leave(CKXLevel& level, CKXGameDesktop& desktop)
    {
        if (CBaseControl* question = PauseButton(desktop, KXMenu::CGamePauseDlg::LEAVE_QUESTION_ID); HasVisibleStyle(question)) {
            if (ClickOnce(question->FindChildByID(KXMenu::CGamePauseDlg::COMMAND_YES))) {
                Note("left the game");
                m_leftTheGame = true;
            }
        } else if (Paused(level, desktop)) {
            ClickOnce(PauseButton(desktop, KXMenu::CGamePauseDlg::COMMAND_LEAVE));
        } else {
            OpenPause(level, desktop);
        }
    }

    void WaitForTheNextStep(CKXLevel& level)
    {
        const int32_t step = OrderedStep(level);
        if (m_loadedStep < 0 || step != m_loadedStep) {
            Note("next step " + std::to_string(step) + " after " + Fixed(level.GetGameTime() - m_loadedAt, 1));
            Quit();
        }
    }

    // The pause menu asks for the autosave check: at 30 s it finds nothing due, after 300 s the
    // level saves.
    void PauseAroundTheAutosave(CKXLevel& level, CKXGameDesktop& desktop)
    {
        const fs::path home(std::getenv("XDG_DATA_HOME"));
        const bool late = level.GetGameTime() > 305.0f;
        if ((level.GetGameTime() > 30.0f && m_pauses == 0) || (late && m_pauses == 1)) {
            if (Paused(level, desktop)) {
                ++m_pauses;
                Note(std::string(m_pauses == 1 ? "first" : "second") + " pause: " +
                     (FindSave(home).empty() ? "no save" : "a save"));
            } else {
                OpenPause(level, desktop);
            }
            return;
        }
        if (Paused(level, desktop)) {
            ClickOnce(PauseButton(desktop, KXMenu::CGamePauseDlg::COMMAND_RESUME));
            return;
        }
        if (m_pauses == 2) {
            if (!FindSave(home).empty()) {
                Note("saved at " + Fixed(level.GetGameTime(), 0) + " s");
                Quit();
            } else if (level.GetGameTime() > 340.0f) {
                Note("no save by " + Fixed(level.GetGameTime(), 0) + " s");
                Quit();
            }
        }
    }

    double m_time = 0.0;
    double m_lastPress = -100.0;
    double m_lastClick = -100.0;
    double m_comicSince = -1.0;
    bool m_keyDown = false;
    bool m_quitting = false;
    bool m_entered = false;
    bool m_ordered = false;
    bool m_saved = false;
    bool m_moved = false;
    bool m_leftTheGame = false;
    int m_pauses = 0;
    int m_retries = 0;
    const CBaseControl* m_lastTold = nullptr;
    const CKXGamePart* m_enteredPart = nullptr;
    int32_t m_loadedStep = -1;
    float m_loadedAt = 0.0f;
};

// --- Runs ------------------------------------------------------------------------------------------

const fs::path kDemo = ScreenTest::DemoFolder();

// The program's settings and packs, and unless the folder has one, a per-user folder holding a
// player who has played before.
void PrepareFolder(const fs::path& folder)
{
    fs::copy_file(kDemo / "Settings.xml", folder / "Settings.xml");
    fs::create_symlink(kDemo / "data.dat", folder / "data.dat");
    fs::create_directory_symlink(kDemo / "data", folder / "data");
    fs::create_symlink(kDemo / "data.en.dat", folder / "data.en.dat");
    if (fs::exists(folder / "home")) {
        return;
    }
    const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
    fs::create_directories(store.parent_path());
    fs::copy_file(kDemo / "profiles.named.cfg", store);
}

struct SRun {
    int exitCode = -1;
    std::string report;
    std::string savedBytes;
    std::string log;
};

// One start of the program in the folder, in a child process; each run's log on its own.
struct SAnswers {
    EDisk disk = EDisk::Real;
    bool goOnWithWhatWasRead = false;
    bool tryTheSaveAgain = false;
};

SRun RunProgram(const fs::path& folder, EPlan plan, const SAnswers& answers = {})
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder / "home")) {
        if (entry.path().extension() == ".log") {
            fs::remove(entry.path());
        }
    }
    SRun run;
    run.exitCode = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.c_str()) != 0) {
            return 90;
        }
        const ScreenTest::CFactoryScope factories(ProgramWithTimedRound());
        const std::unique_ptr<CSavePlayer> application = CKXGameApplication::Create<CSavePlayer>();
        application->plan = plan;
        application->goOnWithWhatWasRead = answers.goOnWithWhatWasRead;
        application->tryTheSaveAgain = answers.tryTheSaveAgain;
        SaveDisk().disk = answers.disk;
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        OstrelTest::WriteBytes(folder / "report.txt", OstrelTest::Bytes(application->report));
        OstrelTest::WriteBytes(folder / "saved.bin", OstrelTest::Bytes(application->savedBytes));
        return code;
    });
    run.report = ReadOr(folder / "report.txt", "no report");
    run.savedBytes = ReadOr(folder / "saved.bin", "");
    fs::remove(folder / "report.txt");
    fs::remove(folder / "saved.bin");
    const fs::path log = ScreenTest::FindFile(folder / "home", "*.log");
    run.log = ReadOr(log, "(no log)");
    return run;
}

// The text between the line `title` and the next line that starts without "clock", "money",
// "flags", "villager", "object".
std::string Section(const std::string& report, const std::string& title)
{
    const size_t start = report.find(title + ":\n");
    if (start == std::string::npos) {
        return "(no " + title + ")";
    }
    std::istringstream lines(report.substr(start + title.size() + 2));
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("clock ", 0) != 0 && line.rfind("money ", 0) != 0 && line.rfind("flags", 0) != 0 &&
            line.rfind("villager ", 0) != 0 && line.rfind("object", 0) != 0) {
            break;
        }
        section += line + "\n";
    }
    return section;
}

// Writes over the start of a save, so that its outer chunk cannot be read.
std::string Corrupt(const fs::path& path)
{
    std::string bytes = OstrelTest::ReadText(path);
    for (size_t index = 0; index < 16 && index < bytes.size(); ++index) {
        bytes[index] = static_cast<char>(0x5A ^ index);
    }
    OstrelTest::WriteBytes(path, OstrelTest::Bytes(bytes));
    return bytes;
}

// A copy of the played game's per-user files in a folder of its own; the save's path there.
fs::path CopyPlayed(const fs::path& played, const fs::path& save, const fs::path& folder)
{
    fs::copy(played / "home", folder / "home", fs::copy_options::recursive);
    PrepareFolder(folder);
    return folder / fs::relative(save, played);
}

constexpr const char* kOrderedStep = ": pattern 3 step 2 of 4 [timed ";
constexpr const char* kNextStep = "next step 3 after ";

// One minute of play, saved and left through the menus, then continued three times from copies of
// its files: as saved, with the save unreadable, with one byte of it changed, and with both the save
// and its backup unreadable.
TEST(SaveGameRunTest, AGameLeftThroughTheMenusContinuesAsItWasOrFromItsBackupOrAnew)
{
    // A folder per start: scratch folders of one test share their name.
    const OstrelTest::CScratchFolder scratch;
    const auto subfolder = [&scratch](const char* name) {
        fs::create_directory(scratch / name);
        return scratch / name;
    };
    const fs::path played = subfolder("played");
    PrepareFolder(played);
    const SRun first = RunProgram(played, EPlan::PlayAMinuteAndLeave);
    const fs::path save = FindSave(played / "home");
    ASSERT_EQ(first.exitCode, 0) << first.report << first.log;
    ASSERT_FALSE(save.empty()) << first.report;
    EXPECT_EQ(first.report.rfind("play\ncontinue: no\nnew game: yes\ncomic skipped\nentered 2 from 5", 0), 0u)
        << first.report;
    EXPECT_NE(first.report.find("left the game\nquit from the menu\n"), std::string::npos) << first.report;
    const std::string saved = Section(first.report, "saved");
    EXPECT_NE(saved.find("villager 5001 at"), std::string::npos) << saved;
    EXPECT_NE(saved.find(kOrderedStep), std::string::npos) << saved;
    EXPECT_NE(saved.find(": waits for event 3 "), std::string::npos) << saved;
    EXPECT_NE(first.report.find("trash can set down at 1580,1610\n"), std::string::npos) << first.report;
    const size_t can = saved.find("object " + std::to_string(TRASH_CAN) + " ");
    ASSERT_NE(can, std::string::npos) << saved;
    EXPECT_EQ(saved.substr(can, saved.find('\n', can) - can).find(kMovedCanBounds) != std::string::npos, true) << saved;
    // Leaving the paused game saved it again, and the pause menu's save became the backup. The
    // frames between the two saves can still change the villagers' records, so the new save is
    // judged by what it reads back below, not by its bytes.
    EXPECT_NE(Fingerprint(save), "none");
    EXPECT_EQ(Fingerprint(fs::path(save.string() + ".bak")), Fingerprint(first.savedBytes));
    EXPECT_EQ(first.log.find("EXCEPTION FOUND"), std::string::npos) << first.log;

    {
        SCOPED_TRACE("continued as saved");
        const fs::path folder = subfolder("continued");
        CopyPlayed(played, save, folder);
        const SRun run = RunProgram(folder, EPlan::Continue);
        EXPECT_EQ(run.exitCode, 0) << run.report << run.log;
        EXPECT_EQ(run.report.rfind("play\ncontinue: yes\nentered 3 from 4", 0), 0u) << run.report;
        EXPECT_EQ(Section(run.report, "loaded"), AsLoaded(saved));
        // The villager goes on with the time its step had left.
        const size_t left = saved.find(kOrderedStep);
        const size_t next = run.report.find(kNextStep);
        ASSERT_NE(left, std::string::npos);
        ASSERT_NE(next, std::string::npos) << run.report;
        EXPECT_NEAR(std::stod(run.report.substr(next + std::string(kNextStep).size())),
                    std::stod(saved.substr(left + std::string(kOrderedStep).size())), 0.5)
            << run.report;
        // No fallback: one load, no restore.
        EXPECT_EQ(CountLines(run.log, "Load Saved Game"), 1u) << run.log;
        EXPECT_EQ(CountLines(run.log, "Try to restore"), 0u) << run.log;
        EXPECT_EQ(run.log.find("EXCEPTION FOUND"), std::string::npos) << run.log;
    }
    {
        SCOPED_TRACE("the save unreadable, its backup good");
        const fs::path folder = subfolder("restored");
        const fs::path here = CopyPlayed(played, save, folder);
        const std::string corrupt = Corrupt(here);
        const SRun run = RunProgram(folder, EPlan::ContinueAndQuit);
        EXPECT_EQ(run.exitCode, 0) << run.report << run.log;
        EXPECT_NE(run.report.find("entered 3 from 2"), std::string::npos) << run.report;
        // The restored backup is the pause menu's save: the same game.
        EXPECT_EQ(Section(run.report, "loaded"), AsLoaded(saved));
        EXPECT_NE(run.report.find("set aside " + Fingerprint(corrupt) + "\n"), std::string::npos) << run.report;
        EXPECT_NE(run.report.find("backup " + Fingerprint(first.savedBytes) + "\n"), std::string::npos) << run.report;
        EXPECT_EQ(CountLines(run.log, "Load Saved Game"), 2u) << run.log;
        EXPECT_EQ(CountLines(run.log, "Try to restore"), 1u) << run.log;
        EXPECT_EQ(run.log.find("EXCEPTION FOUND"), std::string::npos) << run.log;
    }
    {
        SCOPED_TRACE("a byte of the save changed, its backup good");
        const fs::path folder = subfolder("flipped");
        const fs::path here = CopyPlayed(played, save, folder);
        std::string bytes = OstrelTest::ReadText(here);
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x10);
        OstrelTest::WriteBytes(here, OstrelTest::Bytes(bytes));
        const SRun run = RunProgram(folder, EPlan::ContinueAndQuit);
        EXPECT_EQ(run.exitCode, 0) << run.report << run.log;
        EXPECT_NE(run.report.find("entered 3 from 2"), std::string::npos) << run.report;
        EXPECT_EQ(Section(run.report, "loaded"), AsLoaded(saved));
        EXPECT_NE(run.report.find("set aside " + Fingerprint(bytes) + "\n"), std::string::npos) << run.report;
        EXPECT_NE(run.report.find("backup " + Fingerprint(first.savedBytes) + "\n"), std::string::npos) << run.report;
        EXPECT_EQ(CountLines(run.log, "do not match its checksum"), 1u) << run.log;
        EXPECT_EQ(CountLines(run.log, "Try to restore"), 1u) << run.log;
        // Quitting saved the game again: the changed file was never made the backup.
        EXPECT_EQ(Fingerprint(fs::path(here.string() + ".bad")), Fingerprint(bytes));
        EXPECT_EQ(Fingerprint(fs::path(here.string() + ".bak")), Fingerprint(first.savedBytes));
        EXPECT_EQ(run.log.find("EXCEPTION FOUND"), std::string::npos) << run.log;
    }
    {
        SCOPED_TRACE("the save and its backup unreadable");
        const fs::path folder = subfolder("anew");
        const fs::path here = CopyPlayed(played, save, folder);
        const std::string corruptSave = Corrupt(here);
        const std::string corruptBackup = Corrupt(here.string() + ".bak");
        const SRun run = RunProgram(folder, EPlan::ContinueAndQuit);
        EXPECT_EQ(run.exitCode, 0) << run.report << run.log;
        EXPECT_NE(run.report.find("entered 2 from 3"), std::string::npos) << run.report;
        const std::string loaded = Section(run.report, "loaded");
        ASSERT_EQ(loaded.rfind("clock ", 0), 0u) << run.report;
        EXPECT_LT(std::stod(loaded.substr(6)), 1.0) << loaded;
        EXPECT_NE(loaded.find("\nmoney 300 "), std::string::npos) << loaded;
        // The new game's villagers on their places, before their first orders.
        EXPECT_NE(loaded.find("villager 5001 at 1500.000,1000.000: idle"), std::string::npos) << loaded;
        // No whole backup took the save's place: it keeps its name until the new game saves.
        EXPECT_NE(run.report.find("set aside none\n"), std::string::npos) << run.report;
        EXPECT_NE(run.report.find("backup " + Fingerprint(corruptBackup) + "\n"), std::string::npos) << run.report;
        // And once the new game has ended: its save set the unreadable one aside and made no
        // backup of it.
        EXPECT_EQ(Fingerprint(fs::path(here.string() + ".bad")), Fingerprint(corruptSave));
        EXPECT_EQ(Fingerprint(fs::path(here.string() + ".bak")), Fingerprint(corruptBackup));
        EXPECT_EQ(CountLines(run.log, "Load Saved Game"), 1u) << run.log;
        EXPECT_EQ(CountLines(run.log, "Try to restore"), 1u) << run.log;
        EXPECT_EQ(run.log.find("EXCEPTION FOUND"), std::string::npos) << run.log;
    }
}

// --- Damaged saves ---------------------------------------------------------------------------------

// The bytes without the archive's substitution, to be changed where the records lie.
std::string PlainOf(std::string bytes)
{
    for (char& byte : bytes) {
        byte = static_cast<char>(Ostrel::PackTables::RESTORE[static_cast<uint8_t>(byte)]);
    }
    return bytes;
}

// Substituted and sealed again: the records' own rules are what such a save meets, not the
// checksum.
std::string Resealed(const std::string& plain)
{
    std::vector<uint8_t> bytes;
    for (const char byte : plain) {
        bytes.push_back(Ostrel::PackTables::SUBSTITUTE[static_cast<uint8_t>(byte)]);
    }
    KXSaveFiles::SealSaveImage(bytes);
    return std::string(bytes.begin(), bytes.end());
}

std::string Le32String(int32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// The files beside the save, by the part of their name after the save's: "" for the save itself.
std::map<std::string, std::string> SaveFiles(const fs::path& save)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(save.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(save.filename().string(), 0) == 0) {
            files[name.substr(save.filename().string().size())] =
                entry.is_directory() ? std::string("<folder>") : OstrelTest::ReadText(entry.path());
        }
    }
    return files;
}

constexpr const char* kToldFromBackup =
    "told: Your saved game could not be read. The game goes on from its backup, saved before it.";
constexpr const char* kToldLost =
    "told: Neither your saved game nor its backup could be read. A new game begins; the damaged files are kept.";
constexpr const char* kAskedDamaged =
    "asked: Your saved game is damaged: Part of it could not be read and no whole copy is left. Continue with "
    "what could be read? No starts a new game.";
constexpr const char* kAskedFolder =
    "asked: Your game could not be saved: The saves folder cannot be written to. Try again? No leaves without "
    "saving.";
constexpr const char* kAskedDisk =
    "asked: Your game could not be saved: The disk is full or cannot be written to. Try again? No leaves without "
    "saving.";

// The lines that say what the player was told and asked, in order.
std::vector<std::string> ToldAndAsked(const std::string& report)
{
    std::vector<std::string> lines;
    std::istringstream text(report);
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("told: ", 0) == 0 || line.rfind("asked: ", 0) == 0 || line.rfind("answered ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Each damaged save continued through the menus and left through the pause menu: which copy is
// played, what the player is told and asked, and which files are left with which bytes.
TEST(SaveGameRunTest, EveryDamagedSaveIsToldAndLosesNoCopyThroughContinueAndLeave)
{
    const OstrelTest::CScratchFolder scratch;
    const auto subfolder = [&scratch](const std::string& name) {
        fs::create_directory(scratch / name);
        return scratch / name;
    };
    const fs::path played = subfolder("played");
    PrepareFolder(played);
    const SRun first = RunProgram(played, EPlan::PlayAMinuteAndLeave);
    const fs::path save = FindSave(played / "home");
    ASSERT_EQ(first.exitCode, 0) << first.report << first.log;
    ASSERT_FALSE(save.empty()) << first.report;
    const std::string saved = Section(first.report, "saved");
    const std::string left = OstrelTest::ReadText(save);
    const std::string backup = first.savedBytes;
    ASSERT_EQ(OstrelTest::ReadText(fs::path(save.string() + ".bak")), backup);

    // The interior screen's record, first in the save, with a wrong chunk id: the interior is
    // skipped, the level reads whole.
    std::string skipped = PlainOf(left);
    skipped[24] = static_cast<char>(skipped[24] ^ 0x01);
    skipped = Resealed(skipped);
    std::string hugeCount = PlainOf(left);
    {
        const std::string timedEvents = Le32String(0x2231) + Le32String(0);
        const size_t at = hugeCount.find(timedEvents);
        ASSERT_NE(at, std::string::npos);
        hugeCount.replace(at + 12, 4, Le32String(0x7FFFFFFF));
        hugeCount = Resealed(hugeCount);
    }
    std::string flipped = left;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x10);
    std::string unreadableBackup = backup;
    for (size_t index = 0; index < 16; ++index) {
        unreadableBackup[index] = static_cast<char>(0x5A ^ index);
    }

    enum class EPlayed { TheBackup, TheSave, WhatWasRead, ANewGame };
    using CFiles = std::map<std::string, std::string>;
    // In the files after: a whole save that none of the files before held.
    const std::string kNewSave = "<a new save>";
    struct SCase {
        const char* name;
        // The save's bytes, or "<folder>", or "<none>"; the backup's the same.
        std::string saveBytes;
        std::string backupBytes;
        SAnswers answers;
        EPlayed played;
        std::vector<std::string> told;
        CFiles after;
    };
    const SCase cases[] = {
        {"cut in half", left.substr(0, left.size() / 2), backup, {}, EPlayed::TheBackup, {kToldFromBackup},
         {{"", kNewSave}, {".bak", backup}, {".bad", left.substr(0, left.size() / 2)}}},
        {"empty", "", backup, {}, EPlayed::TheBackup, {kToldFromBackup},
         {{"", kNewSave}, {".bak", backup}, {".bad", ""}}},
        {"a flipped byte", flipped, backup, {}, EPlayed::TheBackup, {kToldFromBackup},
         {{"", kNewSave}, {".bak", backup}, {".bad", flipped}}},
        {"a huge count, sealed again", hugeCount, backup, {}, EPlayed::TheBackup, {kToldFromBackup},
         {{"", kNewSave}, {".bak", backup}, {".bad", hugeCount}}},
        {"a skipped record and a whole backup", skipped, backup, {}, EPlayed::TheBackup, {kToldFromBackup},
         {{"", kNewSave}, {".bak", backup}, {".bad", skipped}}},
        {"a folder in the save's place", "<folder>", backup, {}, EPlayed::TheBackup, {kToldFromBackup},
         {{"", kNewSave}, {".bak", backup}, {".bad", "<folder>"}}},
        {"both copies damaged", flipped, unreadableBackup, {}, EPlayed::ANewGame, {kToldLost},
         {{"", kNewSave}, {".bak", unreadableBackup}, {".bad", flipped}}},
        {"a skipped record, no backup, going on with it", skipped, "<none>", {EDisk::Real, true, false},
         EPlayed::WhatWasRead, {kAskedDamaged, "answered yes"}, {{"", kNewSave}, {".bad", skipped}}},
        {"a skipped record, no backup, a new game instead", skipped, "<none>", {}, EPlayed::WhatWasRead,
         {kAskedDamaged, "answered no"}, {{"", kNewSave}, {".bad", skipped}}},
        {"a read-only folder with a whole backup", flipped, backup, {EDisk::ReadOnly, false, false},
         EPlayed::TheBackup, {kToldFromBackup, kAskedFolder, "answered no"}, {{"", flipped}, {".bak", backup}}},
        {"a full disk", left, backup, {EDisk::Full, false, true}, EPlayed::TheSave,
         {kAskedDisk, "answered yes", kAskedDisk, "answered no"}, {{"", left}, {".bak", backup}}},
    };
    int number = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = subfolder("case" + std::to_string(++number));
        const fs::path here = CopyPlayed(played, save, folder);
        const std::pair<fs::path, std::string> placed[] = {{here, c.saveBytes},
                                                           {fs::path(here.string() + ".bak"), c.backupBytes}};
        for (const auto& [file, bytes] : placed) {
            fs::remove_all(file);
            if (bytes == "<folder>") {
                fs::create_directories(file / "in the way");
            } else if (bytes != "<none>") {
                OstrelTest::WriteBytes(file, OstrelTest::Bytes(bytes));
            }
        }
        const SRun run = RunProgram(folder, EPlan::ContinueAndLeave, c.answers);
        EXPECT_EQ(run.exitCode, 0) << run.report << run.log;
        EXPECT_EQ(run.log.find("EXCEPTION FOUND"), std::string::npos) << run.log;
        EXPECT_NE(run.report.find("left the game\n"), std::string::npos) << run.report;
        EXPECT_TRUE(run.report.ends_with("quit from the menu\n")) << run.report;
        EXPECT_EQ(ToldAndAsked(run.report), c.told) << run.report;

        const std::string loaded = Section(run.report, "loaded");
        switch (c.played) {
        case EPlayed::TheBackup:
        case EPlayed::TheSave:
            EXPECT_NE(run.report.find("entered 3 from "), std::string::npos) << run.report;
            EXPECT_EQ(loaded, AsLoaded(saved));
            break;
        case EPlayed::WhatWasRead:
            // The level as saved, without its interior.
            EXPECT_EQ(loaded, AsLoaded(saved));
            EXPECT_EQ(run.report.find("entered 2 from 3") != std::string::npos, !c.answers.goOnWithWhatWasRead)
                << run.report;
            break;
        case EPlayed::ANewGame:
            EXPECT_NE(run.report.find("entered 2 from 3"), std::string::npos) << run.report;
            ASSERT_EQ(loaded.rfind("clock ", 0), 0u) << run.report;
            EXPECT_LT(std::stod(loaded.substr(6)), 1.0) << loaded;
            break;
        }

        CFiles after = SaveFiles(here);
        const auto isNew = [&](const std::string& bytes) {
            return bytes != c.saveBytes && bytes != c.backupBytes &&
                   KXSaveFiles::IsCompleteSaveImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        };
        for (auto& [suffix, bytes] : after) {
            if (isNew(bytes)) {
                bytes = kNewSave;
            }
        }
        for (auto& [suffix, bytes] : after) {
            bytes = bytes == kNewSave || bytes == "<folder>" ? bytes : Fingerprint(bytes);
        }
        CFiles expected = c.after;
        for (auto& [suffix, bytes] : expected) {
            bytes = bytes == kNewSave || bytes == "<folder>" ? bytes : Fingerprint(bytes);
        }
        EXPECT_EQ(after, expected);
    }
}

TEST(SaveGameAutosaveRunTest, ANewGameSavesItselfAtTheFirstPauseAfter300GameSeconds)
{
    const OstrelTest::CScratchFolder folder;
    PrepareFolder(folder.Path());
    const SRun run = RunProgram(folder.Path(), EPlan::PauseAroundTheAutosave);
    EXPECT_EQ(run.exitCode, 0) << run.report << run.log;
    EXPECT_NE(run.report.find("first pause: no save\n"), std::string::npos) << run.report;
    EXPECT_NE(run.report.find("\nsaved at "), std::string::npos) << run.report;
    EXPECT_EQ(run.report.find("gave up"), std::string::npos) << run.report;
    EXPECT_EQ(run.log.find("EXCEPTION FOUND"), std::string::npos) << run.log;
}

} // namespace
