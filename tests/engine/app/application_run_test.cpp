/*
 * Runs whole applications through Ostrel::RunApplication in child processes and checks what they
 * leave behind: the exit code, the text of the message box and the log. The child first enters a
 * scratch folder, so the parent finds the files there once the child has ended. A table row is
 * handed to an application class that throws, quits or breaks a part of its start as the row says.
 * The test then searches the log for lines that must or must not appear. Many of those lines are
 * written by the application classes here, so their wording and the tables have to change
 * together.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "app_test_support.h"
#include "engine/app/EntryPoint.h"
#include "engine/app/RendererChoice.h"
#include "engine/app/StdApplication.h"
#include "engine/controls/ControlsManager.h"
#include "engine/foundation/ConfigStdGame.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Profile.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/sound/SoundDriver.h"
#include "platform/MessageBox.h"
#include "platform/SdlWindowEvents.h"

// The three guarded stages, each run in a child process so that the exit code is the real one.
namespace {

using OstrelTest::CScratchFolder;
using OstrelTest::ReadText;
using OstrelTest::RunInChildProcess;
using OstrelTest::WriteText;

// A relative name: the child writes it into its current folder, which EnterScratchFolder has made
// the scratch folder, and the parent reads the same name under that folder.
constexpr const char* kBoxFile = "box.txt";
// The log is named after the program file.
constexpr const char* kLogFile = "test_engine_app.log";

// Records the box in the current folder instead of showing it.
void RecordMessageBox(const char* caption, const char* text)
{
    // Mode "w" truncates, so if two boxes were shown the file would hold the later one.
    if (std::FILE* file = std::fopen(kBoxFile, "w")) {
        std::fprintf(file, "%s: %s", caption, text);
        std::fclose(file);
    }
}

// In the child: the scratch folder becomes the current folder and the runtime folder (so that the
// single-instance locks of tests running side by side do not meet), and the box is recorded.
bool EnterScratchFolder(const std::filesystem::path& folder)
{
    // The last argument overwrites a value inherited from the parent. The change stays inside the
    // child process.
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // Has to be in place before RunApplication, because a failing start shows its box from inside
    // that call. The box file's path is resolved when the box is written, so setting the hook
    // ahead of chdir does no harm.
    Ostrel::Platform::SetMessageBoxHook(&RecordMessageBox);
    // On false the callers return 90, an exit code that no table row expects, so a failed setup
    // cannot pass for a tested outcome.
    return chdir(folder.c_str()) == 0;
}

// None equals no stage that CStageApplication passes to Stage(), so a run with it throws nothing.
enum class EStage { None, Create, Execute, Destroy };
// The kinds differ in what a handler can learn from them: an engine exception with a text, one
// with an empty text, a standard exception, and an int that carries no text at all.
enum class EThrown { EngineException, EmptyEngineException, StandardException, Integer };

// Throws the object that belongs to the kind. The texts come back in the table's log lines and
// boxes.
[[noreturn]] void ThrowKind(EThrown kind)
{
    switch (kind) {
    case EThrown::EngineException:
        throw Ostrel::CException("Create failed");
    case EThrown::EmptyEngineException:
        throw Ostrel::CException("");
    case EThrown::StandardException:
        throw std::runtime_error("loop broke");
    case EThrown::Integer:
        throw 7;
    }
    // Reached just by a value outside the enumeration. A [[noreturn]] function must not return, so
    // this throw closes the path after the switch.
    throw 0;
}

// Logs each stage it enters and throws in the one chosen by the constructor, so the log shows how
// far the run came before it failed.
class CStageApplication final : public Ostrel::CApplication {
public:
    CStageApplication(EStage stage, EThrown kind) : m_stage(stage), m_kind(kind) {}

    void Create() override { Stage(EStage::Create, "create"); }
    void Execute() override { Stage(EStage::Execute, "execute"); }
    // With the Destroy stage chosen, Stage() throws before Shutdown(true) is reached. OnDestroy
    // then does not run, which is why the DestroyThrowsSomethingElse row expects no "stage: game
    // release" line.
    void Destroy() override
    {
        Stage(EStage::Destroy, "destroy");
        Shutdown(true);
    }
    void OnDestroy() override { Ostrel::LogError("stage: game release"); }

private:
    void Stage(EStage stage, const char* name)
    {
        // Logged ahead of the throw, so a stage that fails still counts as reached. The line a row
        // expects to be missing is therefore one that comes later, not the failing stage's own.
        Ostrel::LogError("stage: %s", name);
        if (stage == m_stage) {
            ThrowKind(m_kind);
        }
    }

    EStage m_stage;
    EThrown m_kind;
};

// One row of the guarded-stage table: where to throw, what to throw, and the traces the run must
// leave.
struct SGuardCase {
    const char* name;
    EStage stage;
    EThrown kind;
    int exitCode;
    // Looked for as a substring anywhere in the log, so time stamps or prefixes around it do not
    // matter.
    const char* logLine;
    // The recorded box in full, caption, colon and message. It is compared for equality, unlike
    // the log line.
    const char* box;
    // Log text that must be absent because the run ended before it; null skips the check.
    const char* stageNotReached;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in its
// messages. Without it the struct would be shown as raw bytes.
void PrintTo(const SGuardCase& guardCase, std::ostream* stream)
{
    *stream << guardCase.name;
}

class GuardedStagesTest : public ::testing::TestWithParam<SGuardCase> {
protected:
    // GoogleTest builds a new fixture for every test, so one row does not see the files of
    // another. The folder belongs to the parent and is still there when the child has ended.
    CScratchFolder m_folder;
};

TEST_P(GuardedStagesTest, EndsWithTheExitCodeAndTheBox)
{
    const SGuardCase& guardCase = GetParam();
    // The lambda's result becomes the child's exit code, whether it comes from the setup check or
    // from RunApplication.
    const int exitCode = RunInChildProcess([&] {
        if (!EnterScratchFolder(m_folder.Path())) {
            return 90;
        }
        // Made inside the child, so the parent's process never holds this application or the state
        // it sets up.
        CStageApplication application(guardCase.stage, guardCase.kind);
        // Just a program name, without options. The log is still expected under the program file's
        // name, not under "game".
        const char* arguments[] = {"game"};
        return Ostrel::RunApplication(application, 1, arguments);
    });
    EXPECT_EQ(exitCode, guardCase.exitCode);

    // Read after the child has ended, when nothing writes to the log any more.
    const std::string log = ReadText(m_folder / kLogFile);
    EXPECT_NE(log.find(guardCase.logLine), std::string::npos) << log;
    EXPECT_EQ(ReadText(m_folder / kBoxFile), guardCase.box);
    if (guardCase.stageNotReached != nullptr) {
        EXPECT_EQ(log.find(guardCase.stageNotReached), std::string::npos) << log;
    }
}

// CreateThrows, traced: Stage() logs "stage: create" and throws, the run ends with 1, the box
// reads "Fatal Error: Create failed", and "stage: execute" is missing from the log. An exception
// with an empty text is reported as "(no message)", and the int as "UNHANDLED EXCEPTION FOUND".
// NormalRun's kind is unused, since None never matches. The lambda turns the row's name into the
// test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, GuardedStagesTest,
    ::testing::Values(
        SGuardCase{"NormalRun", EStage::None, EThrown::Integer, 0, "stage: game release", "", nullptr},
        SGuardCase{"CreateThrows", EStage::Create, EThrown::EngineException, 1, "EXCEPTION FOUND: Create failed",
                   "Fatal Error: Create failed", "stage: execute"},
        SGuardCase{"CreateThrowsWithoutMessage", EStage::Create, EThrown::EmptyEngineException, 1,
                   "EXCEPTION FOUND: (no message)", "Fatal Error: (no message)", "stage: execute"},
        SGuardCase{"ExecuteThrowsStandardException", EStage::Execute, EThrown::StandardException, 1,
                   "EXCEPTION FOUND: loop broke", "Fatal Error: loop broke", "stage: destroy"},
        SGuardCase{"DestroyThrowsSomethingElse", EStage::Destroy, EThrown::Integer, 1, "UNHANDLED EXCEPTION FOUND",
                   "Fatal Error: UNHANDLED EXCEPTION FOUND", "stage: game release"}),
    [](const ::testing::TestParamInfo<SGuardCase>& info) { return std::string(info.param.name); });

// Borrows the parameterised fixture for its folder. A TEST_F has no parameter, so GetParam() must
// not be called here.
TEST_F(GuardedStagesTest, FailureShutsDownWithoutTheGameRelease)
{
    // The exit code is not looked at. A child that failed its setup shows up in the log search
    // below instead.
    RunInChildProcess([&] {
        if (!EnterScratchFolder(m_folder.Path())) {
            return 90;
        }
        CStageApplication application(EStage::Execute, EThrown::EngineException);
        return Ostrel::RunApplication(application, 0, nullptr);
    });
    const std::string log = ReadText(m_folder / kLogFile);
    // This line is not written by CStageApplication: it shows that the engine's shutdown ran after
    // the failure. The search after it shows that the shutdown left OnDestroy out.
    EXPECT_NE(log.find("Destroying Standard Application"), std::string::npos) << log;
    EXPECT_EQ(log.find("stage: game release"), std::string::npos) << log;
}

// The standard application over the chosen back end (SDL's offscreen driver in the tests): it
// ends its loop after a few updates with a quit request, as a closed window would.
class CQuittingApplication final : public Ostrel::CStdApplication {
public:
    // Sets values that the settings file or the expected folder can be checked against, before
    // RunApplication reads the file.
    explicit CQuittingApplication(bool failGameStart) : m_failGameStart(failGameStart)
    {
        // The colon cannot stay in the folder's name: the PerUserFolder row expects "Brindlemoor -
        // Test".
        SetApplicationName("Brindlemoor: Test");
        // The save_local attribute has the last word. With "1" the files land in the current
        // folder in spite of this call.
        SetUsePerMachineFolder(true);
        // The opposite of packfile="0" in the settings file, so "folder mode 1" in the log proves
        // that the file was read and applied.
        SetPackFile(true);
        SetUpdateRate(50);
    }

    // The capital letter matches the file the tests write. The default name is "settings.xml",
    // which a case-sensitive file system would not find.
    Ostrel::CString GetSettingsFileName() const override { return "Settings.xml"; }

    void OnGameInit() override
    {
        // Folder mode is the inverse of the pack file flag: 0 when a pack file is used, 1 when
        // loose files are.
        Ostrel::LogError("game init %dx%d folder mode %d", GetWindowWidth(), GetWindowHeight(), IsPackFile() ? 0 : 1);
        // Without a root desktop the line is left out, and the parent's search for "controls root
        // 640x480" fails.
        if (const Ostrel::Controls::CDesktop* root = ControlsRoot()) {
            Ostrel::LogError("controls root %dx%d", root->GetWindowRect().Width(), root->GetWindowRect().Height());
        }
        // Thrown after both lines are logged, because the test looks for them in the failing row
        // too. The empty text leads to "(no message)" in the box.
        if (m_failGameStart) {
            throw Ostrel::CException("");
        }
    }
    void OnGameShutdown() override { Ostrel::LogError("game shutdown"); }
    void Update(double /*time*/, double /*step*/) override
    {
        // Equality, not "at least": should more updates run before the quit request takes effect,
        // the lines and the request are still issued once.
        if (++m_updates == 3) {
            const Ostrel::Controls::CDesktop* root = ControlsRoot();
            // A visible time above zero means that the controls were updated with a real time step
            // before the third update.
            if (root != nullptr && root->GetVisibleTime() > 0.0f) {
                Ostrel::LogError("controls updated");
            }
            Ostrel::LogError("three updates");
            // Ends the loop. Without it the child would keep running and the parent would go on
            // waiting for its exit code.
            Ostrel::Platform::PostQuitEvent();
        }
    }

