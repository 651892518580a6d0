#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/SdlSoftwareWindow.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The game window on a real X display whose mode cannot change (Xvfb, no window manager): where
// the window really is, as the X server reports it, not as SDL remembers it.
namespace {

using Ostrel::Platform::CSdlSoftwareWindow;

constexpr const char* kTitle = "window placement test";

// An X server of its own with one 1280 x 1024 screen, for the life of the object.
class CVirtualDisplay {
public:
    CVirtualDisplay()
    {
        int numberPipe[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xwininfo", X_OK) != 0 || pipe(numberPipe) != 0) {
            return;
        }
        m_server = fork();
        if (m_server == 0) {
            close(numberPipe[0]);
            const std::string descriptor = std::to_string(numberPipe[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        close(numberPipe[1]);
        char digits[16] = {};
        const ssize_t length = m_server > 0 ? read(numberPipe[0], digits, sizeof(digits) - 1) : -1;
        close(numberPipe[0]);
        if (length > 0) {
            m_name = ":" + std::string(digits, static_cast<size_t>(length));
            while (!m_name.empty() && (m_name.back() == '\n' || m_name.back() == ' ')) {
                m_name.pop_back();
            }
        }
    }
    ~CVirtualDisplay()
    {
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }
    CVirtualDisplay(const CVirtualDisplay&) = delete;
    CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;

    // Empty when no X server could be started.
    const std::string& Name() const noexcept { return m_name; }

private:
    pid_t m_server = -1;
    std::string m_name;
};

// Sets a variable of the environment for its own life.
class CEnvironment {
public:
    CEnvironment(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = m_had ? old : "";
        setenv(name, value, 1);
    }
    ~CEnvironment()
    {
        if (m_had) {
            setenv(m_name.c_str(), m_old.c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }
    CEnvironment(const CEnvironment&) = delete;
    CEnvironment& operator=(const CEnvironment&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

struct SGeometry {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;

    bool operator==(const SGeometry&) const = default;
};

void PrintTo(const SGeometry& geometry, std::ostream* out)
{
    *out << geometry.width << "x" << geometry.height << "+" << geometry.x << "+" << geometry.y;
}

// The window's place on the screen as the X server has it.
SGeometry ServerGeometry()
{
    SDL_PumpEvents();
    SGeometry geometry;
    const std::string command = std::string("xwininfo -name '") + kTitle + "' 2>/dev/null";
    std::FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        return geometry;
    }
    char line[256];
    while (std::fgets(line, sizeof(line), output) != nullptr) {
        std::sscanf(line, " Absolute upper-left X: %d", &geometry.x);
        std::sscanf(line, " Absolute upper-left Y: %d", &geometry.y);
        std::sscanf(line, " Width: %d", &geometry.width);
        std::sscanf(line, " Height: %d", &geometry.height);
    }
    pclose(output);
    return geometry;
}

// The window manager-less server applies a move a little later: asked until it shows, or a few
// seconds have passed.
SGeometry GeometryOnceItIs(const SGeometry& wanted)
{
    SGeometry seen = ServerGeometry();
    for (int attempt = 0; attempt < 60 && !(seen == wanted); ++attempt) {
        SDL_Delay(50);
        seen = ServerGeometry();
    }
    return seen;
}

TEST(WindowPlacementTest, FullScreenOnADisplayThatCannotSwitchCoversItAndAWindowComesBackCentred)
{
#if defined(__SANITIZE_ADDRESS__)
    // SDL's X11 video keeps allocations of the system's libraries (D-Bus) for the process.
    const __lsan::ScopedDisabler libraryAllocations;
#endif
    const CEnvironment driverVariable("SDL_VIDEODRIVER", "x11");
    // Servers started at the same moment by other tests can take the display number this one was
    // told: a server that does not answer is started again.
    std::unique_ptr<CVirtualDisplay> display;
    std::optional<CEnvironment> displayVariable;
    std::unique_ptr<CSdlSoftwareWindow> window;
    std::string error;
    for (int attempt = 0; attempt < 3 && window == nullptr; ++attempt) {
        displayVariable.reset();
        display = std::make_unique<CVirtualDisplay>();
        if (display->Name().empty()) {
            GTEST_SKIP() << "needs Xvfb and xwininfo";
        }
        displayVariable.emplace("DISPLAY", display->Name().c_str());
        window = CSdlSoftwareWindow::Create(kTitle, 1024, 768, error);
    }
    ASSERT_NE(window, nullptr) << error;
    Ostrel::Platform::SDisplayModeInfo desktop;
    ASSERT_TRUE(CSdlSoftwareWindow::ReadDesktopMode(desktop));
    ASSERT_EQ(desktop.width, 1280);
    ASSERT_EQ(desktop.height, 1024);
    window->Show();
    EXPECT_EQ(GeometryOnceItIs(SGeometry{128, 128, 1024, 768}), (SGeometry{128, 128, 1024, 768}));

    ASSERT_TRUE(window->SetFullscreen(desktop));
    EXPECT_EQ(GeometryOnceItIs(SGeometry{0, 0, 1280, 1024}), (SGeometry{0, 0, 1280, 1024}))
        << "the whole display, not past its edge";

    ASSERT_TRUE(window->SetWindowed(1024, 768));
    EXPECT_EQ(GeometryOnceItIs(SGeometry{128, 128, 1024, 768}), (SGeometry{128, 128, 1024, 768}));
    window.reset();
}

} // namespace
