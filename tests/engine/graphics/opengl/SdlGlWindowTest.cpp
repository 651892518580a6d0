#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"

#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Ostrel::Graphics {
namespace {

class CRecordingWindowApplication final : public IWindowApplication {
public:
    bool IsActive() const override { return active; }
    void OnActivate(bool on) override { active = on; }
    void OnKeyDown(int key) override { calls.push_back("down " + std::to_string(key)); }
    void OnKeyUp(int key) override { calls.push_back("up " + std::to_string(key)); }
    void OnChar(char16_t character) override { calls.push_back("char " + std::to_string(character)); }
    void OnMouseWheel(int delta) override { calls.push_back("wheel " + std::to_string(delta)); }
    void OnMouseButtonDown(int button) override { calls.push_back("button " + std::to_string(button)); }
    void OnMouseButtonUp(int button) override { calls.push_back("release " + std::to_string(button)); }
    void OnMouseMove(int x, int y) override { calls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    void RequestToggleFullscreen() override { calls.push_back("toggle"); }

    bool active = false;
    std::vector<std::string> calls;
};

void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 modifiers)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

TEST(SdlGlWindow, SdlEventsReachTheApplication)
{
    OSTREL_SKIP_WITHOUT_GL();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's allocations live until the driver unloads; see the screenshot test.
    __lsan::ScopedDisabler driverAllocations;
#endif
    CRecordingWindowApplication application;
    CGraphicsWithDevice<CGraphics_OGL> graphics(nullptr, &application);
    CDisplayMode mode;
    mode.gameWidth = 32;
    mode.gameHeight = 32;
    ASSERT_TRUE(graphics.Create("events", mode));
    EXPECT_FALSE(graphics.ProcessMessages(false));
    EXPECT_TRUE(application.active);
    application.calls.clear();

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xC3\xA9");
    SDL_PushEvent(&text);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&button);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 5;
    SDL_PushEvent(&motion);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, KMOD_NONE);
    EXPECT_FALSE(graphics.ProcessMessages(false));
    EXPECT_EQ(application.calls, (std::vector<std::string>{"down 30", "up 30", "toggle", "char 233", "wheel -120",
                                                           "button 1", "move 31 5", "down 46", "char 3", "down 42"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(graphics.ProcessMessages(false));
    EXPECT_TRUE(graphics.ProcessMessages(false));
}

} // namespace
} // namespace Ostrel::Graphics
