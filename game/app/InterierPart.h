#pragma once

#include "game/app/KXDesktop.h"
#include "game/app/KXPart.h"

class CKXEngine;

// The interior screen in slot 0, as far as the screen engine and the other screens rely on it
// until the interior decoration lands: a part that can be switched on and off, and whose saved
// state is not read yet.
// Stand-in: the interior decoration screen completes this.
class CKXInterierPart : public CKXPart {
public:
    explicit CKXInterierPart(CKXEngine* engine) noexcept : CKXPart(engine) {}

    // Sets the active flag and tells the part.
    void SetActive(bool active);
    // The interior is not saved yet: nothing to read.
    void LoadFromProfile() {}
};

// The interior screen's desktop, hosted by the game and main-menu desktops: hiding it leaves the
// interior state for the one before it.
// Stand-in: the interior decoration screen's controls complete this.
class CInterDesktop : public CKXDesktop {
public:
    // Without an engine, the game application's.
    explicit CInterDesktop(CKXEngine* engine = nullptr) noexcept : m_engine(engine) {}

    bool OnHide() override;

private:
    CKXEngine* m_engine;
};

Ostrel::ref_ptr<CKXPart> MakeInterierPart(CKXEngine* engine);
