#pragma once

#include <array>
#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlTypes.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/Font.h"

namespace Ostrel::Controls {
class CControlsManager;
}

namespace Ostrel::Graphics {
class CSprite;
}

// Creation records for controls made in code rather than from a layout: what the control is
// created with, filled in by its maker. Assigning one record to another shares the references and
// copies the text.
class CStyleBaseControl : public Ostrel::CReferenced {
public:
    CStyleBaseControl() = default;
    explicit CStyleBaseControl(Ostrel::CReferenced* parentRecord) : parent(parentRecord) {}
    CStyleBaseControl(const CStyleBaseControl& other) : Ostrel::CReferenced() { *this = other; }
    CStyleBaseControl& operator=(const CStyleBaseControl& other)
    {
        if (this != &other) {
            manager = other.manager;
            font = other.font;
            parent = other.parent;
            x = other.x;
            y = other.y;
            width = other.width;
            height = other.height;
            style = other.style;
            image = other.image;
            text = other.text;
            id = other.id;
            colour = other.colour;
            margins = other.margins;
            paddings = other.paddings;
        }
        return *this;
    }

    Ostrel::Controls::CControlsManager* manager = nullptr;
    Ostrel::ref_ptr<Ostrel::Graphics::CFont> font;
    // The record (or other counted object) this one was made for; not kept alive.
    Ostrel::weak_ref_ptr<Ostrel::CReferenced> parent;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 100;
    int32_t height = 100;
    uint32_t style = Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild;
    // The control's sprite; the record does not own it.
    Ostrel::Graphics::CSprite* image = nullptr;
    Ostrel::CString text;
    int32_t id = -1;
    uint32_t colour = 0xFFFFFFFFu;
    // Left, top, right, bottom.
    std::array<int32_t, 4> margins{};
    std::array<int32_t, 4> paddings{};
};

// A text label's record.
class CStyleStatic : public CStyleBaseControl {
public:
    using CStyleBaseControl::CStyleBaseControl;
};

class CStyleButton : public CStyleBaseControl {
public:
    static constexpr int32_t KIND_PLAIN = 0;
    static constexpr int32_t KIND_TILED = 1;
    static constexpr int32_t KIND_SCALED = 2;

    using CStyleBaseControl::CStyleBaseControl;
    CStyleButton(const CStyleButton& other) : CStyleBaseControl(other), buttonKind(other.buttonKind) {}
    CStyleButton& operator=(const CStyleButton& other)
    {
        CStyleBaseControl::operator=(other);
        buttonKind = other.buttonKind;
        return *this;
    }

    int32_t buttonKind = KIND_PLAIN;
};

// Centred on (x, y), the middle of the 1024 x 765 canvas unless set.
class CStyleMessageBox : public CStyleBaseControl {
public:
    static constexpr int32_t KIND_PLAIN = 0;
    // The box's size rounded up to whole tiles of its nine-part background.
    static constexpr int32_t KIND_TILED = 1;
    // The background sprite drawn as a stretched nine-part frame behind the children.
    static constexpr int32_t KIND_SCALED_IMAGE = 2;

    CStyleMessageBox()
    {
        x = 512;
        y = 382;
    }
    CStyleMessageBox(const CStyleMessageBox& other) : CStyleBaseControl(other) { CopyOwn(other); }
    CStyleMessageBox& operator=(const CStyleMessageBox& other)
    {
        CStyleBaseControl::operator=(other);
        CopyOwn(other);
        return *this;
    }

    int32_t kind = KIND_PLAIN;
    int32_t textWidth = 1024;
    Ostrel::ref_ptr<CStyleButton> buttonStyle;
    Ostrel::ref_ptr<CStyleStatic> textStyle;

private:
    void CopyOwn(const CStyleMessageBox& other)
    {
        kind = other.kind;
        textWidth = other.textWidth;
        buttonStyle = other.buttonStyle;
        textStyle = other.textStyle;
    }
};

// Creates the control under the parent with the record's manager, rectangle and style, and the
// record's text when `text` is empty; then the record's sprite (when it has one), colour and live
// font.
void CreateFromStyle(Ostrel::Controls::CBaseControl& control, const CStyleBaseControl& record,
                     Ostrel::Controls::CBaseControl* parent, const Ostrel::CString& text, int32_t id);
