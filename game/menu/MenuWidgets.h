#pragma once

#include <cstdint>
#include <utility>

#include "engine/controls/ScreenFadeControl.h"
#include "engine/controls/StaticControls.h"
#include "game/menu/KXBaseControl.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuStatic.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
}

// The game's dialog variants and the widgets that the comic screens draw with.

// A dialog that draws one layout layer, which its owner sets, and nothing else: no frame, no
// children.
class CMenuPlaceLayerDlg : public CMenuDialog {
public:
    // Not owned: the layer belongs to a place file of the owner's resource set, which outlives
    // the dialog. Null draws nothing.
    void SetLayer(Ostrel::Graphics::PlaceFile::CPlaceLayer* layer) noexcept { m_layer = layer; }
    Ostrel::Graphics::PlaceFile::CPlaceLayer* GetLayer() const noexcept { return m_layer; }

    void Draw(Ostrel::Controls::CDrawContext& context) override;

private:
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer = nullptr;
};

// A dialog framed by the nine pieces of its sprite (frames 0 to 8, row by row) set side by side
// unscaled; it fits its size to whole tiles when it is created.
class CMenuTiledDialog : public CMenuDialog {
public:
    static constexpr int32_t PIECE_COUNT = 9;

    // Snaps the window rectangle to whole tiles around its centre.
    void PostCreate() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // The rectangle of whole tiles around the given one's centre; unchanged without a sprite of
    // nine frames.
    Ostrel::Controls::CRect FitRectToTiles(const Ostrel::Controls::CRect& rect) const;

private:
    // The dialog's sprite when it has the nine frames, else null.
    Ostrel::Graphics::CSprite* GetFrameSprite() const;
};

// A dialog framed by its sprite's nine pieces stretched over its client rectangle, in the dialog's
// colour. A sprite of fewer than nine frames is stretched whole.
class CMenuScaledDialog : public CMenuDialog {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // Texture filtering for the stretched pieces.
    bool IsSmooth() const noexcept { return m_smooth; }
    void SetSmooth(bool smooth) noexcept { m_smooth = smooth; }

    // What the dialog shows, given by whoever opens it; null at first.
    const Ostrel::ref_ptr<Ostrel::CReferenced>& GetContext() const noexcept { return m_context; }
    void SetContext(Ostrel::ref_ptr<Ostrel::CReferenced> context) noexcept { m_context = std::move(context); }

private:
    bool m_smooth = false;
    Ostrel::ref_ptr<Ostrel::CReferenced> m_context;
};

// A label that prints its text letter by letter: each glyph fades in after the one before it, spaces
// too, as the text tool lays them out. A click jumps to the end of the printing.
class CMenuPrintedStatic : public CMenuStatic {
public:
    // Seconds between the starts of two glyphs, and how long one glyph takes to fade in.
    static constexpr float LETTER_DELAY = 0.05f;
    static constexpr float LETTER_FADE = 0.4f;
    // A click moves the printing this far on: past the end of any text.
    static constexpr float SKIP_TIME = 1000.0f;

    // A text given at creation prints as one set later does.
    void PostCreate() override;
    // Shows the whole text from the next drawing on; the click is never taken.
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    // Starts printing the new text from its first glyph.
    void SetText(const Ostrel::CString& text) override;
    // Advances the printing while the label is shown; the label does not blink.
    void Update(float dt) override;
    // The layout's frame, then the glyphs as far as they have printed; the printing ends in the
    // drawing that shows its last glyph whole.
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // Ends the printing: the whole text shows from the next drawing on. Nothing once finished.
    void ShowWholeText() noexcept;
    float GetPrintTime() const noexcept { return m_printTime; }
    // A time past the end shows the whole text from the next drawing on.
    void SetPrintTime(float seconds) noexcept { m_printTime = seconds; }
    // Set once the whole text shows.
    bool IsFinished() const noexcept { return m_finished; }
    // How long the text takes to print, counted in the glyphs of its last drawing: 0 before the
    // first.
    float GetPrintDuration() const noexcept;

private:
    float m_printTime = 0.0f;
    bool m_finished = false;
    // The glyphs the text tool laid out for the last drawing.
    int32_t m_glyphCount = 0;
};

namespace KXMenu {

// The game's black veil over the screen: Show darkens, Hide brightens, and the veil hides itself
// once it is clear again.
class CFadeControl : public Ostrel::Controls::CScreenFadeControl {
public:
    void Show() override;
    void Hide() override;
    void Update(float dt) override;
};

} // namespace KXMenu
