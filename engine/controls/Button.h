#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

// A push button, check box or radio button.
class CButton : public CBaseControl {
public:
    // Class bits of the style word.
    enum EButtonStyle : uint32_t {
        ButtonAutoRepeat = 0x0001u,
        ButtonRadio = 0x0002u,
        ButtonCheck = 0x0004u,
        ButtonFocusOnHover = 0x0008u,
        ButtonKeyboardClick = 0x0010u,
        ButtonWordWrap = 0x0020u,
        // Always together with the keyboard click.
        ButtonDefault = 0x0100u,
    };

    CButton() = default;

    // The generic keys, then the button's bits and text colours.
    void LoadAttributes() override;

    uint32_t GetTextColour() const noexcept { return m_textColour; }
    uint32_t GetHoverColour() const noexcept { return m_hoverColour; }
    uint32_t GetDisabledColour() const noexcept { return m_disabledColour; }
    void SetTextColours(uint32_t normal, uint32_t hover, uint32_t disabled) noexcept
    {
        m_textColour = normal;
        m_hoverColour = hover;
        m_disabledColour = disabled;
    }
    // When non-zero the button is drawn as a frame control of this kind and state.
    int32_t GetFrameKind() const noexcept { return m_frameKind; }
    int32_t GetFrameState() const noexcept { return m_frameState; }
    void SetFrame(int32_t kind, int32_t state) noexcept
    {
        m_frameKind = kind;
        m_frameState = state;
    }

private:
    uint32_t m_textColour = 0xFFFFFFFFu;
    uint32_t m_hoverColour = 0xFFFFFFFFu;
    uint32_t m_disabledColour = 0xFFFFFFFFu;
    int32_t m_frameKind = 0;
    int32_t m_frameState = 0;
};

} // namespace Ostrel::Controls
