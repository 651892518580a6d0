// The program's own start on the demo data set with the software renderer, under SDL's offscreen
// video: once the main menu shows, the mouse moves over it through SDL. The drawn arrow is then the
// only cursor (the system's hidden), lets the menu show through its transparent pixels as on the
// hardware renderers, and leaves nothing behind when it moves on.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/graphics/software/GraphicsSFTW.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuPart.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::kDemoFolder;

// Where the arrow's hot spot goes, in game pixels: plain sky of the menu's picture.
constexpr int kMouseX = 300;
constexpr int kMouseY = 200;
// Where it goes next: sky too.
constexpr int kSecondX = 150;
constexpr int kSecondY = 230;

// The player moves the mouse over the menu twice; the test notes whether the system cursor shows and
// reads the software back buffer: a pixel in the transparent corner of the arrow's frame before and
// after the first move, one of the arrow's outline, and the same after the second move at both places.
class CCursorWatcher final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (time > 60.0) {
            notes.push_back("timeout");
            RequestQuit();
            return;
        }
        CKXEngine* engine = GetEngine();
        CKXPart* menu = engine != nullptr ? engine->GetPart(PART_SLOT_MAIN_MENU) : nullptr;
        if (menu == nullptr || !menu->IsActive() || engine->IsFadeActive() ||
            engine->GetState() != SCREEN_STATE_MAIN_MENU || menu->GetFrameCounter() < 20) {
            return;
        }
        // The menu's darkening lifts over a time of its own: the sky must have settled before it is
        // read, however slowly the frames come.
        if (m_updates == 0) {
            const uint32_t sky = PixelAt(kMouseX + 25, kMouseY + 2);
            const bool settled = LargestDifference(sky, m_lastSky) <= 1;
            m_lastSky = sky;
            if (!settled || ++m_settledFrames < 5) {
                return;
            }
        }
        ++m_updates;
        if (m_updates == 1) {
            m_before = PixelAt(kMouseX + 25, kMouseY + 2);
            m_bodyBefore = PixelAt(kMouseX, kMouseY + 10);
            MoveMouse(kMouseX, kMouseY);
        } else if (m_updates == 10) {
            notes.push_back(std::string("system ") + (SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE ? "1" : "0"));
            notes.push_back("before " + Hex(m_before));
            notes.push_back("corner " + Hex(PixelAt(kMouseX + 25, kMouseY + 2)));
            notes.push_back("arrow " + Hex(PixelAt(kMouseX, kMouseY + 10)));
            MoveMouse(kSecondX, kSecondY);
        } else if (m_updates == 20) {
            // The arrow left its first place: the frames after the move show the sky there again.
            notes.push_back("body " + Hex(m_bodyBefore));
            notes.push_back("left " + Hex(PixelAt(kMouseX, kMouseY + 10)));
            notes.push_back("moved " + Hex(PixelAt(kSecondX, kSecondY + 10)));
            RequestQuit();
        }
    }

    std::vector<std::string> notes;

private:
    // Through SDL, as the pointer would: the window sees a motion over it.
    static void MoveMouse(int x, int y)
    {
        for (Uint32 id = 1; id < 16; ++id) {
            if (SDL_Window* window = SDL_GetWindowFromID(id)) {
                SDL_WarpMouseInWindow(window, x, y);
                return;
            }
        }
    }

    // 0xRRGGBB of the last frame drawn; 0xFF000000 without a software back buffer.
    uint32_t PixelAt(int x, int y)
    {
        Ostrel::IFrameRenderer* renderer = GetRenderer();
        Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr;
        const auto* software =
            graphics != nullptr ? dynamic_cast<const Ostrel::Graphics::CGraphics_SFTW*>(&graphics->Device()) : nullptr;
        if (software == nullptr || software->GetBackBuffer() == nullptr || x >= software->GetBackBufferWidth() ||
            y >= software->GetBackBufferHeight()) {
            return 0xFF000000u;
        }
        // Bytes blue, green, red, alpha.
        const uint8_t* pixel = software->GetBackBuffer() + y * software->GetBackBufferPitch() + x * 4;
        return (uint32_t{pixel[2]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[0];
    }

    static std::string Hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%06X", value);
        return text;
    }

public:
    static int LargestDifference(uint32_t first, uint32_t second)
    {
        int largest = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            largest = std::max(largest, std::abs(static_cast<int>((first >> shift) & 0xFF) -
                                                 static_cast<int>((second >> shift) & 0xFF)));
        }
        return largest;
    }

