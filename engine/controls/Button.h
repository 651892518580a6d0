#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlEvent.h"
#include "engine/controls/Timer.h"

namespace Ostrel::Controls {

class CButton;
using CButtonEvent = CControlEvent<CButton, CEventControlParams>;

// A push button, check box or radio button. A click sends a command to the parent and fires the
// click event; held with auto-repeat, it clicks again on a timer while the mouse stays over it.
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
    ~CButton() override;

    // The generic keys, then the button's bits and text colours.
    void LoadAttributes() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    bool OnSetCursor() override;
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnKeyUp(int32_t key, int32_t flags) override;
    bool OnChar(char16_t character, int32_t flags) override;
    // 0x240 for a check box or radio button, 0x210 for a keyboard-click or default button, else 0x220.
    int32_t GetDlgCode() override;
    void Draw(CDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;
    // The caption's size; the height is at least the window's.
    void GetContentSize(int32_t& width, int32_t& height) override;

    // One click: a radio button checks itself in its group, a check box toggles; then the command to
    // the parent and the click event (neither without a parent).
    void Click();
    // Disabling also lets go of the press, the keyboard focus and the mouse capture.
    void Enable(bool enable);
    // The caption centred in the client area inside the padding, in the colour of the state.
    void DrawCaption(CDrawContext& context);

    bool IsRadio() const noexcept { return (GetStyle() & (ButtonRadio | ButtonCheck)) == ButtonRadio; }
    bool IsCheckBox() const noexcept { return (GetStyle() & (ButtonRadio | ButtonCheck)) == ButtonCheck; }
    bool IsChecked() const noexcept { return HasStyle(StyleChecked); }
    bool IsPressed() const noexcept { return m_pressed; }
    // Disabled, or inactive through the control or its ancestors: input does nothing.
    bool IsButtonInactive() const { return HasStyle(StyleDisabled) || IsInactive(); }
    CTimer* GetRepeatTimer() const noexcept { return m_repeatTimer.get(); }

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

    // Fired after each click, with the button as sender.
    CButtonEvent m_onClick;

private:
    // The look of a button whose place object is a sprite object with a sprite; false when it has none.
    bool DrawSpriteLook(CDrawContext& context);
    void DrawMarkLook(CDrawContext& context);
    void StopRepeat();

    ref_ptr<CTimer> m_repeatTimer;
    bool m_keyboardPress = false;
    uint32_t m_textColour = 0xFFFFFFFFu;
    uint32_t m_hoverColour = 0xFFFFFFFFu;
    uint32_t m_disabledColour = 0xFFFFFFFFu;
    bool m_pressed = false;
    int32_t m_frameKind = 0;
    int32_t m_frameState = 0;
};

} // namespace Ostrel::Controls
