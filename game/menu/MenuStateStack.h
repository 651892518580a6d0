#pragma once

#include <cstdint>
#include <span>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"

namespace KXMenu {

// The menu-state stack of a screen's desktop, as its dialogs see it: the desktops live above the
// widget set, so a dialog reaches its desktop's stack through this.
class IMenuStateStack {
public:
    virtual ~IMenuStateStack() = default;
    // Puts the state on top; when that changed the top and `apply` is set, applies the new top.
    // False, changing nothing, when the state already was the top.
    virtual bool SetMenuState(int32_t state, bool apply) = 0;
    // A modal state holds the input of what lies below the menus.
    virtual bool IsInputBlocked() { return false; }
    // Whether any of the states is on the stack.
    virtual bool HasAnyMenuState(std::span<const int32_t> /*states*/) const { return false; }
    // Takes the state off the stack; the index it had, -1 when it was not there.
    virtual int32_t RemoveMenuState(int32_t /*state*/, bool /*notify*/) { return -1; }
};

// Pushes the state on the stack of the control's parent and applies it when the top changed;
// false without a parent that holds a stack.
inline bool PushParentMenuState(const Ostrel::Controls::CBaseControl& control, int32_t state)
{
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> parent = control.GetParent();
    auto* stack = dynamic_cast<IMenuStateStack*>(parent.get());
    return stack != nullptr && stack->SetMenuState(state, true);
}

} // namespace KXMenu