private:
    // Both the controls and their manager may be null, so each is checked before the next step.
    // The result is borrowed, not owned.
    const Ostrel::Controls::CDesktop* ControlsRoot() const
    {
        Ostrel::Controls::CControlsManager* manager = GetControls() != nullptr ? GetControls()->GetManager() : nullptr;
        return manager != nullptr ? manager->GetRootDesktop() : nullptr;
    }

    bool m_failGameStart;
    int m_updates = 0;
};

// One row for a full run in a window: what the settings and the game do, and where the traces are
// expected.
struct SStandardRunCase {
    const char* name;
    // Pasted as it stands into the save_local attribute of the settings file.
    const char* saveLocal;
    bool failGameStart;
    int exitCode;
    // Where the log and the profiles go, under the scratch folder.
    const char* userFolder;
    const char* logLine;
};

void PrintTo(const SStandardRunCase& runCase, std::ostream* stream)
{
    *stream << runCase.name;
}

class StandardRunTest : public ::testing::TestWithParam<SStandardRunCase> {
protected:
    CScratchFolder m_folder;
};

TEST_P(StandardRunTest, RunsThroughTheStagesInAWindow)
{
    const SStandardRunCase& runCase = GetParam();
    // Must exist before the child starts. The size 640,480 comes back in the log twice, from the
    // window in "game init 640x480" and from the root desktop in "controls root 640x480".
    WriteText(m_folder / "Settings.xml",
              std::string("<app_settings><render window_size=\"640,480\" fullscreen=\"0\"/>"
                          "<settings packfile=\"0\" loglevel=\"2\" save_local=\"") +
                  runCase.saveLocal + "\"/></app_settings>");
    const int exitCode = RunInChildProcess([&] {
        if (!EnterScratchFolder(m_folder.Path())) {
            return 90;
        }
        // Keeps the per-user folder inside the scratch folder. The space in the name also runs
        // through the path handling.
        setenv("XDG_DATA_HOME", (m_folder / "data home").c_str(), 1);
        CQuittingApplication application(runCase.failGameStart);
        return Ostrel::RunApplication(application, 0, nullptr);
    });
    EXPECT_EQ(exitCode, runCase.exitCode);

    // For the rows with "." this is the scratch folder itself, which is the child's current
    // folder.
    const std::filesystem::path userFolder = m_folder / runCase.userFolder;
    const std::string log = ReadText(userFolder / kLogFile);
    EXPECT_NE(log.find("game init 640x480 folder mode 1"), std::string::npos) << log;
    EXPECT_NE(log.find("controls root 640x480"), std::string::npos) << log;
    EXPECT_NE(log.find(runCase.logLine), std::string::npos) << log;
    // A normal end leaves the profile store and its backup beside the log and no box file. A
    // failed start leaves a box and must not log "game shutdown", since OnGameShutdown belongs to
    // a game that has started.
    if (runCase.exitCode == 0) {
        EXPECT_NE(log.find("controls updated"), std::string::npos) << log;
        EXPECT_TRUE(std::filesystem::exists(userFolder / "test_engine_app.cfg"));
        EXPECT_TRUE(std::filesystem::exists(userFolder / "test_engine_app.cfg.bak"));
        EXPECT_FALSE(std::filesystem::exists(m_folder / kBoxFile));
    } else {
        EXPECT_EQ(log.find("game shutdown"), std::string::npos) << log;
        EXPECT_EQ(ReadText(m_folder / kBoxFile), "Fatal Error: (no message)");
    }
}