private:
    int m_updates = 0;
    uint32_t m_lastSky = 0xFF000000u;
    int m_settledFrames = 0;
    uint32_t m_before = 0;
    uint32_t m_bodyBefore = 0;
};

uint32_t ParseNote(const std::vector<std::string>& notes, const std::string& name)
{
    for (const std::string& note : notes) {
        if (note.rfind(name + " ", 0) == 0) {
            return static_cast<uint32_t>(std::stoul(note.substr(name.size() + 1), nullptr, 16));
        }
    }
    ADD_FAILURE() << "no note '" << name << "'";
    return 0xFF000000u;
}

int LargestChannelDifference(uint32_t first, uint32_t second)
{
    return CCursorWatcher::LargestDifference(first, second);
}

TEST(CursorDrawTest, OneDrawnArrowShowsTheMenuAroundItsShapeOnTheSoftwareRenderer)
{
    const OstrelTest::CScratchFolder folder;
    // The demo data set as `./run.sh` lays it out, with the software renderer chosen.
    OstrelTest::WriteText(folder / "Settings.xml",
                          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<app_settings>\n"
                          "    <render fullscreen=\"0\" window_size=\"1024,768\" driver=\"SFTW\"/>\n"
                          "    <settings packfile=\"1\" loglevel=\"1\"/>\n"
                          "    <game keys=\"0\" fps=\"0\"/>\n</app_settings>\n");
    fs::create_symlink(kDemoFolder / "data.dat", folder / "data.dat");
    fs::create_symlink(kDemoFolder / "data.en.dat", folder / "data.en.dat");
    fs::create_directory_symlink(kDemoFolder / "data", folder / "data");

    const int code = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const std::unique_ptr<CCursorWatcher> application = CKXGameApplication::Create<CCursorWatcher>();
        const int result = Ostrel::RunApplication(*application, 0, nullptr);
        std::ofstream file(folder / "notes.txt");
        for (const std::string& note : application->notes) {
            file << note << "\n";
        }
        return result;
    });
    ASSERT_EQ(code, 0);
    const std::vector<std::string> notes = ScreenTest::ReadLines(folder / "notes.txt");
    ASSERT_EQ(notes.size(), 7u) << (notes.empty() ? "" : notes.front());
    const uint32_t before = ParseNote(notes, "before");
    // The drawn arrow is the only cursor over the window: the system's stays hidden.
    EXPECT_EQ(notes[0], "system 0");
    // The menu's backdrop there is far from black, so that a black corner of the arrow's frame would
    // show against it.
    EXPECT_GT(((before >> 16) & 0xFF) + ((before >> 8) & 0xFF) + (before & 0xFF), 60u) << notes[1];
    EXPECT_LE(LargestChannelDifference(ParseNote(notes, "corner"), before), 8) << notes[2];
    // The arrow's dark outline below its tip.
    const auto dark = [](uint32_t pixel) {
        return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 100;
    };
    EXPECT_TRUE(dark(ParseNote(notes, "arrow"))) << notes[3];
    // One arrow after the second move: none left behind where it was, the live one where it went.
    EXPECT_LE(LargestChannelDifference(ParseNote(notes, "left"), ParseNote(notes, "body")), 8) << notes[5];
    EXPECT_TRUE(dark(ParseNote(notes, "moved"))) << notes[6];
}

} // namespace
