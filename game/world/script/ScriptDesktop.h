#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/foundation/RefCounted.h"

namespace Ostrel::Controls {
class CBaseControl;
}
namespace Ostrel::Graphics {
class CSprite;
}

namespace KXXMLScript {

// What the script hands a new-item dialog: a receipt (EFoodItem), a shop item (EShopItems) or an
// interior item (EInterierItemID), the latter with its picture and its localised name.
struct SScriptDialogItem {
    int32_t item = -1;
    // Owned by the data set's sprite library; null when the item has no picture.
    Ostrel::Graphics::CSprite* sprite = nullptr;
    std::string name;
};

// A dialog that shows an item the script hands it. The dialogs lie above the world and implement
// this; the script reaches them through the desktop by control id.
class IScriptItemDialog {
public:
    virtual ~IScriptItemDialog() = default;
    virtual void SetScriptItem(const SScriptDialogItem& item) = 0;
};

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
    // Removes every entry of the id; returns the index the removed entry had (0 = bottom), -1 when
    // it was not on the stack. With `notify`, a removal above the bottom tells the desktop.
    virtual int32_t RemoveMenuState(int32_t state, bool notify) = 0;
    // Closes and removes top entries until the id is on top or the stack is empty.
    virtual void PopMenuStatesUntil(int32_t state) = 0;
    // Hides the visible dialog that the state opened; true when one was hidden.
    virtual bool HideDialogById(int32_t state) = 0;
    virtual bool HasMenuState(int32_t state) const = 0;
    virtual bool HasAnyMenuState(std::span<const int32_t> states) const = 0;
    virtual int32_t GetMenuStateCount() const = 0;
    // True while the level has not started or a modal state is on the stack.
    virtual bool IsInputBlocked() = 0;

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
    // Hands the item to the dialog with the control id; false when there is no such dialog or it
    // takes no items.
    virtual bool GiveItemToDialog(int32_t id, const SScriptDialogItem& item) = 0;
    // The desktop's lottery dialog, counted; null when there is none.
    virtual Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> GetLotteryDlg() const = 0;
    // Opens the game's message box with the text and pushes the menu state `flags` for it; the box,
    // counted.
    virtual Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> ShowMessageBox(const std::string& text, int32_t flags) = 0;
};

} // namespace KXXMLScript
