#pragma once

#include <cstdint>

#include "engine/controls/Button.h"
#include "engine/controls/StaticControls.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/StyleRecords.h"

// A dialog that shows a text and one button; the button closes it.
// Stand-in: the menu dialogs complete this.
class CKXMessageBox : public CMenuDialog {
public:
    // The id of the box's button.
    static constexpr int32_t BUTTON_ID = 1;

    // Centred in the parent, the text above the button, sized and dressed by the records.
    void CreateFromStyle(const CStyleMessageBox& style, Ostrel::Controls::CBaseControl* parent,
                         const Ostrel::CString& text, int32_t id);
    // The button hides the box; other commands go as a dialog's do.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;

    // Null once the box's children are gone.
    Ostrel::Controls::CStatic* GetTextControl() const;
    Ostrel::Controls::CButton* GetButton() const;
    int32_t GetKind() const noexcept { return m_kind; }

private:
    static constexpr int32_t TEXT_ID = 2;

    int32_t m_kind = CStyleMessageBox::KIND_PLAIN;
};
