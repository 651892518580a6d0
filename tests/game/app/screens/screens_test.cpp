// The screens a player meets, walked by the program's own application on the demo data set with
// real SDL input and a scripted clock, through the OpenGL and the Direct3D 8 back ends: each screen
// is compared with its reference picture in tests/data/screens (OpenGL), and the Direct3D 8 frames
// with the OpenGL ones. A screen that differs is written, with a picture of the difference, to
// <build>/Testing/screens. OSTREL_UPDATE_SCREENS=1 rewrites the reference pictures from the OpenGL
// walk instead of comparing with them. The game walk's log must report no fault.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ScreenImages.h"
#include "ScreenWalk.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

namespace fs = std::filesystem;
using ScreenWalk::ESession;

using OstrelTest::kDemoFolder;
const fs::path kReferenceFolder = OSTREL_SCREENS_REFERENCE_DIR;
const fs::path kOutputFolder = OSTREL_SCREENS_OUTPUT_DIR;

// A reference picture and the OpenGL frame may differ by this much in each colour channel: room for
// another Mesa's rounding, none for a missing sprite, a moved control or a lost blend.
constexpr int kReferenceTolerance = 2;
// Direct3D 8 against OpenGL: the renderer tests' tolerance between back ends.
constexpr int kBackEndTolerance = 1;
// Edges that fall exactly on a pixel's half (the pieces of a stretched nine-part balloon) land on
// either side in the two rasterisers; a missing or moved sprite costs far more pixels than this.
constexpr int kBackEndEdgePixels = 400;
// A walk that has not ended by then has stopped answering (a loop that never returns to the frame).
constexpr auto kWalkDeadline = std::chrono::seconds(240);

struct SBackEnd {
    const char* name;
    // The renderer row of Settings.xml.
    const char* driver;
};
constexpr SBackEnd kOpenGL{"OpenGL", "OpenGL"};
constexpr SBackEnd kDirect3D8{"Direct3D 8", "D3D8"};

constexpr ESession kSessions[] = {ESession::Menus, ESession::FirstPlay, ESession::Game, ESession::LargeWindow};

const char* SessionName(ESession session)
{
    switch (session) {
    case ESession::Menus:
        return "menus";
    case ESession::Game:
        return "game";
    case ESession::LargeWindow:
        return "large_window";
    case ESession::FirstPlay:
        break;
    }
    return "first_play";
}

// One start of the program in a child process, in a folder laid out as `./run.sh` lays it out.
class CWalkRun {
public:
    CWalkRun(const SBackEnd& backEnd, ESession session, const fs::path& folder)
        : m_backEnd(backEnd), m_session(session), m_folder(folder)
    {
        fs::create_directories(m_folder / "captures");
        const std::string windowSize = session == ESession::LargeWindow
                                           ? std::to_string(ScreenWalk::kLargeWindowWidth) + "," +
                                                 std::to_string(ScreenWalk::kLargeWindowHeight)
                                           : std::string("1024,768");
        std::ofstream(m_folder / "Settings.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                                 << "<app_settings>\n"
                                                 << "    <render driver=\"" << backEnd.driver
                                                 << "\" fullscreen=\"0\" window_size=\"" << windowSize << "\"/>\n"
                                                 << "    <settings packfile=\"1\" loglevel=\"1\"/>\n"
                                                 // The game walk opens the testers' cheat window, which
                                                 // acts only with the debug keys.
                                                 << "    <game keys=\"" << (session == ESession::Game ? 1 : 0)
                                                 << "\" fps=\"0\"/>\n"
                                                 << "</app_settings>\n";
        fs::create_symlink(kDemoFolder / "data.dat", m_folder / "data.dat");
        fs::create_symlink(kDemoFolder / "data.en.dat", m_folder / "data.en.dat");
        fs::create_directory_symlink(kDemoFolder / "data", m_folder / "data");
        if (session != ESession::FirstPlay) {
            // A named player who has played: play asks whether to continue.
            const fs::path store = m_folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
            fs::create_directories(store.parent_path());
            fs::copy_file(kDemoFolder / "profiles.named.cfg", store);
        }
    }

    void Start()
    {
        m_started = std::chrono::steady_clock::now();
        m_child = fork();
        if (m_child != 0) {
            return;
        }
        int code = 99;
        try {
#if defined(__SANITIZE_ADDRESS__)
            // Mesa keeps driver allocations for the life of the process.
            __lsan::ScopedDisabler driverAllocations;
#endif
            // The program's console output goes beside its log, out of the test's own output.
            if (std::FILE* console = std::fopen((m_folder / "console.txt").c_str(), "w")) {
                dup2(fileno(console), STDOUT_FILENO);
                dup2(fileno(console), STDERR_FILENO);
            }
            setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
            setenv("XDG_DATA_HOME", (m_folder / "home").c_str(), 1);
            if (chdir(m_folder.c_str()) == 0) {
                code = ScreenWalk::RunWalk(m_session, m_folder / "notes.txt", m_folder / "captures");
            }
        } catch (...) {
            code = 98;
        }
        std::_Exit(code);
    }

    // True once the child has ended (or was stopped after the deadline).
    bool Poll()
    {
        if (m_child <= 0 || m_done) {
            m_done = true;
            return true;
        }
        int status = 0;
        if (waitpid(m_child, &status, WNOHANG) == m_child) {
            m_done = true;
            m_exitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
            return true;
        }
        if (std::chrono::steady_clock::now() - m_started > kWalkDeadline) {
            kill(m_child, SIGKILL);
            waitpid(m_child, &status, 0);
            m_done = true;
            m_stoppedAnswering = true;
            m_exitCode = 128 + SIGKILL;
            return true;
        }
        return false;
    }

    std::string Name() const { return std::string(m_backEnd.name) + " " + SessionName(m_session) + " walk"; }
    const fs::path& Folder() const { return m_folder; }
    fs::path Capture(const std::string& screen) const { return m_folder / "captures" / (screen + ".png"); }
    int ExitCode() const noexcept { return m_exitCode; }
    ESession Session() const noexcept { return m_session; }
    bool StoppedAnswering() const noexcept { return m_stoppedAnswering; }

    std::vector<std::string> Notes() const
    {
        std::vector<std::string> lines;
        std::ifstream file(m_folder / "notes.txt");
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // The last step the walk began.
    std::string LastStep() const
    {
        std::string step = "(none)";
        for (const std::string& line : Notes()) {
            if (line.rfind("begin ", 0) == 0) {
                step = line.substr(6);
            }
        }
        return step;
    }

    // The lines of the program's log that hold `text`.
    std::string LogLines(const std::string& text) const
    {
        std::string found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder / "home")) {
            if (entry.path().extension() != ".log") {
                continue;
            }
            std::ifstream file(entry.path());
            for (std::string line; std::getline(file, line);) {
                if (line.find(text) != std::string::npos) {
                    found += "\n    " + line;
                }
            }
        }
        return found;
    }

