#pragma once

#include <array>
#include <cstdint>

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
// created with, filled in by its maker.
// Stand-in: the game's widget core completes these style records with their defaults and assignment.
class CStyleBaseControl : public Ostrel::CReferenced {
public:
    Ostrel::Controls::CControlsManager* manager = nullptr;
    uint32_t style = 0;
    int32_t width = 0;
    int32_t height = 0;
    Ostrel::ref_ptr<Ostrel::Graphics::CFont> font;
    // The control's sprite; the record does not own it.
    Ostrel::Graphics::CSprite* image = nullptr;
    Ostrel::CString text;
};

class CStyleStatic : public CStyleBaseControl {
public:
    // The text's distance from the edges of its area.
    int32_t spacing = 0;
};

class CStyleButton : public CStyleBaseControl {
public:
    static constexpr int32_t KIND_PLAIN = 0;
    static constexpr int32_t KIND_SCALED = 2;

    int32_t buttonKind = KIND_PLAIN;
};

class CStyleMessageBox : public CStyleBaseControl {
public:
    static constexpr int32_t KIND_PLAIN = 0;
    // The background sprite drawn scaled to the box.
    static constexpr int32_t KIND_SCALED_IMAGE = 2;

    // Left, top, right and bottom distances of the content from the box's edges.
    std::array<int32_t, 4> spacing{};
    int32_t kind = KIND_PLAIN;
    Ostrel::ref_ptr<CStyleStatic> textStyle;
    Ostrel::ref_ptr<CStyleButton> buttonStyle;
};
