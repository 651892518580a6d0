// The main menu's dialogs and hosted screens as a player meets them: the program's own start on
// the demo data set under SDL's offscreen video and dummy audio, with the mouse and the keyboard
// fed in at the input manager, so that every click and key goes the controls' own way (hit test,
// active window, focus, the dialogs' handlers). Each run opens a dialog, uses it, closes it by a
// button and by Escape, and then checks that the menu answers again.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/app/Input.h"
#include "engine/app/InputDrivers.h"
#include "engine/controls/Button.h"
#include "engine/controls/Edit.h"
#include "engine/controls/Slider.h"
#include "engine/foundation/Profile.h"
#include "engine/sound/SoundManager.h"
#include "game/app/HelpPart.h"
#include "game/app/InterierPart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuPart.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuSlider.h"
#include "game/menu/MenuStatic.h"
#include "game/world/level/KXData.h"
#include "game/world/level/SoundID.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/RecordingSoundSet.h"
#include "tests/support/ScratchFolder.h"
#include "tools/sprtool/SprImages.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::Controls::CBaseControl;

using OstrelTest::kDemoFolder;

// Key codes in the numbering that Key hands to the input manager's OnKeyDown and OnKeyUp. They are
// not SDL scancodes: TapKey takes those, so the two kinds must not be mixed.
constexpr int32_t kKeyEscape = 1;
// The close button of the interior's close dialog in the demo layout.
constexpr int32_t kInteriorCloseButton = 401;
constexpr int32_t kKeyEnter = 28;
constexpr int32_t kKeyBackspace = 14;

// A mouse that is wherever the script puts it: the position in window pixels, as the window's
// cursor would report it.
class CScriptedMouse final : public Ostrel::Input::CMouseDriver {
public:
    // There is no device to open, so Init ignores its parameters and reports success. The other
    // life cycle calls are empty for the same reason.
    bool Init(const Ostrel::Input::CDriverParams& /*params*/) override { return true; }
    void Shutdown() override {}
    void Acquire() override {}
    void Unacquire() override {}
    // The result is relative: the caller passes the position it holds and gets the way from there
    // to the scripted point. With the caller at (100, 100) and the script at (140, 90), dx is 40
    // and dy is -10; asked again from (140, 90), both are 0.
    bool Poll(int32_t x, int32_t y, int32_t /*width*/, int32_t /*height*/,
              Ostrel::Input::SMousePoll& result) override
    {
        result.dx = m_x - x;
        result.dy = m_y - y;
        result.wheel = 0;
        // The buttons are reported as their present state, not as events, so a press must last
        // over at least one poll to be noticed. ClickAt therefore holds the button down from one
        // update to the next.
        for (int button = 0; button < 3; ++button) {
            result.buttons[button] = m_buttons[button];
        }
        return true;
    }
    // The driver's event callbacks do nothing. Position and buttons come from the script alone, so
    // real pointer events passed to this driver cannot disturb a run.
    void OnWheel(int32_t /*delta*/) override {}
    void OnButtonUp(int32_t /*button*/) override {}
    void OnButtonDown(int32_t /*button*/) override {}
    void OnMove(int32_t /*x*/, int32_t /*y*/) override {}

    void MoveTo(int32_t x, int32_t y) noexcept
    {
        // The move shows at the next Poll, which turns it into an offset from the position the
        // caller holds.
        m_x = x;
        m_y = y;
    }
    // Index 0 is the left button; the script leaves the other two up.
    void SetLeft(bool down) noexcept { m_buttons[0] = down ? 1 : 0; }

private:
    // Until the first MoveTo, the pointer rests at (5, 5).
    int32_t m_x = 5;
    int32_t m_y = 5;
    uint8_t m_buttons[3] = {};
};