    // The lines of the program's log that report a fault.
    std::string LogFaults() const
    {
        std::string faults;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_folder / "home")) {
            if (entry.path().extension() != ".log") {
                continue;
            }
            std::ifstream file(entry.path());
            for (std::string line; std::getline(file, line);) {
                // The game walk blocks the save on its way out, for the question that follows.
                if (line.find("Can't write save file") != std::string::npos) {
                    continue;
                }
                if (line.find("EXCEPTION") != std::string::npos || line.find("Can't") != std::string::npos ||
                    line.find("WARNING") != std::string::npos) {
                    faults += "\n    " + line;
                }
            }
        }
        return faults;
    }

private:
    SBackEnd m_backEnd;
    ESession m_session;
    fs::path m_folder;
    pid_t m_child = -1;
    bool m_done = false;
    bool m_stoppedAnswering = false;
    int m_exitCode = -1;
    std::chrono::steady_clock::time_point m_started;
};

void WriteOutput(const std::string& name, const ScreenImages::SImage& image)
{
    fs::create_directories(kOutputFolder);
    ScreenImages::WritePng(kOutputFolder / (name + ".png"), image);
}

// The run's own failures: the steps that did not work, and an end that was not the walk's.
void ExpectWalkCompleted(const CWalkRun& run)
{
    std::string faults;
    for (const std::string& line : run.Notes()) {
        if (line.rfind("fail ", 0) == 0) {
            faults += "\n  " + line.substr(5);
        }
    }
    if (run.StoppedAnswering()) {
        faults += "\n  the program stopped answering in step '" + run.LastStep() + "' and was stopped after " +
                  std::to_string(kWalkDeadline.count()) + " s";
    } else if (run.ExitCode() != 0) {
        faults += "\n  the program ended with exit code " + std::to_string(run.ExitCode()) + " in step '" +
                  run.LastStep() + "'";
    }
    if (!faults.empty()) {
        std::string notes;
        for (const std::string& line : run.Notes()) {
            notes += "\n    " + line;
        }
        const std::string logFaults = run.LogFaults();
        fs::create_directories(kOutputFolder);
        const fs::path console = kOutputFolder / (run.Folder().filename().string() + ".console.txt");
        fs::copy_file(run.Folder() / "console.txt", console, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << run.Name() << " failed:" << faults << "\n  walk notes:" << notes << "\n  faults in the log:"
                      << (logFaults.empty() ? std::string(" none") : logFaults)
                      << "\n  the program's output: " << console;
    }
}

TEST(ScreensTest, TheWalkThroughTheScreensMatchesTheReferencesOnBothBackEnds)
{
    const char* updateSetting = std::getenv("OSTREL_UPDATE_SCREENS");
    const bool update = updateSetting != nullptr && std::string(updateSetting) == "1";
    if (fs::exists(kOutputFolder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(kOutputFolder)) {
            fs::remove_all(entry.path());
        }
    }

    const OstrelTest::CScratchFolder folder;
    std::vector<std::unique_ptr<CWalkRun>> runs;
    for (const SBackEnd& backEnd : {kOpenGL, kDirect3D8}) {
        for (const ESession session : kSessions) {
            runs.push_back(std::make_unique<CWalkRun>(
                backEnd, session, folder / (std::string(backEnd.driver) + "_" + SessionName(session))));
        }
    }
    // Two programs at a time: the walks spend their time in the software rasteriser.
    for (size_t first = 0; first < runs.size(); first += 2) {
        runs[first]->Start();
        runs[first + 1]->Start();
        for (;;) {
            const bool firstDone = runs[first]->Poll();
            const bool secondDone = runs[first + 1]->Poll();
            if (firstDone && secondDone) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    for (const std::unique_ptr<CWalkRun>& run : runs) {
        ExpectWalkCompleted(*run);
        // The game screen loads every file of the game's set: a layout, an effect or a generated
        // scene class that the game cannot use is logged, not fatal, so the log must stay clean.
        if (run->Session() == ESession::Game || run->Session() == ESession::LargeWindow) {
            const std::string faults = run->LogFaults();
            EXPECT_TRUE(faults.empty()) << run->Name() << " logged faults:" << faults;
        }
        // Each screen's sound part loads beside the common one: no two sound entries may share a
        // file, which the engine would log as a duplicate. Entering a game from the menu makes
        // the interior anew while a copy of the menu's keeps its samples, so that they are shared
        // instead of decoded twice: that sharing is logged too, and only the walks that do not
        // play from the menu can show a clean log.
        if (run->Session() != ESession::Game && run->Session() != ESession::LargeWindow) {
            const std::string shared = run->LogLines("Duplicate Sample FileName Found");
            EXPECT_TRUE(shared.empty()) << run->Name() << " shared sound files:" << shared;
        }
    }

    const auto runOf = [&](const SBackEnd& backEnd, ESession session) -> const CWalkRun& {
        const size_t sessionIndex = static_cast<size_t>(
            std::find(std::begin(kSessions), std::end(kSessions), session) - std::begin(kSessions));
        return *runs[(&backEnd == &kOpenGL ? 0 : std::size(kSessions)) + sessionIndex];
    };
    for (const ScreenWalk::SScreen& screen : ScreenWalk::GetScreens()) {
        const std::string name = screen.name;
        const CWalkRun& openGl = runOf(kOpenGL, screen.session);
        const CWalkRun& direct3D8 = runOf(kDirect3D8, screen.session);
        const ScreenImages::SImage captured = ScreenImages::ReadPng(openGl.Capture(name));
        if (captured.IsEmpty()) {
            ADD_FAILURE() << "screen '" << name << "' (" << screen.what << ") was never reached in the "
                          << openGl.Name() << " (its notes above say why)";
            continue;
        }
        if (update) {
            fs::create_directories(kReferenceFolder);
            EXPECT_TRUE(ScreenImages::WritePng(kReferenceFolder / (name + ".png"), captured)) << name;
        } else {
            const ScreenImages::SImage reference = ScreenImages::ReadPng(kReferenceFolder / (name + ".png"));
            const ScreenImages::SComparison comparison =
                ScreenImages::Compare(captured, reference, kReferenceTolerance, screen.ignored);
            if (reference.IsEmpty()) {
                WriteOutput(name, captured);
                ADD_FAILURE() << "screen '" << name << "' (" << screen.what << ") has no reference picture "
                              << (kReferenceFolder / (name + ".png")) << "; the capture is in " << kOutputFolder
                              << " (OSTREL_UPDATE_SCREENS=1 writes the references)";
            } else if (!comparison.sameSize || comparison.pixelsOver > 0) {
                WriteOutput(name, captured);
                WriteOutput(name + ".reference", reference);
                WriteOutput(name + ".difference", comparison.difference);
                ADD_FAILURE() << "screen '" << name << "' (" << screen.what << ") differs from its reference: "
                              << (comparison.sameSize ? std::to_string(comparison.pixelsOver) +
                                                            " pixels more than " +
                                                            std::to_string(kReferenceTolerance) +
                                                            " apart in a channel (largest " +
                                                            std::to_string(comparison.largestDifference) + ")"
                                                      : std::string("the sizes differ"))
                              << "; capture and difference in " << kOutputFolder;
            }
        }

        const ScreenImages::SImage other = ScreenImages::ReadPng(direct3D8.Capture(name));
        if (other.IsEmpty()) {
            ADD_FAILURE() << "screen '" << name << "' (" << screen.what << ") was never reached in the "
                          << direct3D8.Name();
            continue;
        }
        const ScreenImages::SComparison comparison = ScreenImages::Compare(other, captured, kBackEndTolerance, screen.ignored);
        if (!comparison.sameSize || comparison.pixelsOver > kBackEndEdgePixels) {
            WriteOutput(name + ".d3d8", other);
            WriteOutput(name + ".opengl", captured);
            WriteOutput(name + ".d3d8.difference", comparison.difference);
            ADD_FAILURE() << "screen '" << name << "' (" << screen.what << ") differs between Direct3D 8 and OpenGL: "
                          << (comparison.sameSize ? std::to_string(comparison.pixelsOver) + " pixels (largest " +
                                                        std::to_string(comparison.largestDifference) + ")"
                                                  : std::string("the sizes differ"))
                          << "; both frames and their difference in " << kOutputFolder;
        }
    }
}

} // namespace
