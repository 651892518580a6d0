#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"

// Static text, image, panel and dialog.
namespace Ostrel::Controls {

class CStatic : public CBaseControl {
public:
    // Class bits of the style word; no bit centres (centring is the absence of the others).
    enum EStaticStyle : uint32_t {
        StaticTop = 0x01u,
        StaticBottom = 0x02u,
        StaticLeft = 0x04u,
        StaticRight = 0x08u,
        StaticWordWrap = 0x10u,
    };

    CStatic() = default;

    // The generic keys, then the alignment bits.
    void LoadAttributes() override;
};

class CImage : public CBaseControl {
public:
    CImage() = default;
};

class CPanel : public CBaseControl {
public:
    CPanel() = default;
};

class CDialog : public CBaseControl {
public:
    CDialog() = default;
};

} // namespace Ostrel::Controls