// Columns x .. x + width of the frame being drawn, as the back end's frame buffer holds them. A
// read the back end's state refuses leaves no error behind for the back end to find.
void ReadFrame(int x, int width, std::vector<uint8_t>& pixels)
{
    // Waits until the drawing commands issued so far are done, so that the read sees the finished
    // frame.
    glFinish();
    // Rows are packed without padding, which is what the callers' index arithmetic expects. This
    // changes the context's pack alignment and does not put it back.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The buffer must already hold width * ScreenHeight * 4 bytes, as nothing here resizes it. The
    // read starts at row 0 and covers the full height.
    glReadPixels(x, 0, width, ScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // glGetError hands out one recorded error per call, so it is asked until it has none. The
    // limit of 16 keeps the loop from running forever in a state where every call reports an
    // error.
    for (int drained = 0; drained < 16 && glGetError() != GL_NO_ERROR; ++drained) {
    }
}

// Declared ahead because a step's functions take the player, while the player in turn holds a
// script of steps.
class CMenuPlayer;

// One step of a script: it waits until `ready` holds (checked once a frame), then runs `act`,
// which queues input or notes what the player sees.
struct SStep {
    // Appears in the timeout note when the run sticks at this step. Steps made by Wait also write
    // it to the notes once they are reached.
    std::string name;
    // Asked only while no input is queued, so what an earlier step queued has been fed in
    // completely before this one is considered.
    std::function<bool(CMenuPlayer&)> ready;
    // Runs once, in the same update in which `ready` held, so what `ready` found (a shown dialog,
    // for example) still stands when it starts.
    std::function<void(CMenuPlayer&)> act;
};

// The game's application with a player who follows a script in the main menu and notes what it
// sees; the run ends after the script, or after two minutes with a note where it stuck.
class CMenuPlayer : public CKXGameApplication {
public:
    // The application is made by Create without arguments, so the script reaches it through this
    // static. RunScript fills it inside the child process, before the application exists.
    static std::vector<SStep>& Script()
    {
        static std::vector<SStep> script;
        return script;
    }

    const std::vector<std::string>& GetNotes() const noexcept { return m_notes; }
    void Note(const std::string& what) { m_notes.push_back(what); }

    // Null until the engine exists and its main menu slot holds a main menu part. Steps that begin
    // with Idle or InMenu may use the result without a check, since both of those require it.
    CKXMainMenuDesktop* Desktop() const
    {
        CKXEngine* engine = const_cast<CMenuPlayer*>(this)->GetEngine();
        // The cast also copes with an empty slot: a dynamic_cast of a null pointer gives null.
        auto* menu = engine != nullptr ? dynamic_cast<CKXMainMenuPart*>(engine->GetPart(PART_SLOT_MAIN_MENU)) : nullptr;
        return menu != nullptr ? menu->GetMenuDesktop() : nullptr;
    }
    CKXPart* Part(int slot) const
    {
        CKXEngine* engine = const_cast<CMenuPlayer*>(this)->GetEngine();
        return engine != nullptr ? engine->GetPart(slot) : nullptr;
    }
    // The menu is up, its fade done, and nothing queued is left to play.
    bool Idle() const
    {
        // This is the gate of the Do steps. The state, the fade and the frame count make sure that
        // the menu can take input, and the empty queue makes sure that the previous step's clicks
        // and keys have been played.
        CKXEngine* engine = const_cast<CMenuPlayer*>(this)->GetEngine();
        CKXPart* menu = Part(PART_SLOT_MAIN_MENU);
        return engine != nullptr && engine->GetState() == SCREEN_STATE_MAIN_MENU && !engine->IsFadeActive() &&
               menu != nullptr && menu->GetFrameCounter() > 10 && m_actions.empty() && Desktop() != nullptr;
    }
    // Idle with only the main menu open.
    bool InMenu() const
    {
        // The list of menu states must be exactly the main menu. With a further state in it, such
        // as an open dialog, the comparison fails, so InMenu also proves that a dialog has been
        // left and not merely covered.
        return Idle() && Desktop()->GetMenuStates() == std::vector<int32_t>{CKXMainMenuDesktop::STATE_MAIN_MENU} &&
               Part(PART_SLOT_MAIN_MENU)->IsActive();
    }

    // --- Input, one event a frame -----------------------------------------------------------------------

    void Click(const CBaseControl* control)
    {
        // A missing control becomes a note instead of a crash. The run goes on, and the extra note
        // makes the comparison with the expected notes fail with a readable reason.
        if (control == nullptr) {
            Note("no control to click");
            return;
        }
        const Ostrel::Controls::CRect rect = control->GetScreenRect();
        // Aims at the centre of the control as it lies on the screen now: left 100 and right 300
        // give x 200. The point is fixed when the click is queued, so the control must have
        // stopped moving by then.
        ClickAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // Update plays one entry per call, so the move, the press and the release fall into separate
    // updates and the polled mouse shows every state. The empty last entry gives the controls one
    // more update after the release before the next step's `ready` is asked.
    void ClickAt(int32_t x, int32_t y)
    {
        m_actions.emplace_back([this, x, y] { m_mouse->MoveTo(x, y); });
        m_actions.emplace_back([this] { m_mouse->SetLeft(true); });
        m_actions.emplace_back([this] { m_mouse->SetLeft(false); });
        m_actions.emplace_back([] {});
    }
    // Presses at the start, moves there in steps, releases at the end.
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        m_actions.emplace_back([this, x0, y0] { m_mouse->MoveTo(x0, y0); });
        m_actions.emplace_back([this] { m_mouse->SetLeft(true); });
        for (int step = 1; step <= 5; ++step) {
            // Multiplying before dividing makes the fifth step land exactly on the end point. From
            // x 100 to x 50 the pointer visits 90, 80, 70, 60 and 50.
            m_actions.emplace_back([this, x0, y0, x1, y1, step] {
                m_mouse->MoveTo(x0 + (x1 - x0) * step / 5, y0 + (y1 - y0) * step / 5);
            });
        }
        m_actions.emplace_back([this] { m_mouse->SetLeft(false); });
        m_actions.emplace_back([] {});
    }
    // Goes straight to the input manager, past SDL's event queue. Down and up come in different
    // updates, unlike in TapKey, and an empty update follows.
    void Key(int32_t code)
    {
        m_actions.emplace_back([this, code] { GetInput().OnKeyDown(code); });
        m_actions.emplace_back([this, code] { GetInput().OnKeyUp(code); });
        m_actions.emplace_back([] {});
    }
    // The window system's key events, pressed and let go within one frame, through the program's
    // own event pump.
    void TapKey(SDL_Scancode scancode)
    {
        m_actions.emplace_back([scancode] {
            // Both events are pushed by one queued action, down before up, so the event pump finds
            // them together. A program that looked only at the key's state once a frame would miss
            // such a tap.
            for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
                SDL_Event event{};
                event.type = type;
                // The event is addressed to the window of the current GL context, or to window 0
                // when no window is current.
                SDL_Window* window = SDL_GL_GetCurrentWindow();
                event.key.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
                event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                // Scancode and key symbol are both filled in, so a handler may go by either.
                event.key.keysym.scancode = scancode;
                event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
                // SDL copies the event into its queue, so the local variable may go out of scope
                // at once.
                SDL_PushEvent(&event);
            }
        });
        m_actions.emplace_back([] {});
    }
    // The text comes as the window system's text event, through the program's own event pump.
    void Type(const std::string& text)
    {
        // The text is captured by value because the action runs in a later update, when the
        // caller's string may be gone.
        m_actions.emplace_back([text] {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            SDL_Window* window = SDL_GL_GetCurrentWindow();
            event.text.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
            // Copies at most one byte less than the event's buffer holds. string::copy writes no
            // terminator; the zeroed event provides it. "Wren" fills four bytes and the fifth is
            // already 0, while a longer text is cut at the buffer's end.
            text.copy(event.text.text, sizeof(event.text.text) - 1);
            SDL_PushEvent(&event);
        });
        m_actions.emplace_back([] {});
        m_actions.emplace_back([] {});
    }
    // A picture of the next frame into $OSTREL_DIALOG_SHOTS/<name>.png, when that is set.
    void Shot(const std::string& name) { m_shot = name; }

    // The order within one update matters: one queued input is fed in, then the game's own update
    // handles it, and only then is the script looked at. A step's `ready` therefore sees the state
    // after that input.
    void Update(double time, double step) override
    {
        // The scripted driver is put in on the first update. The input manager's mouse takes
        // ownership, and the player keeps a bare pointer, which is good only as long as that
        // driver stays installed. The actions that use it run below this point, so it is set by
        // then.
        if (m_mouse == nullptr) {
            auto mouse = std::make_unique<CScriptedMouse>();
            m_mouse = mouse.get();
            GetInput().GetMouse().SetDriver(std::move(mouse));
        }
        if (!m_actions.empty()) {
            // The action is taken out of the queue before it runs, so it may queue more input
            // without touching the element it came from.
            const std::function<void()> action = std::move(m_actions.front());
            m_actions.pop_front();
            action();
        }
        CKXGameApplication::Update(time, step);
        m_time = time;
        // The splash pictures go by a key now and then.
        CKXEngine* engine = GetEngine();
        // Key 57 is sent at most once in 0.7 s, and only when no input is queued, so presses do
        // not pile up behind a slow splash screen.
        if (engine != nullptr && engine->GetState() == SCREEN_STATE_BRAND_SPLASH && m_actions.empty() &&
            time - m_lastSkip > 0.7) {
            m_lastSkip = time;
            Key(57);
        }
        // The note names the step whose `ready` never held, or "the end" when the steps were
        // through but input was still queued. It is one more note than expected, so the test fails
        // and shows where the run stuck.
        if (time > 120.0) {
            Note("timeout at " + (m_next < Script().size() ? Script()[m_next].name : std::string("the end")));
            RequestQuit();
            return;
        }
        // At most one step is taken per update. If its action queues input, the next step has to
        // wait until the queue is empty again.
        if (m_next < Script().size() && m_actions.empty() && Script()[m_next].ready(*this)) {
            // The index moves on before the action runs. The reference stays good because the
            // script is not changed during a run.
            const SStep& current = Script()[m_next++];
            current.act(*this);
        } else if (m_next >= Script().size() && m_actions.empty()) {
            // Reached when the last step has run and the input it queued is used up, so a closing
            // click or key is still delivered before the program is asked to quit.
            RequestQuit();
        }
    }

    // Frames drawn so far, and the game time of the latest update.
    int GetFrames() const noexcept { return m_frames; }
    // The time handed to the latest update, not a wall clock reading. Together with the frame
    // count it gives the drawing rate in the help test.
    double GetTime() const noexcept { return m_time; }

    void Render() override
    {
        // The game draws first; the picture is read afterwards from the complete frame.
        CKXGameApplication::Render();
        ++m_frames;
        const char* folder = std::getenv("OSTREL_DIALOG_SHOTS");
        // Without a requested name or the environment variable nothing is read back, so ordinary
        // runs do not pay for the slow read.
        if (m_shot.empty() || folder == nullptr) {
            return;
        }
        std::vector<uint8_t> rows(static_cast<size_t>(ScreenWidth * ScreenHeight * 4));
        ReadFrame(0, ScreenWidth, rows);
        // The back end's frame comes back top row first.
        std::vector<uint8_t>& image = rows;
        // Every fourth byte, starting at index 3, is alpha. It is set to opaque, so whatever alpha
        // the drawing left behind does not show in the picture.
        for (size_t at = 3; at < image.size(); at += 4) {
            image[at] = 255;
        }
        const auto png = SprTool::EncodePng(ScreenWidth, ScreenHeight, image.data());
        // The stream is a temporary that closes at the end of the statement. If the folder does
        // not exist, opening fails, the write does nothing and the run goes on.
        std::ofstream(fs::path(folder) / (m_shot + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Clearing the name makes one Shot give one picture; otherwise every later frame would
        // overwrite the file.
        m_shot.clear();
    }

private:
    // Not owned: the input manager's mouse holds the driver. Null until the first Update.
    CScriptedMouse* m_mouse = nullptr;
    // Input still to be played, oldest first, one entry per update.
    std::deque<std::function<void()>> m_actions;
    // Index of the step being waited for; equal to the script's size once all steps have run.
    size_t m_next = 0;
    // A start below zero lets the first splash key go out at time 0, since 0 - (-1) is more than
    // 0.7.
    double m_lastSkip = -1.0;
    int m_frames = 0;
    double m_time = 0.0;
    std::vector<std::string> m_notes;
    std::string m_shot;
};

// Settings and the player store are copied, so a run that rewrites them changes only its own
// folder. The data archives and the data folder are links to the demo set, so writing through them
// would change it for every test.
void LinkDataSet(const OstrelTest::CScratchFolder& folder, const char* profiles)
{
    fs::copy_file(kDemoFolder / "Settings.xml", folder / "Settings.xml");
    fs::create_symlink(kDemoFolder / "data.dat", folder / "data.dat");
    fs::create_directory_symlink(kDemoFolder / "data", folder / "data");
    fs::create_symlink(kDemoFolder / "data.en.dat", folder / "data.en.dat");
    // A null name means a first start: no store is put in place.
    if (profiles != nullptr) {
        // RunScript points XDG_DATA_HOME at this `home` folder. StoreBytes reads the same path, so
        // the two must be changed together.
        const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
        fs::create_directories(store.parent_path());
        fs::copy_file(kDemoFolder / profiles, store);
    }
}

// Runs the script on the demo data set; the notes and the log come back.
struct SRun {
    // Keeps -1 until the child process has reported its code, so it cannot be mistaken for a
    // successful run.
    int exitCode = -1;
    std::vector<std::string> notes;
    std::string log;
};

// The program runs in a child process, so its environment, working folder and static state do not
// carry over from one test to the next. What the child learns has to come back through files in
// the scratch folder.
SRun RunScript(std::vector<SStep> script, const char* profiles = "profiles.named.cfg")
{
    const OstrelTest::CScratchFolder folder;
    LinkDataSet(folder, profiles);
    SRun run;
    run.exitCode = OstrelTest::RunInChildProcess([&] {
        // Set before the application is created, so that its store and its log go below the
        // scratch folder instead of the user's own.
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        // The program is started in the folder that holds its data, and StoreBytes relies on the
        // same working folder. The code 90 tells a failed change of folder apart from a failure
        // that the application returns.
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        CMenuPlayer::Script() = std::move(script);
        const std::unique_ptr<CMenuPlayer> application = CKXGameApplication::Create<CMenuPlayer>();
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        std::ofstream file(folder / "notes.txt");
        // The notes are written after RunApplication returns. A child that dies during the run
        // leaves no notes file, and the exit code and the log have to tell the story.
        for (const std::string& note : application->GetNotes()) {
            file << note << "\n";
        }
        return code;
    });
    run.notes = ScreenTest::ReadLines(folder / "notes.txt");
    // The log is searched for anywhere below `home`. When there is none, a placeholder text keeps
    // the failure message readable.
    const fs::path log = ScreenTest::FindFile(folder / "home", "*.log");
    run.log = log.empty() ? "(no log)" : OstrelTest::ReadText(log);
    return run;
}

// --- What the steps look at ----------------------------------------------------------------------------

CBaseControl* MenuButton(CMenuPlayer& player, int32_t id)
{
    // Needs a menu desktop, so it is called from steps whose `ready` includes Idle or InMenu.
    return player.Desktop()->GetMainMenuDialog()->FindChildByID(id);
}

using ScreenTest::IsControlVisibleInTree;

// Shown and done growing: a question swallows clicks while it grows.
bool Settled(const CBaseControl* control)
{
    // The growth check applies only to menu dialogs. Another kind of control counts as settled as
    // soon as it is visible.
    const auto* dialog = dynamic_cast<const CMenuDialog*>(control);
    return IsControlVisibleInTree(control) && (dialog == nullptr || !dialog->HasLiveShowCurve());
}

SStep Wait(const std::string& name, std::function<bool(CMenuPlayer&)> ready)
{
    // Notes its name once the condition holds. The expected lists of the tests are built largely
    // from these names, so renaming such a step changes what a test expects.
    return {name, std::move(ready), [name](CMenuPlayer& player) { player.Note(name); }};
}

SStep Do(const std::string& name, std::function<void(CMenuPlayer&)> act)
{
    // Acts as soon as the player is idle and writes no note of its own. Its name shows up only if
    // the run times out there.
    return {name, [](CMenuPlayer& player) { return player.Idle(); }, std::move(act)};
}

SStep Shot(const std::string& name)
{
    // A step of its own that requests the picture; the Render that follows takes it.
    return {name, [](CMenuPlayer& player) { return player.Idle(); },
            [name](CMenuPlayer& player) { player.Shot(name); }};
}

// The menu answers: the options button opens the options dialog, and Escape closes it again.
std::vector<SStep> MenuAnswers(const std::string& label)
{
    // Adds three notes: the label with ": menu", ": menu answers" and ": back". Callers append it
    // after their own steps to show that what they did has not left the menu blocked.
    return {
        Wait(label + ": menu", [](CMenuPlayer& player) { return player.InMenu(); }),
        Do("click options", [](CMenuPlayer& player) {
            player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_OPTIONS));
        }),
        Wait(label + ": menu answers",
             [](CMenuPlayer& player) { return player.Idle() && IsControlVisibleInTree(player.Desktop()->GetOptionsDialog()); }),
        Do("escape", [](CMenuPlayer& player) { player.Key(kKeyEscape); }),
        Wait(label + ": back", [](CMenuPlayer& player) { return player.InMenu(); }),
    };
}

