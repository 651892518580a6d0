#pragma once

#include <cstdint>

#include "engine/controls/ToolTipWnd.h"

namespace Ostrel::Graphics {
class CSprite;
}

// The game's tool-tip window: a nine-part background, its text in child 100 wrapped at 300 x 200,
// and an optional icon in child 101 left of the text. The icon is dropped whenever the window hides,
// so every showing sets it again.
class CMenuToolTip : public Ostrel::Controls::CToolTipWnd {
public:
    static constexpr int32_t TEXT_ID = 100;
    static constexpr int32_t ICON_ID = 101;
    static constexpr int32_t TEXT_MAX_WIDTH = 300;
    static constexpr int32_t TEXT_MAX_HEIGHT = 200;

    // Lays the window out again when the icon changed, then as the engine window.
    void OnPreDraw() override;
    bool OnHide() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    // Icon and text side by side, with their margins; throws CException without child 100 or 101.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // The engine sizing, then the icon centred in the height and the text the full height after it.
    void AdjustSize() override;

    // Not owned: the sprite file keeps it. A new icon lays the window out again.
    void SetIcon(Ostrel::Graphics::CSprite* icon) noexcept;
    Ostrel::Graphics::CSprite* GetIcon() const noexcept { return m_icon; }

private:
    Ostrel::Graphics::CSprite* m_icon = nullptr;
    bool m_iconDirty = false;
    int32_t m_textWidth = 0;
    int32_t m_textHeight = 0;
    int32_t m_iconWidth = 0;
    int32_t m_iconHeight = 0;
};