// The first two rows differ in save_local alone as far as the run goes: "0" sends the log and the
// profiles to the per-user folder under "data home", "1" keeps them in the current folder. The
// third row makes OnGameInit throw and expects exit code 1.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardRunTest,
    ::testing::Values(SStandardRunCase{"PerUserFolder", "0", false, 0, "data home/Tolvenna/Brindlemoor - Test",
                                       "game shutdown"},
                      SStandardRunCase{"SaveLocal", "1", false, 0, ".", "three updates"},
                      SStandardRunCase{"GameStartThrowsWithoutMessage", "1", true, 1, ".",
                                       "EXCEPTION FOUND: (no message)"}),
    [](const ::testing::TestParamInfo<SStandardRunCase>& info) { return std::string(info.param.name); });

// The standard application that notes the display it starts in and the store's display flags,
// then quits.
class CDisplayNotingApplication final : public Ostrel::CStdApplication {
public:
    // Asks for no display mode of its own, so what OnGameInit sees comes from the profile store
    // and the settings file.
    CDisplayNotingApplication()
    {
        SetApplicationName("Brindlemoor: Test");
        SetPackFile(false);
        SetUpdateRate(50);
    }

    Ostrel::CString GetSettingsFileName() const override { return "Settings.xml"; }

    void OnGameInit() override
    {
        // Two sources go into one line: the renderer's mode tells which display the run got, the
        // store tells what is kept for the next run. A 32-bit request is written as 24 bits, the
        // other as 16.
        const Ostrel::CDisplayMode mode = GetRenderer()->GetDisplayMode();
        // The back end reports the colour depth the device gave, so only the store tells the one asked for.
        Ostrel::LogError("display %s, store %s %d bits", mode.fullscreen ? "full screen" : "windowed",
                         GetConfig()->IsFullScreen() ? "full screen" : "windowed", GetConfig()->IsColour32() ? 24 : 16);
        // The line is all the test needs, so the quit request is posted during the start and no
        // update has to be counted.
        Ostrel::Platform::PostQuitEvent();
    }
};