std::vector<SStep> Join(std::vector<std::vector<SStep>> parts)
{
    // The parts are laid end to end in the order given. They came in by value, so their steps can
    // be moved out.
    std::vector<SStep> all;
    for (std::vector<SStep>& part : parts) {
        for (SStep& step : part) {
            all.push_back(std::move(step));
        }
    }
    return all;
}

Ostrel::CStdGamePlayerProfile* CurrentProfile(CMenuPlayer& player)
{
    // Null while the application has no profile list.
    return player.GetProfiles() != nullptr ? player.GetProfiles()->GetCurrentProfile() : nullptr;
}

// Passes null through, so lookups can be nested without a check at every level. If a link is
// missing, Click turns the final null into a note.
CBaseControl* ChildOf(CBaseControl* dialog, int32_t id)
{
    return dialog != nullptr ? dialog->FindChildByID(id) : nullptr;
}

// The dialog shows with its frame on the canvas and every child inside it.
std::string Placement(CBaseControl* dialog)
{
    // The answer is a word for the notes, so a wrong layout can be read straight from the failed
    // comparison. The tests expect "framed".
    if (!IsControlVisibleInTree(dialog)) {
        return "hidden";
    }
    const Ostrel::Controls::CRect outer = dialog->GetScreenRect();
    for (const Ostrel::ref_ptr<CBaseControl>& child : dialog->GetChildren()) {
        const Ostrel::Controls::CRect inner = child->GetScreenRect();
        // Only children that carry the visible style are measured, and touching the edge is
        // allowed. With an outer right edge at 700, a child ending at 700 passes and one ending at
        // 701 is reported by its ID.
        if (child->HasStyle(Ostrel::Controls::StyleVisible) &&
            (inner.left < outer.left || inner.top < outer.top || inner.right > outer.right || inner.bottom > outer.bottom)) {
            return "child " + std::to_string(child->GetID()) + " outside";
        }
    }
    return dialog->GetPlaceObject() != nullptr ? "framed" : "no frame";
}

