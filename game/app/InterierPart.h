#pragma once

#include "game/app/KXDesktop.h"
#include "game/app/KXPart.h"

class CKXEngine;

// The interior screen's desktop, hosted by the game and main-menu desktops: hiding it leaves the
// interior state for the one before it.
// Stand-in: the interior decoration screen's controls complete this.
class CInterDesktop : public CKXDesktop {
public:
    static constexpr int32_t NOTE_ID = 100;

    // Without an engine, hiding the desktop leads nowhere.
    explicit CInterDesktop(CKXEngine* engine = nullptr) noexcept : m_engine(engine) {}

    bool OnHide() override;
    // Escape, Home or a click anywhere leaves the interior, until the real screen has buttons of
    // its own.
    bool OnKeyUp(int32_t key, int32_t flags) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;

private:
    CKXEngine* m_engine;
};

// The interior screen in slot 0, as far as the screen engine and the other screens rely on it
// until the interior decoration lands: a part that can be switched on and off, and whose saved
// state is not read yet.
// Stand-in: its screen is a note on a plain background that Escape, Home or a click closes; the
// interior decoration screen replaces it.
class CKXInterierPart : public CKXPart {
public:
    static constexpr const char* NOTE_TEXT =
        "The home screen is not built yet.\nPress Escape or click anywhere to go back.";
    static constexpr const char* NOTE_FONT = "middle_white";

    explicit CKXInterierPart(CKXEngine* engine) noexcept : CKXPart(engine) {}
    ~CKXInterierPart() override;

    // Sets the active flag and tells the part.
    void SetActive(bool active);
    // The interior is not saved yet: nothing to read.
    void LoadFromProfile() {}

    // Makes the hidden desktop with its note (once), then switches the part on.
    void Activate() override;
    void Deactivate() override;
    // While its desktop shows: a plain background under the note.
    void Render() override;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDesktop() override;

private:
    Ostrel::ref_ptr<CInterDesktop> m_desktop;
};

Ostrel::ref_ptr<CKXPart> MakeInterierPart(CKXEngine* engine);