// Gives the store plain profiles without game data, which is enough to save a file in the parent
// process.
class CNoProfiles final : public Ostrel::CStdGamePlayerProfiles {
public:
    std::unique_ptr<Ostrel::CStdGamePlayerProfile> CreateProfile() override
    {
        return std::make_unique<Ostrel::CStdGamePlayerProfile>();
    }
};

// Fixes the order of precedence: the store is applied first, an attribute in the settings file
// overrides it, and the store then holds the overriding value. An attribute that is missing leaves
// the store's value alone.
TEST(StartupDisplayTest, TheSettingsFileSpeaksAfterTheProfileStoreAndTheStoreKeepsWhatItSaid)
{
    const struct {
        const char* name;
        // Attributes of `render` besides the window size.
        const char* render;
        // Whether there is a store; it asks for a window in 32-bit colour.
        bool store;
        const char* line;
    } cases[] = {
        // A fresh store asks for full screen in 16-bit colour.
        {"a fresh store under settings for a window", "fullscreen=\"0\"", false,
         "display windowed, store windowed 16 bits"},
        {"a windowed store under settings for full screen", "fullscreen=\"1\" bpp32=\"0\"", true,
         "display full screen, store full screen 16 bits"},
        {"settings silent", "", true, "display windowed, store windowed 24 bits"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A new folder for each row, so a store saved for one row cannot be loaded by the next.
        const CScratchFolder folder;
        // The row's text is placed among the attributes of render. In the silent row nothing is
        // added, and the window size is left as the sole attribute.
        WriteText(folder / "Settings.xml", std::string("<app_settings><render window_size=\"640,480\" ") + test.render +
                                               "/><settings packfile=\"0\" save_local=\"1\"/></app_settings>");
        // Writes the store in the parent, before the child starts, through the same class that the
        // application uses.
        if (test.store) {
            CNoProfiles profiles;
            const Ostrel::ref_ptr<Ostrel::CStdGameConfigFile> config(new Ostrel::CStdGameConfigFile());
            config->AttachProfiles(&profiles);
            // Window and 32-bit colour are both the opposite of what a fresh store asks for, so a
            // store that was not loaded would show in the "settings silent" row.
            config->SetFullScreen(false);
            config->SetColour32(true);
            // The name must be the program file's name with .cfg, where the application looks for
            // its store. A failed save ends the test, since the row would otherwise run against a
            // fresh store.
            ASSERT_TRUE(config->Save((folder / "test_engine_app.cfg").c_str()));
            // The profiles object is a local of this block, so the store lets go of the pointer
            // before the block ends.
            config->AttachProfiles(nullptr);
        }
        const int exitCode = RunInChildProcess([&] {
            if (!EnterScratchFolder(folder.Path())) {
                return 90;
            }
            CDisplayNotingApplication application;
            return Ostrel::RunApplication(application, 0, nullptr);
        });
        EXPECT_EQ(exitCode, 0);
        const std::string log = ReadText(folder / kLogFile);
        // Second row, traced: the store says window and 32-bit, the settings say fullscreen="1"
        // and bpp32="0", so the line reads "display full screen, store full screen 16 bits".
        EXPECT_NE(log.find(test.line), std::string::npos) << log;
    }
}

// Classes of a game whose registration or construction goes wrong.
class CClashingClass {};
// Registering it succeeds, because that does not construct an object. The exception comes later,
// when OnGameInit asks for an instance.
class CThrowingClass {
public:
    CThrowingClass() { throw Ostrel::CException("CThrowingClass cannot be made"); }
};

} // namespace