TEST(MenuDialogsRunTest, OptionsSetsTheVolumeAndClosesByItsButtonsAndEscape)
{
    // Shared by the step that reads the volume and the step that compares it. std::function copies
    // its captures, so a plain captured value would give each step a separate one.
    auto volumeBefore = std::make_shared<float>(-1.0f);
    std::vector<SStep> script = {
        Wait("menu", [](CMenuPlayer& player) { return player.InMenu(); }),
        Shot("menu"),
        Do("click options", [volumeBefore](CMenuPlayer& player) {
            *volumeBefore = CurrentProfile(player)->GetFirstVolume();
            // The volume is read before the dialog opens, so it is the value from before the drag.
            player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_OPTIONS));
        }),
        Wait("options shown", [](CMenuPlayer& player) { return player.Idle() && IsControlVisibleInTree(player.Desktop()->GetOptionsDialog()); }),
        Do("look", [](CMenuPlayer& player) {
            player.Note(Placement(player.Desktop()->GetOptionsDialog()));
            player.Shot("options");
        }),
        Do("drag the music slider to its left end", [](CMenuPlayer& player) {
            auto* slider = dynamic_cast<Ostrel::Controls::CSlider*>(
                ChildOf(player.Desktop()->GetOptionsDialog(), CKXOptionsDlg::FIRST_VOLUME_SLIDER));
            const Ostrel::Controls::CRect rect = slider->GetScreenRect();
            // The thumb is found by geometry: the arrow at the left end is taken to be as wide as
            // the slider is high, then comes the thumb's offset, and 4 pixels more land inside the
            // thumb. With left 200, height 20 and offset 60, the press is at x 284.
            const int32_t arrow = rect.Height();
            const int32_t thumbX = rect.left + arrow + slider->GetThumbOffset() + 4;
            const int32_t y = (rect.top + rect.bottom) / 2;
            // The drag ends 40 pixels left of the slider, past its end, so the thumb is pulled as
            // far as it goes.
            player.Drag(thumbX, y, rect.left - 40, y);
        }),
        Do("check the volume", [volumeBefore](CMenuPlayer& player) {
            const float now = CurrentProfile(player)->GetFirstVolume();
            // Two things are checked before OK is clicked: the profile's volume went down, and the
            // sound manager's category 1 has exactly the same value. The slider thus has to work
            // at once, not only on confirmation. On failure the note gives both volumes.
            player.Note(now < *volumeBefore && now == Ostrel::Sound::CSoundManager::GetInstance().GetCategoryVolume(1)
                            ? "volume lowered"
                            : "volume " + std::to_string(*volumeBefore) + " -> " + std::to_string(now));
            player.Click(ChildOf(player.Desktop()->GetOptionsDialog(), CKXOptionsDlg::CONFIRM_BUTTON));
        }),
        Wait("closed by OK", [](CMenuPlayer& player) { return player.InMenu(); }),
        Do("click options", [](CMenuPlayer& player) {
            player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_OPTIONS));
        }),
        Wait("shown again", [](CMenuPlayer& player) { return player.Idle() && IsControlVisibleInTree(player.Desktop()->GetOptionsDialog()); }),
        Do("cancel", [](CMenuPlayer& player) {
            // The second visit changes nothing and only shows that Cancel leads back to the menu
            // as well.
            player.Click(ChildOf(player.Desktop()->GetOptionsDialog(), CKXOptionsDlg::CANCEL_BUTTON));
        }),
        Wait("closed by Cancel", [](CMenuPlayer& player) { return player.InMenu(); }),
    };
    const SRun run = RunScript(Join({std::move(script), MenuAnswers("after options")}));
    EXPECT_EQ(run.exitCode, 0) << run.log;
    // Only Wait steps and explicit notes appear here; the names of Do steps do not. "framed" comes
    // from Placement and "volume lowered" from the comparison.
    EXPECT_EQ(run.notes, (std::vector<std::string>{"menu", "options shown", "framed", "volume lowered", "closed by OK",
                                                   "shown again", "closed by Cancel", "after options: menu",
                                                   "after options: menu answers", "after options: back"}))
        << run.log;
}

// The hosted screen of the menu state, when it shows.
CBaseControl* Hosted(CMenuPlayer& player, int32_t id)
{
    // Gives null both for a screen that does not exist and for one that exists but is hidden, so
    // callers need a single test.
    CBaseControl* hosted = player.Desktop()->FindChildByID(id);
    return IsControlVisibleInTree(hosted) ? hosted : nullptr;
}

// Opens the hosted screen by its menu button, notes what shows, leaves it by `leave` and waits for
// the menu.
std::vector<SStep> VisitHosted(const std::string& label, int32_t command, int32_t hostedId, int32_t slot,
                               std::function<void(CMenuPlayer&, CBaseControl&)> leave,
                               std::function<std::string(CBaseControl&)> look)
{
    // One visit adds two notes: the label with what `look` returned, and the label with " left".
    // Opening, looking and leaving are separate steps, so the picture is taken while the screen
    // still shows.
    return {
        Do("click " + label, [command](CMenuPlayer& player) { player.Click(MenuButton(player, command)); }),
        {label + " shown",
         [hostedId, slot](CMenuPlayer& player) {
             CKXPart* part = player.Part(slot);
             // The hosted part must be active and have run more than five frames of its own; the
             // control being visible is not enough.
             return player.Idle() && Hosted(player, hostedId) != nullptr && part != nullptr && part->IsActive() &&
                    part->GetFrameCounter() > 5;
         },
         [label, hostedId, look](CMenuPlayer& player) {
             // The screen cannot be null here, since `ready` found it in the same update.
             player.Note(label + ": " + look(*Hosted(player, hostedId)));
             player.Shot(label);
         }},
        Do("leave " + label, [hostedId, leave](CMenuPlayer& player) {
            CBaseControl* hosted = Hosted(player, hostedId);
            // This step runs later than the one that saw the screen, so it looks the screen up
            // again. If it has gone meanwhile, the note says so, and `leave` is not called with a
            // null control.
            if (hosted == nullptr) {
                player.Note("gone before it was left");
                return;
            }
            leave(player, *hosted);
        }),
        Wait(label + " left", [](CMenuPlayer& player) { return player.InMenu(); }),
    };
}

std::string HelpPage(CBaseControl& hosted)
{
    CBaseControl* page = ChildOf(hosted.FindChildByID(CKXHelpPart::DIALOG_ID), KXMenu::CKXHelpLogDlg::FIRST_PAGE);
    // A visible page control is not enough: its text must be longer than 40 characters, which
    // shows that the page has content.
    return IsControlVisibleInTree(page) && page->GetText().GetLength() > 40 ? "page" : "no page";
}

// The room as the main menu shows it: the close dialog, the items of the layout drawn by the part,
// and no buy button, since no game runs.
std::string InteriorRoom(CBaseControl& hosted)
{
    // The check starts from the hosted control and reaches the part through the desktop's engine.
    // A control of another type ends as "no room" instead of a crash.
    const auto* desktop = dynamic_cast<CInterDesktop*>(&hosted);
    CKXEngine* engine = desktop != nullptr ? desktop->GetEngine() : nullptr;
    auto* part = engine != nullptr ? dynamic_cast<CKXInterierPart*>(engine->GetPart(PART_SLOT_INTERIOR)) : nullptr;
    bool anyGood = false;
    // Both ends of the ID range are included. One visible good is enough to add ", goods on sale",
    // and the expected "home: room" then no longer matches.
    for (int32_t good = CKXInterierPart::FIRST_GOOD; good <= CKXInterierPart::LAST_GOOD; ++good) {
        anyGood = anyGood || IsControlVisibleInTree(hosted.FindChildByID(good));
    }
    // All conditions must hold together: the part is visible, the layout gave it more than 30
    // items, and the close dialog shows.
    const bool room = part != nullptr && part->IsVisible() && part->GetItems().size() > 30 &&
                      IsControlVisibleInTree(hosted.FindChildByID(CInterDesktop::CLOSE_DIALOG_ID));
    return std::string(room ? "room" : "no room") + (anyGood ? ", goods on sale" : "");
}

