#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/menu/KXBaseControl.h"
#include "game/menu/MenuStateStack.h"

class CKXMessageBox;

// The root control of one screen and the stack of menu states that decides which of its dialogs
// are open: pushing and applying a state shows its dialog, closing the dialog removes the state.
// What a state stands for is the derived desktop's business (ApplyMenuState).
class CKXDesktop : public CKXBaseControl<Ostrel::Controls::CBaseControl>, public KXMenu::IMenuStateStack {
public:
    // Visible, child, popup.
    static constexpr uint32_t DESKTOP_STYLE = 0x30400000u;
    static constexpr int32_t DESKTOP_WIDTH = 1024;
    static constexpr int32_t DESKTOP_HEIGHT = 765;
    // The control id of every message box a desktop shows.
    static constexpr int32_t MESSAGE_BOX_ID = 5001;
    // Seconds between AddTimedMenuState and the state's push.
    static constexpr float TIMED_STATE_DELAY = 1.0f;

    struct STimedMenuState {
        float secondsLeft;
        int32_t state;
    };

    CKXDesktop();
    ~CKXDesktop() override;

    // --- Operations derived desktops override ----------------------------------------------------------

    // A state left the stack from above the bottom with notification asked for.
    virtual void OnMenuStateRemoved(int32_t /*state*/) {}
    // Shows the dialog or starts the effect of the state.
    virtual void ApplyMenuState(int32_t /*state*/) {}
    virtual bool IsInputBlocked() { return false; }
    // The desktop as a control named "Desktop" at 0, 0, 1024 x 765, visible, child and popup.
    virtual void CreateDesktop(Ostrel::Controls::CControlsManager* manager, Ostrel::Controls::CBaseControl* parent,
                               int32_t id);
    // A child was hidden outside any apply or HideAllDialogs pass.
    virtual void OnDialogClosed(Ostrel::Controls::CBaseControl* /*dialog*/) {}
    virtual void OnResize(int32_t /*width*/, int32_t /*height*/) {}

    // --- Control overrides -----------------------------------------------------------------------------

    // Hides the dialogs and forgets the states without telling anyone.
    bool OnDestroy() override;
    // Every child's hide event reaches OnDialogClosedEvent.
    bool OnChildAdded(Ostrel::Controls::CBaseControl* child) override;
    // Counts the timed states down, then blinks.
    void Update(float dt) override;
    // A desktop has no background: its children only.
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // --- The menu-state stack --------------------------------------------------------------------------

    // Puts the state on top (moving it there when it is lower down); false, changing nothing, when
    // it already is the top.
    bool PushMenuState(int32_t state);
    // PushMenuState, then, when that pushed and `apply` is set, applies the new top.
    bool SetMenuState(int32_t state, bool apply) override;
    // The index the state had, -1 when it was not there. Notifies (when asked) only for an entry
    // above the bottom.
    int32_t RemoveMenuState(int32_t state, bool notify) override;
    // Closes and removes entries from the top until the state is the top or the stack is empty.
    void PopMenuStatesUntil(int32_t state);
    // Applies the entries from `from` (clamped to the stack) to the top, including entries pushed
    // while the walk runs.
    void ApplyMenuStates(int32_t from);
    bool HasMenuState(int32_t state) const;
    bool HasAnyMenuState(const int32_t* states, int32_t count) const;
    bool HasAnyMenuState(std::span<const int32_t> states) const override
    {
        return HasAnyMenuState(states.data(), static_cast<int32_t>(states.size()));
    }
    // Pushed and applied one second later.
    void AddTimedMenuState(int32_t state);

    // Bottom first.
    const std::vector<int32_t>& GetMenuStates() const noexcept { return m_menuStates; }
    const std::vector<STimedMenuState>& GetTimedMenuStates() const noexcept { return m_timedMenuStates; }
    // True while ApplyMenuStates or HideAllDialogs runs: hidden dialogs then keep their states.
    bool IsApplying() const noexcept { return m_applying; }

    // --- Dialogs ---------------------------------------------------------------------------------------

    // Hides every child, leaving the stack as it is.
    void HideAllDialogs();
    // The first direct child tagged with the state, or null.
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> FindChildById(int32_t state) const;
    // Hides the child tagged with the state when it is there and visible; true when it was hidden.
    bool HideDialogById(int32_t state);
    // The dialog built from the layer of the place file (one of the desktop's data set) under the
    // parent. Throws CException when the desktop has no data set, the file is not loaded or the
    // layer is missing.
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> LoadDialog(const char* layerName,
                                                               Ostrel::Controls::CBaseControl* parent,
                                                               const char* placeFileName);
    // A message box with the text and one button, tagged with the state; a state other than 0 is
    // pushed (not applied), so closing the box removes it again.
    Ostrel::ref_ptr<CKXMessageBox> ShowMessageBox(const Ostrel::CString& text, int32_t state);

    // The handler of every child's hide event.
    bool OnDialogClosedEvent(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& dialog);

private:
    std::vector<int32_t> m_menuStates;
    bool m_applying = false;
    std::vector<STimedMenuState> m_timedMenuStates;
};