namespace Ostrel::Reflection {

// A full specialisation has to be declared before the first use that would instantiate the
// template, so these two stand ahead of the registration lists that refer to the classes.
template <>
CTypeInfo** RegisterClass<CClashingClass>()
{
    // The counted base holds this name already.
    return InitClass<CClashingClass>("Ostrel::CReferenced");
}

template <>
CTypeInfo** RegisterClass<CThrowingClass>()
{
    // The same name is passed to FindType in OnGameInit; the two must stay equal.
    CTypeInfo** type = InitClass<CThrowingClass>("StartTests::CThrowingClass");
    // Gives the type the constructor that CreateInstance runs, and with it the way to the
    // exception.
    AddDefaultConstructor<CThrowingClass>();
    return type;
}

} // namespace Ostrel::Reflection

namespace {

// CBrokenStartApplication reads these in different places: the renderer case in its constructor,
// the two class cases when it lists registrations, the sound case when the driver is started.
// ThrowingConstructor is read again in OnGameInit.
enum class EStartFailure { ClashingName, ThrowingConstructor, NoSoundDriver, NoRendererStarts };

// A null result means that the back end did not start. With this function in every row of the
// table, the start runs out of renderers.
std::unique_ptr<Ostrel::Graphics::CGraphics> CreateNoBackEnd(Ostrel::Graphics::IGraphicsApplication* /*application*/,
                                                             Ostrel::Graphics::IWindowApplication* /*window*/)
{
    return nullptr;
}

// Every row of the program's table, none of which starts.
constexpr Ostrel::CGraphicsDriverEntry kFailingRenderers[] = {
    {Ostrel::GRAPHICS_DRIVER_D3D8, "D3D8", "Direct3D 8", &CreateNoBackEnd, true, true},
    {Ostrel::GRAPHICS_DRIVER_OPENGL, "OpenGL", "OpenGL", &CreateNoBackEnd, true, true},
    {Ostrel::GRAPHICS_DRIVER_SOFTWARE, "SFTW", "Software Emulation", &CreateNoBackEnd, false, true},
};

// The entry carries the name under which the class is registered, here one that the engine's own
// lists have taken.
constexpr Ostrel::Reflection::SStartupRegistration kClashingList[] = {
    {"Ostrel::CReferenced", &Ostrel::Reflection::RegisterClassRoutine<CClashingClass>}};
constexpr Ostrel::Reflection::SStartupRegistration kThrowingList[] = {
    {"StartTests::CThrowingClass", &Ostrel::Reflection::RegisterClassRoutine<CThrowingClass>}};

// The standard application with one part of its start broken.
class CBrokenStartApplication final : public Ostrel::CStdApplication {
public:
    explicit CBrokenStartApplication(EStartFailure failure) : m_failure(failure)
    {
        // Set in the constructor, so the table is in place before RunApplication picks a renderer.
        // The table is a constant with static storage and outlives the application.
        if (failure == EStartFailure::NoRendererStarts) {
            UseGraphicsDriverTable(kFailingRenderers);
        }
    }