TEST(MenuDialogsRunTest, HelpAndTheHomeShowAndReturnToTheMenu)
{
    // Makes a way of leaving out of a key code. The hosted control it is handed is ignored, as the
    // key goes to the program as a whole.
    const auto key = [](int32_t code) { return [code](CMenuPlayer& player, CBaseControl&) { player.Key(code); }; };
    const auto back = [](CMenuPlayer& player, CBaseControl& hosted) {
        player.Click(ChildOf(hosted.FindChildByID(CKXHelpPart::DIALOG_ID), KXMenu::CHelpDesktop::BACK_COMMAND));
    };
    const auto close = [](CMenuPlayer& player, CBaseControl& hosted) {
        player.Click(ChildOf(hosted.FindChildByID(CInterDesktop::CLOSE_DIALOG_ID), kInteriorCloseButton));
    };
    // In the numbering of Key, like the codes at the top. The help has to return to the menu by
    // this key as well as by Escape.
    constexpr int32_t kKeyHome = 199;
    const int32_t help = CKXMainMenuDesktop::COMMAND_HELP;
    const int32_t home = CKXMainMenuDesktop::COMMAND_INTERIOR;
    // While the help page shows, the program draws it at most 60 times a second instead of keeping a
    // core busy.
    auto start = std::make_shared<std::pair<int, double>>(0, 0.0);
    // Measures over one stretch of game time: the first step stores the frame count and the time,
    // the second waits until at least one second has passed and compares.
    const std::vector<SStep> pace = {
        Do("click help", [help](CMenuPlayer& player) { player.Click(MenuButton(player, help)); }),
        {"help measured",
         [](CMenuPlayer& player) {
             return player.Idle() && Hosted(player, CKXMainMenuDesktop::ID_HELP_DESKTOP) != nullptr;
         },
         [start](CMenuPlayer& player) { *start = {player.GetFrames(), player.GetTime()}; }},
        {"help paced", [start](CMenuPlayer& player) { return player.GetTime() - start->second >= 1.0; },
         [start](CMenuPlayer& player) {
             // The wait above makes the divisor at least 1.0, so it cannot be zero. 61 frames in
             // 1.0 s give a rate of 61 and pass; the limit of 65 leaves some room above 60 for
             // uneven frames. 120 frames would be noted with their rate.
             const double rate = (player.GetFrames() - start->first) / (player.GetTime() - start->second);
             player.Note(rate <= 65.0 ? "help paced" : "help drawn " + std::to_string(rate) + " times a second");
             player.Key(kKeyEscape);
         }},
        Wait("help left", [](CMenuPlayer& player) { return player.InMenu(); }),
    };
    // The help is left in three ways, by Escape, by the Home key and by its back button. The home
    // is visited twice, so a state that the first visit failed to put back would show in the
    // second.
    const SRun run = RunScript(Join({
        {Wait("menu", [](CMenuPlayer& player) { return player.InMenu(); })},
        pace,
        VisitHosted("help", help, CKXMainMenuDesktop::ID_HELP_DESKTOP, PART_SLOT_HELP, key(kKeyEscape), HelpPage),
        VisitHosted("help", help, CKXMainMenuDesktop::ID_HELP_DESKTOP, PART_SLOT_HELP, key(kKeyHome), HelpPage),
        VisitHosted("help", help, CKXMainMenuDesktop::ID_HELP_DESKTOP, PART_SLOT_HELP, back, HelpPage),
        VisitHosted("home", home, CKXMainMenuDesktop::ID_INTERIOR_DESKTOP, PART_SLOT_INTERIOR, close, InteriorRoom),
        VisitHosted("home", home, CKXMainMenuDesktop::ID_INTERIOR_DESKTOP, PART_SLOT_INTERIOR, close, InteriorRoom),
        MenuAnswers("after help and home"),
    }));
    EXPECT_EQ(run.exitCode, 0) << run.log;
    // Two notes per visit, in the order of the VisitHosted calls above. The measuring steps
    // contribute "help paced" and the first "help left" before them.
    const std::vector<std::string> visits = {"help: page", "help left", "help: page", "help left", "help: page",
                                             "help left",  "home: room", "home left", "home: room", "home left"};
    std::vector<std::string> expected = {"menu", "help paced", "help left"};
    expected.insert(expected.end(), visits.begin(), visits.end());
    // These are the three notes of MenuAnswers under its label.
    for (const char* step : {"menu", "menu answers", "back"}) {
        expected.push_back(std::string("after help and home: ") + step);
    }
    EXPECT_EQ(run.notes, expected) << run.log;
    // Each time it is left, the menu takes its state back and switches the interior off.
    EXPECT_EQ(run.log.find("WARNING"), std::string::npos) << run.log;
}

// The player list's button of the row (0 to 4).
CBaseControl* RowButton(CMenuPlayer& player, int32_t row, int32_t button)
{
    // The rows have consecutive IDs and the buttons repeat inside every row, so the row has to be
    // found first and the button within it. Row 1 is the second line of the list.
    return ChildOf(ChildOf(player.Desktop()->GetProfileDialog(), KXMenu::CKXProfileDlg::FIRST_ROW + row), button);
}

// The players as the list's rows show them: names, the current one starred, empty rows as "-".
std::string Rows(CMenuPlayer& player)
{
    std::string text;
    for (int32_t row = 0; row < KXMenu::CKXProfileDlg::ROW_COUNT; ++row) {
        const CBaseControl* name = RowButton(player, row, KXMenu::CKXProfileDlg::NAME_BUTTON);
        const CBaseControl* remove = RowButton(player, row, KXMenu::CKXProfileDlg::DELETE_BUTTON);
        // A row without its buttons ends the text at once, so a broken layout is named instead of
        // being taken for an empty row.
        if (name == nullptr || remove == nullptr) {
            return "row " + std::to_string(row) + " missing";
        }
        // A row counts as empty when its delete button is disabled, whatever its caption says. The
        // star stands for the checked style of the name button. Two players with the second one
        // current read "Ada Wren* - - -".
        const bool empty = remove->HasStyle(Ostrel::Controls::StyleDisabled);
        text += (row > 0 ? " " : "") + (empty ? std::string("-") : std::string(name->GetText().c_str())) +
                (name->HasStyle(Ostrel::Controls::StyleChecked) ? "*" : "");
    }
    return text;
}

