#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/StaticControls.h"
#include "engine/foundation/RefCounted.h"
#include "game/menu/KXBaseControl.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuWidgets.h"

// The in-game screen's own controls, as far as the game desktop drives them. The level and the
// villagers live in layers above the widget set, so they are only named here.
class CKXLevel;

namespace KXMenu {

// A control of the game screen that reads the running level. The desktop hands the level to every
// dialog it builds that has one of these.
class CLevelReference {
public:
    virtual ~CLevelReference() = default;

    CKXLevel* GetLevel() const noexcept { return m_level; }
    // The level outlives the game screen's controls, so it is not counted.
    virtual void SetLevel(CKXLevel* level) { m_level = level; }

private:
    CKXLevel* m_level = nullptr;
};

// A dialog that shows one villager. The villager is held as a counted object: its class sits above
// the widget set.
class CUnitReference {
public:
    virtual ~CUnitReference() = default;

    virtual Ostrel::CReferenced* GetUnit() const { return m_unit.get(); }
    virtual void SetUnit(Ostrel::CReferenced* unit) { m_unit = unit; }

private:
    Ostrel::ref_ptr<Ostrel::CReferenced> m_unit;
};

// The game screen's day-off veil: once shown it darkens the whole window over a second through
// its child veil (id 1), holds it black, starts to clear it 2.5 s after the show and hides itself
// once the screen is clear.
class CDayOffFadeCtrl : public CMenuPanel {
public:
    static constexpr int32_t FADE_ID = 1;
    static constexpr float FADE_SECONDS = 1.0f;
    static constexpr float CLEAR_AFTER_SECONDS = 2.5f;

    // Makes the child veil.
    void PostCreate() override;
    // Restarts the time shown and darkens, unless the veil is still on the screen.
    void Show() override;
    // Leaves at once; the veil keeps its amount and its pending run while the panel is hidden.
    void Hide() override;
    // Counts the time shown; past 2.5 s clears the veil, and hides the panel once it has gone.
    // The panel does not blink.
    void Update(float dt) override;
    // The veil covers the whole panel.
    void OnSize(int32_t width, int32_t height) override;

    float GetTimeShown() const noexcept { return m_timeShown; }
    CFadeControl* GetFade() const;

private:
    float m_timeShown = 0.0f;
};

} // namespace KXMenu
