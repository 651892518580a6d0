#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/foundation/RefCounted.h"

namespace Ostrel::Controls {
class CBaseControl;
}

namespace KXXMLScript {

// What the level script may ask of the game desktop. The desktop lies above the world, so the
// script reaches it only through this; the game desktop implements it, tests record it.
class IScriptDesktop {
public:
    virtual ~IScriptDesktop() = default;

    // --- The menu-state stack (ids of EMenuState; the top entry last) ---------------------------

    // False, changing nothing, when the state already is the top; otherwise drops older entries
    // of the id and pushes it.
    virtual bool PushMenuState(int32_t state) = 0;
    // Shows the dialogs and modes of the entries from the index to the top.
    virtual void ApplyMenuStates(int32_t from) = 0;
    // Removes every entry of the id; returns how many went.
    virtual int32_t RemoveMenuState(int32_t state, bool notify) = 0;
    // Closes and removes top entries until the id is on top or the stack is empty.
    virtual void PopMenuStatesUntil(int32_t state) = 0;
    virtual bool HideDialogById(int32_t id) = 0;
    virtual bool HasMenuState(int32_t state) const = 0;
    virtual bool HasAnyMenuState(std::span<const int32_t> states) const = 0;
    virtual int32_t GetMenuStateCount() const = 0;

    // Push, and apply from the new top when the push changed the stack.
    bool PushAndApplyMenuState(int32_t state)
    {
        if (!PushMenuState(state)) {
            return false;
        }
        ApplyMenuStates(GetMenuStateCount() - 1);
        return true;
    }

    // --- Dialogs ---------------------------------------------------------------------------------

    // A script dialog may open: the level has started and none of the modal or busy states is on
    // the stack.
    virtual bool CanShowScriptDialog() const = 0;
    // The person-talk dialog's text and person (EPerson).
    virtual void SetPersonTalk(const std::string& text, int32_t person) = 0;
    // The desktop's child dialog with the control id, counted; null when there is none.
    virtual Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetDialogById(int32_t id) const = 0;
};

} // namespace KXXMLScript