std::string StoreBytes()
{
    // The path is relative and works because RunScript's child has moved into the scratch folder.
    // A store that cannot be opened gives an empty string.
    std::ifstream file("home/Tolvenna/Brindlemoor 2/profiles.cfg", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A player's whole visit of the main menu on the program's real path: a second player made through
// an empty row (the name typed as text events), the first chosen again, the second deleted through
// the question, a volume changed and confirmed into the store, the help paged through, continue and
// a new game declined, and the program left by Quit.
TEST(MenuDialogsRunTest, PlayersOptionsHelpAndTheQuestionsOnTheRealPathThenQuit)
{
    const auto profiles = [](CMenuPlayer& player) { return player.Desktop()->GetProfileDialog(); };
    const auto name = [](CMenuPlayer& player) { return player.Desktop()->GetPlayerNameDialog(); };
    // Gives a click and a wait. The wait notes the label followed by the rows, so every opening of
    // the list also records who is in it and who is current.
    const auto openPlayers = [profiles](const std::string& label) {
        return std::vector<SStep>{
            Do("click players", [](CMenuPlayer& player) {
                player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_PROFILES));
            }),
            {label, [profiles](CMenuPlayer& player) { return player.Idle() && Settled(profiles(player)); },
             [label](CMenuPlayer& player) { player.Note(label + ": " + Rows(player)); }},
        };
    };
    auto store = std::make_shared<std::string>();
    auto volume = std::make_shared<float>(-1.0f);
    const auto help = [](CMenuPlayer& player) {
        CBaseControl* hosted = Hosted(player, CKXMainMenuDesktop::ID_HELP_DESKTOP);
        // Null while the help is not showing. It is looked up anew on each call, so no pointer is
        // kept between steps.
        return dynamic_cast<KXMenu::CKXHelpLogDlg*>(hosted != nullptr ? hosted->FindChildByID(CKXHelpPart::DIALOG_ID) : nullptr);
    };
    // Finds the question from the desktop on each call. The question about deleting a player is
    // instead looked up below the players dialog.
    const auto question = [](CMenuPlayer& player, int32_t id) { return player.Desktop()->FindChildByID(id); };
    std::vector<SStep> script = Join({
        {Wait("menu", [](CMenuPlayer& player) { return player.InMenu(); })},
        openPlayers("players"),
        {
            Do("look", [profiles](CMenuPlayer& player) {
                player.Note(Placement(profiles(player)));
                player.Shot("players");
                // The second row is empty: it asks for a new player's name.
                player.Click(RowButton(player, 1, KXMenu::CKXProfileDlg::NAME_BUTTON));
            }),
            {"name over the list",
             [name, profiles](CMenuPlayer& player) {
                 // Both must hold: the name entry has finished growing, and the list is still
                 // visible beneath it.
                 return player.Idle() && Settled(name(player)) && IsControlVisibleInTree(profiles(player));
             },
             [name](CMenuPlayer& player) {
                 player.Note("name over the list, " + Placement(name(player)));
                 player.Shot("name");
                 // The field is not clicked first, so the entry has to have the text focus by
                 // itself when it opens.
                 player.Type("Wren");
             }},
            Do("enter", [](CMenuPlayer& player) { player.Key(kKeyEnter); }),
            Wait("named", [](CMenuPlayer& player) { return player.InMenu(); }),
        },
        openPlayers("two players"),
        {Do("choose the first", [](CMenuPlayer& player) {
            // Choosing a player also closes the list, which is why the next step waits for the
            // bare menu.
            player.Click(RowButton(player, 0, KXMenu::CKXProfileDlg::NAME_BUTTON));
        })},
        {{"chosen", [](CMenuPlayer& player) { return player.InMenu(); },
          [](CMenuPlayer& player) { player.Note(std::string("chosen ") + CurrentProfile(player)->GetName().c_str()); }}},
        openPlayers("players again"),
        {
            Do("delete the second", [](CMenuPlayer& player) {
                player.Click(RowButton(player, 1, KXMenu::CKXProfileDlg::DELETE_BUTTON));
            }),
            {"asked",
             [profiles](CMenuPlayer& player) {
                 // The question has to have finished growing, since a click made earlier would be
                 // swallowed.
                 return player.Idle() && Settled(ChildOf(profiles(player), CKXMainMenuDesktop::ID_DELETE_PROFILE_QUESTION));
             },
             [profiles](CMenuPlayer& player) {
                 CBaseControl* asked = ChildOf(profiles(player), CKXMainMenuDesktop::ID_DELETE_PROFILE_QUESTION);
                 player.Note("asked " + std::string(ChildOf(asked, CKXMainMenuDesktop::ID_QUESTION_TITLE)->GetText().c_str()));
                 player.Shot("delete");
                 player.Click(ChildOf(asked, CKXMainMenuDesktop::COMMAND_YES));
             }},
            {"deleted",
             [profiles](CMenuPlayer& player) {
                 // The rows are read only after the question has gone, so they show the list after
                 // the deletion and not the one behind the question.
                 return player.Idle() && Settled(profiles(player)) &&
                        !IsControlVisibleInTree(ChildOf(profiles(player), CKXMainMenuDesktop::ID_DELETE_PROFILE_QUESTION));
             },
             [](CMenuPlayer& player) {
                 player.Note("deleted: " + Rows(player));
                 player.Key(kKeyEscape);
             }},
            Wait("players left", [](CMenuPlayer& player) { return player.InMenu(); }),
        },
        {
            Do("click options", [store, volume](CMenuPlayer& player) {
                *store = StoreBytes();
                *volume = CurrentProfile(player)->GetFirstVolume();
                // The store and the volume were read just above, before the dialog opens, and
                // serve as the "before" values for the check after the confirmation.
                player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_OPTIONS));
            }),
            Wait("options", [](CMenuPlayer& player) { return player.Idle() && Settled(player.Desktop()->GetOptionsDialog()); }),
            Do("drag the music slider to its left end", [](CMenuPlayer& player) {
                auto* slider = dynamic_cast<Ostrel::Controls::CSlider*>(
                    ChildOf(player.Desktop()->GetOptionsDialog(), CKXOptionsDlg::FIRST_VOLUME_SLIDER));
                const Ostrel::Controls::CRect rect = slider->GetScreenRect();
                // Same way to the thumb as in the options test: one slider height for the arrow,
                // the thumb's offset, and 4 pixels into the thumb.
                const int32_t thumbX = rect.left + rect.Height() + slider->GetThumbOffset() + 4;
                const int32_t y = (rect.top + rect.bottom) / 2;
                player.Drag(thumbX, y, rect.left - 40, y);
            }),
            Do("confirm", [](CMenuPlayer& player) {
                player.Click(ChildOf(player.Desktop()->GetOptionsDialog(), CKXOptionsDlg::CONFIRM_BUTTON));
            }),
            {"confirmed", [](CMenuPlayer& player) { return player.InMenu(); },
             [store, volume](CMenuPlayer& player) {
                 const bool lowered = CurrentProfile(player)->GetFirstVolume() < *volume;
                 // Confirming must lower the volume and change the bytes of the store. The earlier
                 // content must not have been empty, so a store that could not be read beforehand
                 // does not count as rewritten.
                 player.Note(std::string(lowered ? "volume lowered" : "volume kept") +
                             (StoreBytes() != *store && !store->empty() ? ", store rewritten" : ", store as before"));
             }},
        },
        {
            Do("click help", [](CMenuPlayer& player) {
                player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_HELP));
            }),
            Wait("help", [help](CMenuPlayer& player) { return player.Idle() && help(player) != nullptr; }),
        },
        [help] {
            std::vector<SStep> pages;
            // Each turn is a step of its own that waits for Idle, so a click is complete before
            // the next one is queued.
            for (int turn = 0; turn < 6; ++turn) {
                pages.push_back(Do("next page", [help](CMenuPlayer& player) {
                    player.Click(ChildOf(help(player), KXMenu::CKXHelpLogDlg::NEXT_BUTTON));
                }));
            }
            pages.push_back(Do("previous page", [help](CMenuPlayer& player) {
                // The page is noted before the click, so this is the page that the six forward
                // clicks reached, 2011. The step after it notes 2010, the result of going back
                // once.
                player.Note("help page " + std::to_string(help(player)->GetPage()));
                player.Click(ChildOf(help(player), KXMenu::CKXHelpLogDlg::PREVIOUS_BUTTON));
            }));
            pages.push_back(Do("leave help", [help](CMenuPlayer& player) {
                player.Note("help page " + std::to_string(help(player)->GetPage()));
                player.Key(kKeyEscape);
            }));
            pages.push_back(Wait("help left", [](CMenuPlayer& player) { return player.InMenu(); }));
            // The steps come from a loop, so this part of the script is built by a lambda that is
            // called on the spot.
            return pages;
        }(),
        {
            Do("play", [](CMenuPlayer& player) { player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_PLAY)); }),
            Wait("continue asked",
                 [question](CMenuPlayer& player) {
                     return player.Idle() && Settled(question(player, CKXMainMenuDesktop::ID_CONTINUE_QUESTION));
                 }),
            Do("no", [question](CMenuPlayer& player) {
                player.Click(ChildOf(question(player, CKXMainMenuDesktop::ID_CONTINUE_QUESTION), CKXMainMenuDesktop::COMMAND_NO));
            }),
            Wait("new game asked",
                 [question](CMenuPlayer& player) {
                     // The first question must be gone as well. Both have a No button with the
                     // same command, so the next click must not meet the wrong one.
                     return player.Idle() && Settled(question(player, CKXMainMenuDesktop::ID_NEW_GAME_QUESTION)) &&
                            !IsControlVisibleInTree(question(player, CKXMainMenuDesktop::ID_CONTINUE_QUESTION));
                 }),
            Do("no again", [question](CMenuPlayer& player) {
                player.Click(ChildOf(question(player, CKXMainMenuDesktop::ID_NEW_GAME_QUESTION), CKXMainMenuDesktop::COMMAND_NO));
            }),
            Wait("both declined", [](CMenuPlayer& player) { return player.InMenu(); }),
            Do("quit", [](CMenuPlayer& player) { player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_QUIT)); }),
            {"quitting",
             [](CMenuPlayer& player) {
                 CKXEngine* engine = player.GetEngine();
                 // Idle would never hold here, because it demands the menu state without a fade.
                 // Either sign of quitting is accepted: the state has been reached, or the fade is
                 // heading there.
                 return engine != nullptr && (engine->GetState() == SCREEN_STATE_QUIT || engine->GetFadeTarget() == SCREEN_STATE_QUIT);
             },
             [](CMenuPlayer& player) {
                 // Noted while the program is still running, from its own profile list: the
                 // deletion has left one player, and the first one is current.
                 player.Note(std::to_string(player.GetProfiles()->GetCount()) + " player, current " +
                             CurrentProfile(player)->GetName().c_str());
             }},
        },
    });
    const SRun run = RunScript(std::move(script));
    EXPECT_EQ(run.exitCode, 0) << run.log;
    // The rows tell the story: Ada alone, then Wren added and current, then Ada chosen again, then
    // Wren gone. The four dashes at the end show that the deleted row became empty.
    EXPECT_EQ(run.notes,
              (std::vector<std::string>{"menu", "players: Ada* - - - -", "framed", "name over the list, framed", "named",
                                        "two players: Ada Wren* - - -", "chosen Ada", "players again: Ada* Wren - - -",
                                        "asked Delete profile", "deleted: Ada* - - - -", "players left",
                                        "options", "volume lowered, store rewritten", "help", "help page 2011",
                                        "help page 2010", "help left", "continue asked", "new game asked",
                                        "both declined", "1 player, current Ada"}))
        << run.log;
}

