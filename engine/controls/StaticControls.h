#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"

// Static text, image, panel and dialog.
namespace Ostrel::Controls {

// A label: aligned and optionally wrapped text over an optional sprite of its place object. It never
// takes the keyboard focus.
class CStatic : public CBaseControl {
public:
    // Class bits of the style word; no bit centres (centring is the absence of the others).
    enum EStaticStyle : uint32_t {
        StaticTop = 0x01u,
        StaticBottom = 0x02u,
        StaticLeft = 0x04u,
        StaticRight = 0x08u,
        StaticWordWrap = 0x10u,
        // Set by no key: the text tool's justified mode.
        StaticJustify = 0x20u,
    };

    CStatic() = default;

    // The generic keys, then the alignment bits.
    void LoadAttributes() override;
    void Draw(CDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;
    void GetContentSize(int32_t& width, int32_t& height) override;

    // The text tool's flags for the alignment bits of a style word.
    static uint32_t TextFlagsOf(uint32_t style) noexcept;

    // 0 or more: the frame the place object's sprite shows.
    int32_t GetSpriteFrame() const noexcept { return m_spriteFrame; }
    void SetSpriteFrame(int32_t frame) noexcept { m_spriteFrame = frame; }

protected:
    // The place object's sprite, at the frame set, under the text; nothing without one.
    void DrawBackground(CDrawContext& context, float opacity);

private:
    int32_t m_spriteFrame = -1;
};

// A picture: its own sprite stretched over the window and tinted with the control's colour, or its
// place object.
class CImage : public CBaseControl {
public:
    CImage() = default;

    void Draw(CDrawContext& context) override;
    // The size of the sprite's current frame; 0 x 0 without a sprite.
    void GetContentSize(int32_t& width, int32_t& height) override;
};

// A plain container; made from a place object without text it takes the object's name.
class CPanel : public CBaseControl {
public:
    CPanel() = default;

    void Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                const CString& text, uint32_t style, int32_t id) override;
    void CreateFromPlaceObject(CControlsManager* manager, CBaseControl* parent, CPlaceObject* placeObject,
                               CPlaceObject* container, const CString& text, uint32_t style, int32_t id) override;
    bool ProcessMessage(CControlMessage& message) override;
};

// A container that draws its place object's sprite under its children and moves the keyboard focus
// among them: to a new tab-stop child, and by Tab, Shift+Tab, the arrows and Enter. It never takes
// the focus itself.
class CDialog : public CBaseControl {
public:
    // The bit of GetDlgCode that marks a default button, and a control that takes Enter itself.
    static constexpr int32_t DLGC_DEFAULT_BUTTON = 0x10;

    CDialog() = default;

    void Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                const CString& text, uint32_t style, int32_t id) override;
    void CreateFromPlaceObject(CControlsManager* manager, CBaseControl* parent, CPlaceObject* placeObject,
                               CPlaceObject* container, const CString& text, uint32_t style, int32_t id) override;
    void Draw(CDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;

    // The first tab-stop child whose GetDlgCode has the default-button bit; null when none.
    CBaseControl* GetDefaultButton() const;

private:
    // Tab, Shift+Tab, the arrows and Enter; true when the key was used.
    bool NavigateByKey(int32_t key, int32_t flags);
};

} // namespace Ostrel::Controls
