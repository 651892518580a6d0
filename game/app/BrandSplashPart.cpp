#include "game/app/BrandSplashPart.h"

#include "engine/app/Input.h"

namespace BrandSplash {

namespace {

void StartFade(SplashEntry& entry, bool in)
{
    entry.fadeRunning = true;
    entry.fadingIn = in;
}

void MoveFade(SplashEntry& entry, float dt)
{
    if (!entry.fadeRunning) {
        return;
    }
    const float delta = dt / entry.fadeLength;
    if (entry.fadingIn) {
        entry.fade += delta;
        if (entry.fade >= 1.0f) {
            entry.fade = 1.0f;
            entry.fadeRunning = false;
        }
    } else {
        entry.fade -= delta;
        if (entry.fade <= 0.0f) {
            entry.fade = 0.0f;
            entry.fadeRunning = false;
        }
    }
}

} // namespace

bool IsSkipPressed(Ostrel::CInputManager& input)
{
    const Ostrel::CKeyboardState& keyboard = input.GetKeyboard();
    for (int32_t code = 0; code < 256; ++code) {
        if (keyboard.IsKeyDown(code) && !keyboard.WasKeyDown(code)) {
            return true;
        }
    }
    const Ostrel::CMouseState& mouse = input.GetMouse();
    return mouse.IsButtonDown(0) && !mouse.WasButtonDown(0);
}

void NameEntries(CEntries& entries)
{
    static constexpr const char* kNames[ENTRY_COUNT] = {"splash_1", "splash_2", "maker_splash"};
    for (std::size_t index = 0; index < ENTRY_COUNT; ++index) {
        entries[index].name = kNames[index];
        entries[index].fadeLength = 1.0f;
    }
}

bool AdvanceEntries(CEntries& entries, float dt, bool skipped, ISplashLayout& layout)
{
    for (std::size_t index = 0; index < ENTRY_COUNT; ++index) {
        SplashEntry& entry = entries[index];
        const char* name = entry.name.c_str();
        if (!layout.HasLayer(name)) {
            entry.done = true;
            continue;
        }
        float limit = DEFAULT_SHOW_TIME;
        if (entry.done || skipped) {
            if (entry.shownTime > MIN_SKIP_TIME) {
                entry.done = true;
            }
            // The last picture stays while the engine's fade takes over.
            if (index + 1 < ENTRY_COUNT) {
                StartFade(entry, false);
            }
        } else {
            entry.shownTime += dt;
            StartFade(entry, true);
        }
        MoveFade(entry, dt);
        entry.alpha = entry.alphaAtFade0 + (entry.alphaAtFade1 - entry.alphaAtFade0) * entry.fade;
        if (const std::optional<double> length = layout.GetAnimationLength(name)) {
            limit = static_cast<float>(*length - ANIMATION_TAIL);
            layout.Animate(name, entry.shownTime);
        }
        if (entry.shownTime >= limit) {
            entry.shownTime = limit;
            entry.done = true;
        }
        if (!entry.done) {
            return false;
        }
    }
    return true;
}

} // namespace BrandSplash