// A player who types at once: the name entry that the players dialog's empty row opens takes the name
// typed while it still grows, with no click into its field, and Enter tapped within one frame adds
// the player.
TEST(MenuDialogsRunTest, ANameTypedAtOnceIntoAFreshlyOpenedNameEntryArrives)
{
    const auto profiles = [](CMenuPlayer& player) { return player.Desktop()->GetProfileDialog(); };
    const auto name = [](CMenuPlayer& player) { return player.Desktop()->GetPlayerNameDialog(); };
    std::vector<SStep> script = {
        Wait("menu", [](CMenuPlayer& player) { return player.InMenu(); }),
        Do("click players", [](CMenuPlayer& player) {
            player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_PROFILES));
        }),
        {"players", [profiles](CMenuPlayer& player) { return player.Idle() && Settled(profiles(player)); },
         [](CMenuPlayer& player) { player.Click(RowButton(player, 1, KXMenu::CKXProfileDlg::NAME_BUTTON)); }},
        {"typed", [name](CMenuPlayer& player) { return IsControlVisibleInTree(name(player)); },
         [name](CMenuPlayer& player) {
             // Records which case was really met. If the entry had already finished growing, the
             // note would differ and the test would fail instead of passing without having tried
             // the early typing.
             player.Note(name(player)->HasLiveShowCurve() ? "typed while the entry grows" : "typed once it had grown");
             player.Type("Wren");
         }},
        {"entry", [name](CMenuPlayer& player) { return player.Idle() && Settled(name(player)); },
         [name](CMenuPlayer& player) {
             // Read only once the entry has settled, so the text shown was typed during the growth
             // and survived it.
             player.Note("field '" + std::string(ChildOf(name(player), KXMenu::CPlayerNameDlg::NAME_EDIT)->GetText().c_str()) +
                         "'");
             // Goes through the event pump with down and up together, so the entry must react to a
             // key that is already released when the frame is handled.
             player.TapKey(SDL_SCANCODE_RETURN);
         }},
        {"named", [](CMenuPlayer& player) { return player.InMenu(); },
         [](CMenuPlayer& player) { player.Note(std::string("current ") + CurrentProfile(player)->GetName().c_str()); }},
    };
    const SRun run = RunScript(std::move(script));
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.notes, (std::vector<std::string>{"menu", "typed while the entry grows", "field 'Wren'", "current Wren"}))
        << run.log;
}

// A first start: the store has one profile without a name, so Play asks for one; until it is given,
// neither the cancel button nor Escape leaves, and the name starts the intro comic.
TEST(MenuDialogsRunTest, PlayWithoutAProfileAsksForANameThatStartsTheGame)
{
    const auto name = [](CMenuPlayer& player) { return player.Desktop()->GetPlayerNameDialog(); };
    std::vector<SStep> script = {
        Wait("menu", [](CMenuPlayer& player) { return player.InMenu(); }),
        Do("play", [](CMenuPlayer& player) { player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_PLAY)); }),
        // The entry answers no key while it grows.
        Wait("name shown", [name](CMenuPlayer& player) { return player.Idle() && Settled(name(player)); }),
        Do("look", [name](CMenuPlayer& player) {
            auto* ok = dynamic_cast<Ostrel::Controls::CButton*>(ChildOf(name(player), KXMenu::CPlayerNameDlg::OK_BUTTON));
            auto* cancel = dynamic_cast<Ostrel::Controls::CButton*>(ChildOf(name(player), KXMenu::CPlayerNameDlg::LEAVE_BUTTON));
            auto* edit = dynamic_cast<Ostrel::Controls::CEdit*>(ChildOf(name(player), KXMenu::CPlayerNameDlg::NAME_EDIT));
            // With the empty name of a first start, OK and cancel must both be disabled, so the
            // entry offers no button that works yet.
            player.Note(std::string(edit != nullptr ? "edit" : "no edit") +
                        (ok != nullptr && !ok->IsButtonInactive() ? ", ok enabled" : ", ok disabled") +
                        (cancel != nullptr && cancel->IsButtonInactive() ? ", cancel disabled" : ", cancel enabled"));
            player.Shot("first name");
            // Escape is sent while the entry is settled, so if it has no effect, that is not
            // because the dialog was still growing.
            player.Key(kKeyEscape);
        }),
        Do("still there", [name](CMenuPlayer& player) {
            // Runs after the Escape has been played completely. Then the name is typed, and the
            // next step looks at what the text changed.
            player.Note(IsControlVisibleInTree(name(player)) ? "stays after Escape" : "left by Escape");
            player.Type("Juniper");
        }),
        Do("ok", [name](CMenuPlayer& player) {
            auto* ok = dynamic_cast<Ostrel::Controls::CButton*>(ChildOf(name(player), KXMenu::CPlayerNameDlg::OK_BUTTON));
            // OK was disabled with an empty field; after "Juniper" it has to be enabled. The name
            // is then confirmed by Enter, not by the button.
            player.Note(ok != nullptr && !ok->IsButtonInactive() ? "ok enabled" : "ok disabled");
            player.Key(kKeyEnter);
        }),
        {"comic",
         [](CMenuPlayer& player) {
             CKXEngine* engine = player.GetEngine();
             // Asks for the engine's state directly, since Idle holds only in the main menu and
             // that has been left by now.
             return engine != nullptr && engine->GetState() == SCREEN_STATE_INTRO_COMIC;
         },
         [](CMenuPlayer& player) {
             player.Note(std::string("comic for ") + CurrentProfile(player)->GetName().c_str());
         }},
    };
    // Null means that no store is copied, which makes this a first start.
    const SRun run = RunScript(std::move(script), nullptr);
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.notes, (std::vector<std::string>{"menu", "name shown", "edit, ok disabled, cancel disabled",
                                                   "stays after Escape", "ok enabled", "comic for Juniper"}))
        << run.log;
}

// A player who played before: Play asks whether to continue; no asks about a new game; no again
// leaves both questions, and the menu answers.
TEST(MenuDialogsRunTest, TheQuestionsCloseByTheirButtons)
{
    const auto question = [](CMenuPlayer& player, int32_t id) { return player.Desktop()->FindChildByID(id); };
    std::vector<SStep> script = {
        Wait("menu", [](CMenuPlayer& player) { return player.InMenu(); }),
        Do("play", [](CMenuPlayer& player) { player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_PLAY)); }),
        Wait("continue asked",
             [question](CMenuPlayer& player) {
                 return player.Idle() && Settled(question(player, CKXMainMenuDesktop::ID_CONTINUE_QUESTION));
             }),
        Do("look", [question](CMenuPlayer& player) {
            CBaseControl* asked = question(player, CKXMainMenuDesktop::ID_CONTINUE_QUESTION);
            // Notes the frame and the title together, giving "framed, Continue".
            player.Note(Placement(asked) + ", " + ChildOf(asked, CKXMainMenuDesktop::ID_QUESTION_TITLE)->GetText().c_str());
            player.Shot("continue");
            player.Click(ChildOf(asked, CKXMainMenuDesktop::COMMAND_NO));
        }),
        Wait("new game asked",
             [question](CMenuPlayer& player) {
                 // Waits until the second question can be clicked and the first has disappeared,
                 // as in the longer run above.
                 return player.Idle() && Settled(question(player, CKXMainMenuDesktop::ID_NEW_GAME_QUESTION)) &&
                        !IsControlVisibleInTree(question(player, CKXMainMenuDesktop::ID_CONTINUE_QUESTION));
             }),
        Do("no", [question](CMenuPlayer& player) {
            player.Click(ChildOf(question(player, CKXMainMenuDesktop::ID_NEW_GAME_QUESTION), CKXMainMenuDesktop::COMMAND_NO));
        }),
        Wait("both closed", [](CMenuPlayer& player) { return player.InMenu(); }),
    };
    // The added steps show that neither question is left behind in the menu's states, where it
    // would block the buttons.
    const SRun run = RunScript(Join({std::move(script), MenuAnswers("after the questions")}), "profiles.named.cfg");
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.notes, (std::vector<std::string>{"menu", "continue asked", "framed, Continue", "new game asked",
                                                   "both closed", "after the questions: menu",
                                                   "after the questions: menu answers", "after the questions: back"}))
        << run.log;
}