    Ostrel::CString GetSettingsFileName() const override { return "Settings.xml"; }
    std::vector<Ostrel::StartupRegistrationList> GetStartupRegistrations() const override
    {
        // The engine's lists come first and the broken one is appended, so the clash is met on the
        // game's class and not on the engine's.
        std::vector<Ostrel::StartupRegistrationList> lists = CStdApplication::GetStartupRegistrations();
        if (m_failure == EStartFailure::ClashingName) {
            lists.emplace_back(kClashingList);
        } else if (m_failure == EStartFailure::ThrowingConstructor) {
            lists.emplace_back(kThrowingList);
        }
        return lists;
    }
    std::unique_ptr<Ostrel::Sound::CSoundDriver> StartSoundDriver(Ostrel::Sound::CSoundManager& manager) override
    {
        // The other rows go on to the base version, so that sound starts as usual and just the
        // chosen part fails.
        return m_failure == EStartFailure::NoSoundDriver ? nullptr : CStdApplication::StartSoundDriver(manager);
    }
    void OnGameInit() override
    {
        // Logged before the throwing instance is made, so the ThrowingConstructor row counts the
        // game's start as reached.
        Ostrel::LogError("game init");
        if (m_failure == EStartFailure::ThrowingConstructor) {
            // This row's list has registered the type by now, so the lookup finds it.
            // CreateInstance then lets the constructor's exception out.
            Ostrel::Reflection::CReflection::Instance()->FindType("StartTests::CThrowingClass")->CreateInstance();
        }
    }
    void OnGameShutdown() override { Ostrel::LogError("game shutdown"); }

private:
    EStartFailure m_failure;
};

struct SStartFailureCase {
    const char* name;
    EStartFailure failure;
    // The message alone; the test puts "Fatal Error: " in front of it.
    const char* box;
    // Whether the game's own start was reached.
    bool gameInit;
};

void PrintTo(const SStartFailureCase& failureCase, std::ostream* stream)
{
    *stream << failureCase.name;
}

class StartFailureTest : public ::testing::TestWithParam<SStartFailureCase> {
protected:
    CScratchFolder m_folder;
};

// Each failure ends the start with its message in the box and exit code 1, and shuts down what was
// made without the game's release.
TEST_P(StartFailureTest, EndsWithTheBoxAndExitCodeOne)
{
    const SStartFailureCase& failureCase = GetParam();
    // Without save_local here, and without a request for a per-machine folder in the application,
    // the log is read from the scratch folder itself.
    WriteText(m_folder / "Settings.xml",
              "<app_settings><render window_size=\"64,48\" fullscreen=\"0\"/><settings packfile=\"0\"/>"
              "</app_settings>");
    const int exitCode = RunInChildProcess([&] {
        if (!EnterScratchFolder(m_folder.Path())) {
            return 90;
        }
        CBrokenStartApplication application(failureCase.failure);
        return Ostrel::RunApplication(application, 0, nullptr);
    });
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(ReadText(m_folder / kBoxFile), std::string("Fatal Error: ") + failureCase.box);
    const std::string log = ReadText(m_folder / kLogFile);
    // Compares two truth values, so one line checks that "game init" is there in the row that
    // reaches it and missing in the others.
    EXPECT_EQ(log.find("game init") != std::string::npos, failureCase.gameInit) << log;
    EXPECT_EQ(log.find("game shutdown"), std::string::npos) << log;
    EXPECT_NE(log.find("Destroying Standard Application"), std::string::npos) << log;
}

// ThrowingConstructor is the one row with a game start, as its exception comes from OnGameInit.
// The others fail earlier: at a duplicate type name, a null sound driver, or a renderer table
// without a working row.
INSTANTIATE_TEST_SUITE_P(
    Table, StartFailureTest,
    ::testing::Values(
        SStartFailureCase{"ClashingName", EStartFailure::ClashingName,
                          "Duplicate type name found 'Ostrel::CReferenced'", false},
        SStartFailureCase{"ThrowingConstructor", EStartFailure::ThrowingConstructor, "CThrowingClass cannot be made",
                          true},
        SStartFailureCase{"NoSoundDriver", EStartFailure::NoSoundDriver, "Ostrel Application Initialization Error!",
                          false},
        SStartFailureCase{"NoRendererStarts", EStartFailure::NoRendererStarts, "Unable to init Graphics driver",
                          false}),
    [](const ::testing::TestParamInfo<SStartFailureCase>& info) { return std::string(info.param.name); });

} // namespace
