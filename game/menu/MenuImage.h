#pragma once

#include <cstdint>

#include "engine/controls/StaticControls.h"
#include "engine/foundation/String.h"
#include "game/menu/KXBaseControl.h"

namespace Ostrel::Graphics {
class CSprite;
}

// Whether the sprite has that frame: sprites read from files may be short.
bool HasSpriteFrame(const Ostrel::Graphics::CSprite& sprite, int32_t frame) noexcept;

// A three-part picture in the rectangle: frame f as the left cap, f + 1 stretched over the middle,
// f + 2 as the right cap, all stretched to the rectangle's height by the middle frame's height.
// A missing frame is left out; without a middle frame of some height nothing is drawn. The
// sprite's current frame is left at the last frame drawn.
void Draw3PartsScaled(Ostrel::Controls::CDrawContext& context, Ostrel::Graphics::CSprite& sprite,
                      const Ostrel::Controls::CRect& rect, int32_t first, uint32_t colour);

// The index of a language code among "EN", "RU", "FR", "ES", "IT", "NL", "GE", "JP" (exact
// case); an unknown code logs a warning and gives 0.
int32_t GetLocaleIndex(const Ostrel::CString& code);
// The index of the active language, through the game's widget services ("EN" without them).
int32_t GetActiveLocaleIndex();

// The game's image: the engine image, or a three- or nine-part picture stretched over the client
// rectangle when the layout object's "__SpriteViewMode__" says "3_parts_scaled" or
// "9_parts_scaled".
class CMenuImage : public CKXBaseControl<Ostrel::Controls::CImage> {
public:
    static constexpr const char* VIEW_MODE_PROPERTY = "__SpriteViewMode__";

    // The first frame is the one the layout shows.
    void PostCreate() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    int32_t GetFirstFrame() const noexcept { return m_firstFrame; }

private:
    int32_t m_firstFrame = 0;
};

// The current frame stretched over the window in the control's colour, tint and alpha.
class CMenuImageColor : public CMenuImage {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override;
};

// An image the mouse passes through.
class CMenuTransparedImage : public CMenuImage {
public:
    Ostrel::Controls::CBaseControl* ControlFromPoint(int32_t x, int32_t y) override;
};

// Shows the frame of the active language (one frame per language in locale index order).
class CMenuLocaleImage : public CMenuTransparedImage {
public:
    void PostCreate() override;
    int32_t GetLocaleIndex() const noexcept { return m_localeIndex; }

private:
    int32_t m_localeIndex = 0;
};

// Always three parts from frame 0, clipping off.
class CMenuScalableImage : public CKXBaseControl<CMenuImage> {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override;
};

// Always nine parts, clipping off.
class CMenuScalable9PImage : public CKXBaseControl<Ostrel::Controls::CImage> {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override;
};