// The menu as the demo data lays it out is built of the game's widgets, its buttons captioned from
// the locale; a click asks the common set for the hover and click sounds, which play from the real
// sample bank.
TEST(MenuDialogsRunTest, TheMenuIsBuiltOfGameWidgetsWhoseClickPlaysTheCommonSounds)
{
    // The recorder is made in one step and destroyed in a later one. A unique_ptr alone could not
    // be captured, since std::function needs captures that can be copied, so a shared_ptr holds
    // it.
    auto recorder = std::make_shared<std::unique_ptr<OstrelTest::CRecordingSoundSet>>();
    auto heard = std::make_shared<std::string>();
    // Names the game's own widget class behind a control. A control of some other class reads
    // "engine control", and a null pointer reads "missing", so the note tells the two failures
    // apart.
    const auto kind = [](CBaseControl* control) -> std::string {
        if (dynamic_cast<CMenuSlider*>(control) != nullptr) {
            return "slider";
        }
        if (dynamic_cast<CMenuCheckButton*>(control) != nullptr) {
            return "check box";
        }
        if (dynamic_cast<CMenuStatic*>(control) != nullptr) {
            return "label";
        }
        return control != nullptr ? "engine control" : "missing";
    };
    const SRun run = RunScript({
        Wait("menu", [](CMenuPlayer& player) { return player.InMenu(); }),
        Do("captions and click",
           [recorder, heard](CMenuPlayer& player) {
               std::string captions;
               for (const int32_t id : {1001, 1002, 1003, 1006, 1011, 1004}) {
                   // The cast fails for a button that is not the game's own class, and the caption
                   // is then replaced by "(engine button)".
                   auto* button = dynamic_cast<CMenuButton*>(MenuButton(player, id));
                   captions += button != nullptr ? button->GetText().c_str() : "(engine button)";
                   // 1004 comes last in the list, so it gets no space after it and the captions
                   // end cleanly with "Quit".
                   captions += id != 1004 ? " " : "";
               }
               player.Note(captions);
               *recorder = std::make_unique<OstrelTest::CRecordingSoundSet>(true);
               (*recorder)->afterPlay = [heard](int32_t id) {
                   // Asked right after the play request: the sample must be playing at that
                   // moment, so a request without a sound behind it is noted as "silent".
                   const bool playing = KXData::g_CommonData != nullptr &&
                                        KXData::g_CommonData->IsSoundPlaying(static_cast<KXData::ESoundID>(id));
                   *heard += std::to_string(id) + (playing ? " playing; " : " silent; ");
               };
               // Made after the recorder is in place. The pointer reaches the button one update
               // before the press, so the hover sound, 23, comes ahead of the click sound, 22.
               player.Click(MenuButton(player, CKXMainMenuDesktop::COMMAND_OPTIONS));
           }),
        Wait("options", [](CMenuPlayer& player) { return player.Idle() && IsControlVisibleInTree(player.Desktop()->GetOptionsDialog()); }),
        Do("look and leave",
           [kind, recorder, heard](CMenuPlayer& player) {
               // The recorder goes before the dialog is closed, so the sounds of leaving do not
               // get into the text.
               recorder->reset();
               player.Note(*heard);
               CBaseControl* options = player.Desktop()->GetOptionsDialog();
               // One control of each kind from the options dialog: 2010 must be a slider, 2004 a
               // check box and 2020 a label.
               player.Note(kind(ChildOf(options, 2010)) + ", " + kind(ChildOf(options, 2004)) + ", " +
                           kind(ChildOf(options, 2020)));
               player.Key(kKeyEscape);
           }),
        Wait("back", [](CMenuPlayer& player) { return player.InMenu(); }),
    });
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.notes, (std::vector<std::string>{"menu", "Play Options Players Help Home Quit", "options",
                                                   "23 playing; 22 playing; ", "slider, check box, label",
                                                   "back"}));
}

// The first splash picture zooms in while it shows; the bars of the window outside the game area
// (one row above it and two below in the 1024 x 768 window) stay black to the end of the zoom.
class CSplashWatcher final : public CKXGameApplication {
public:
    const std::vector<std::string>& GetNotes() const noexcept { return m_notes; }

    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        m_time = time;
        CKXEngine* engine = GetEngine();
        CKXPart* splash = engine != nullptr ? engine->GetPart(PART_SLOT_BRAND_SPLASH) : nullptr;
        // Set once, at the first update that finds the splash active. The negative start value
        // means that it has not been seen yet.
        if (m_splashStart < 0.0 && splash != nullptr && splash->IsActive()) {
            m_splashStart = time;
        }
        // Ends the run after the one measurement or after 60 s. If the splash never came, the
        // notes stay empty and the comparison fails.
        if (time > 60.0 || m_probed) {
            RequestQuit();
        }
    }

    void Render() override
    {
        // The measurement reads the frame that this call has just drawn, so drawing has to come
        // first.
        CKXGameApplication::Render();
        // Late in the zoom, before the picture fades out at 2.5 s.
        if (m_probed || m_splashStart < 0.0 || m_time - m_splashStart < 2.2) {
            return;
        }
        // Set before the work, so there is a single measurement; the next Update sees it and
        // quits.
        m_probed = true;
        // The rows of the window that the game area leaves over: 768 - 765 = 3.
        const int bars = ScreenHeight - 765;
        m_notes.push_back("bars " + std::to_string(bars));
        std::vector<uint8_t> frame(static_cast<size_t>(ScreenWidth * ScreenHeight * 4));
        ReadFrame(0, ScreenWidth, frame);
        // The largest red, green or blue value in one row; alpha is left out. In a window 1024
        // wide, row 4 starts at byte 4 * 1024 * 4 = 16384.
        const auto brightest = [&](int row) {
            int most = 0;
            const size_t begin = static_cast<size_t>(row) * static_cast<size_t>(ScreenWidth) * 4;
            for (size_t at = begin; at < begin + static_cast<size_t>(ScreenWidth) * 4; at += 4) {
                most = std::max({most, static_cast<int>(frame[at]), static_cast<int>(frame[at + 1]),
                                 static_cast<int>(frame[at + 2])});
            }
            return most;
        };
        // The frame may come back either way up: the outermost rows are bars at both ends.
        const bool black = brightest(0) < 16 && brightest(ScreenHeight - 1) < 16;
        m_notes.push_back(black ? "bars black" : "bars drawn over");
        // Rows 4 and 763 of 768 lie inside the picture whichever way up the frame came, as the
        // bars are at most two rows deep. Without this check, a completely black frame would pass
        // for clean bars.
        m_notes.push_back(brightest(4) > 40 && brightest(ScreenHeight - 5) > 40 ? "picture shows" : "picture missing");
    }

private:
    std::vector<std::string> m_notes;
    double m_time = 0.0;
    // Below zero until the splash has been seen active. Render uses that to skip every frame
    // before it.
    double m_splashStart = -1.0;
    bool m_probed = false;
};

TEST(MenuDialogsRunTest, TheZoomingSplashStaysInsideTheGameArea)
{
    const OstrelTest::CScratchFolder folder;
    // A fresh store keeps the settings' window as it is: the stored players ask for 16-bit colour,
    // which a window cannot take, and applying them refits a window as large as the desktop.
    LinkDataSet(folder, nullptr);
    // The same preparation as in RunScript, but with the watcher as the application and no script:
    // the splash runs untouched by keys, which would cut the zoom short.
    const int exitCode = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const std::unique_ptr<CSplashWatcher> application = CKXGameApplication::Create<CSplashWatcher>();
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        std::ofstream file(folder / "notes.txt");
        // Written once the program has ended, since the notes live in the child and the comparison
        // is made in the parent.
        for (const std::string& note : application->GetNotes()) {
            file << note << "\n";
        }
        return code;
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ScreenTest::ReadLines(folder / "notes.txt"),
              (std::vector<std::string>{"bars 3", "bars black", "picture shows"}));
}

} // namespace
