/*
 * Draws two-pixel 3-D edges, button faces, caption bars and symbol-font marks as queued quads and
 * glyphs. DrawFrameControl is the entry for whole controls: it hands the button kind to DrawMark,
 * and for other kinds turns state bits into an edge and flags for DrawEdge, then lets DrawSymbol
 * add a centred glyph. With the adjust-rectangle state the same path draws nothing, and marks and
 * symbols write the size they need into the caller's rectangle. DrawButtonFrame and DrawFrame3D
 * share DrawFourLines and fixed colours, while DrawEdge looks its colours up in the manager.
 */
#include "engine/controls/StdControlsDrawing.h"

#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/TextTool.h"

namespace Ostrel::Controls {

namespace {

// Fixed opaque colours for button frames, 3-D frames, the caption bar and the glyphs. They do not
// come from the manager, so a changed system colour shows only in what DrawEdge paints.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kFace = 0xFFC8D0D4u;
constexpr uint32_t kCaptionDark = 0xFF6A240Au;
constexpr uint32_t kCaptionLight = 0xFFEFC9A5u;

// The edge and border flags follow the platform's edge drawing.
enum : uint32_t {
    // Edge and border bits share the low values 0x1 to 0x8, so swapping the two arguments of
    // DrawEdge still compiles but selects other lines.
    EdgeRaisedOuter = 0x1,
    EdgeSunkenOuter = 0x2,
    EdgeRaisedInner = 0x4,
    EdgeSunkenInner = 0x8,
    EdgeRaised = EdgeRaisedOuter | EdgeRaisedInner,
    EdgeSunken = EdgeSunkenOuter | EdgeSunkenInner,
    BorderLeft = 0x1,
    BorderTop = 0x2,
    BorderRight = 0x4,
    BorderBottom = 0x8,
    BorderRect = 0xF,
    BorderMiddle = 0x0800,
    BorderSoft = 0x1000,
    BorderAdjust = 0x2000,
    BorderFlat = 0x4000,
    BorderMono = 0x8000,
};

// System-colour indices by edge bits; -1 for none.
using EdgeRow = int8_t[16];
// Each table is indexed by the four edge bits. EdgeRaised is 0x1 | 0x4 = 5: 22 outside and 20
// inside at the top left, 21 outside and 16 inside at the bottom right. EdgeSunken is 10 and gives
// 16, 21, 20 and 22 in the same order.
constexpr EdgeRow kInnerTopLeftNormal = {-1, -1, -1, -1, -1, 20, 20, -1, -1, 21, 21, -1, -1, -1, -1, -1};
constexpr EdgeRow kOuterTopLeftNormal = {-1, 22, 16, -1, 20, 22, 16, -1, 21, 22, 16, -1, -1, 22, 16, -1};
constexpr EdgeRow kInnerBottomRight = {-1, -1, -1, -1, -1, 16, 16, -1, -1, 22, 22, -1, -1, -1, -1, -1};
constexpr EdgeRow kOuterBottomRight = {-1, 21, 20, -1, 16, 21, 20, -1, 22, 21, 20, -1, -1, 21, 20, -1};
constexpr EdgeRow kInnerTopLeftSoft = {-1, -1, -1, -1, -1, 22, 22, -1, -1, 16, 16, -1, -1, -1, -1, -1};
constexpr EdgeRow kOuterTopLeftSoft = {-1, 20, 21, -1, 22, 20, 21, -1, 16, 20, 21, -1, -1, 20, 21, -1};
// The flat and mono tables hold equal values at 5 and 10, so raised and sunken edges look alike in
// these styles. Their -1 entries lie in the same places, which lets DrawEdge count the lines of
// either from the mono pair.
constexpr EdgeRow kInnerFlat = {-1, -1, -1, -1, -1, 15, 15, 15, -1, 15, 15, 15, -1, 15, 15, 15};
constexpr EdgeRow kOuterFlat = {-1, 16, 16, 16, 15, 16, 16, 16, 15, 16, 16, 16, 15, 16, 16, 16};
constexpr EdgeRow kInnerMono = {-1, -1, -1, -1, -1, 5, 5, 5, -1, 5, 5, 5, -1, 5, 5, 5};
constexpr EdgeRow kOuterMono = {-1, 6, 6, 6, 5, 6, 6, 6, 5, 6, 6, 6, 5, 6, 6, 6};

constexpr int32_t kFaceIndex = 15;
constexpr int32_t kWindowIndex = 5;
// The glyph size assumed without a symbol font.
constexpr int32_t kDefaultGlyphSize = 10;

// The symbol of a caption button or an arrow by state; 0 for none.
char16_t FrameGlyph(uint32_t kind, uint32_t state)
{
    // The low three state bits pick the symbol, and the mask keeps the index inside the eight
    // entries. Scroll state 5 gives u'7'; state 4 gives 0, for which DrawSymbol draws no glyph.
    static constexpr char16_t kCaption[8] = {u'r', u'2', u'1', u'0', u's', 0, 0, 0};
    static constexpr char16_t kScroll[8] = {u'5', u'6', u'3', u'4', 0, u'7', 0, 0};
    if (kind == CControlsDrawing::C_DFC_CAPTION) {
        return kCaption[state & 7];
    }
    if (kind == CControlsDrawing::C_DFC_SCROLL) {
        return kScroll[state & 7];
    }
    return 0;
}

// A glyph's advance with the font's letter spacing.
int32_t GlyphWidth(const Graphics::CFont& font, char16_t glyph)
{
    const CLocalePadding& padding = font.GetLetterPadding();
    return font.GetGlyph(glyph).advance + padding.left + padding.right;
}

// Draws glyph layers on top of each other at (x, y) in the symbol font, blended, and puts the
// text tool's font back.
struct SGlyphLayer {
    char16_t glyph;
    uint32_t colour;
};

void DrawGlyphLayers(CDrawContext& context, Graphics::CFont& font, int32_t x, int32_t y, const SGlyphLayer* layers,
                     int count)
{
    Graphics::CTextTool& text = context.GetTextTool();
    // The counted reference keeps the previous font alive while the text tool points at the symbol
    // font.
    const ref_ptr<Graphics::CFont> previous(text.GetFont());
    const uint32_t previousColour = text.GetColor();
    context.EnableBlending();
    text.SetFont(&font);
    for (int index = 0; index < count; ++index) {
        text.SetColor(layers[index].colour);
        text.DrawText(static_cast<float>(x), static_cast<float>(y), &layers[index].glyph, 1, 0.0f, 0.0f, 0, 0);
    }
    // The queued glyphs have to be drawn before blending is switched off again, or they would go
    // out in the wrong state.
    context.Flush();
    text.SetFont(previous.get());
    text.SetColor(previousColour);
    context.DisableBlending();
}

} // namespace

uint32_t CStdControlsDrawing::Colour(int32_t index) const noexcept
{
    return index < 0 ? kWhite : m_manager.GetColour(index);
}

// Draws a ring two pixels thick; the interior is left to the caller. The bottom-right lines come
// last and win the shared inner corners: in a 10 x 10 frame at 0, 0 the pixels (8, 1) and (1, 8)
// are first painted innerTopLeft and end up innerBottomRight.
void CStdControlsDrawing::DrawFourLines(CDrawContext& context, int32_t left, int32_t top, int32_t w, int32_t h,
                                        uint32_t outerTopLeft, uint32_t innerTopLeft, uint32_t outerBottomRight,
                                        uint32_t innerBottomRight)
{
    context.FillRect(left, top, w - 1, 1, outerTopLeft);
    context.FillRect(left, top + 1, 1, h - 2, outerTopLeft);
    context.FillRect(left + 1, top + 1, w - 2, 1, innerTopLeft);
    context.FillRect(left + 1, top + 2, 1, h - 3, innerTopLeft);
    context.FillRect(left, top + h - 1, w - 1, 1, outerBottomRight);
    context.FillRect(left + w - 1, top, 1, h, outerBottomRight);
    context.FillRect(left + 1, top + h - 2, w - 3, 1, innerBottomRight);
    context.FillRect(left + w - 2, top + 1, 1, h - 2, innerBottomRight);
}

void CStdControlsDrawing::DrawButtonFrame(CDrawContext& context, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom, bool pushed)
{
    const int32_t w = right - left;
    const int32_t h = bottom - top;
    // The face fills just what the two-pixel ring leaves free: a 20 x 10 button gets a face of 16
    // x 6.
    context.FillRect(left + 2, top + 2, w - 4, h - 4, kFace);
    // Pushing changes only the top-left lines, from face and white to black and grey; the
    // bottom-right ones stay black and grey.
    DrawFourLines(context, left, top, w, h, pushed ? kBlack : kFace, pushed ? kGrey : kWhite, kBlack, kGrey);
    context.Flush();
}

void CStdControlsDrawing::DrawFrame3D(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                      bool sunken)
{
    // Sunken is not a plain swap of the raised sides: the outer top left turns grey and the inner
    // one black, with white and face at the bottom right. Nothing is painted inside the ring.
    DrawFourLines(context, left, top, right - left, bottom - top, sunken ? kGrey : kFace, sunken ? kBlack : kWhite,
                  sunken ? kWhite : kBlack, sunken ? kFace : kGrey);
    context.Flush();
}

void CStdControlsDrawing::DrawCaptionBar(CDrawContext& context, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom, bool /*active*/)
{
    context.FillRectCornerColours(left, top, right - left, bottom - top, kCaptionDark, kCaptionLight, kCaptionDark,
                                  kCaptionLight);
    context.Flush();
}

void CStdControlsDrawing::DrawEdge(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                   uint32_t edge, uint32_t flags)
{
    // Keeps the index within the 16 entries of the tables; higher edge bits are ignored.
    const uint32_t e = edge & 15;
    int32_t innerTopLeft = 0;
    int32_t outerTopLeft = 0;
    int32_t innerBottomRight = 0;
    int32_t outerBottomRight = 0;
    // Mono wins over flat, and flat over soft, when several style bits are set. Soft changes the
    // top-left colours only; the bottom-right tables serve both the normal and the soft look.
    if ((flags & BorderMono) != 0) {
        innerTopLeft = innerBottomRight = kInnerMono[e];
        outerTopLeft = outerBottomRight = kOuterMono[e];
    } else if ((flags & BorderFlat) != 0) {
        outerTopLeft = outerBottomRight = kOuterFlat[e];
        innerTopLeft = innerBottomRight = kInnerFlat[e] != -1 ? kFaceIndex : -1;
    } else {
        innerBottomRight = kInnerBottomRight[e];
        outerBottomRight = kOuterBottomRight[e];
        const bool soft = (flags & BorderSoft) != 0;
        innerTopLeft = soft ? kInnerTopLeftSoft[e] : kInnerTopLeftNormal[e];
        outerTopLeft = soft ? kOuterTopLeftSoft[e] : kOuterTopLeftNormal[e];
    }

    const bool hasLeft = (flags & BorderLeft) != 0;
    const bool hasTop = (flags & BorderTop) != 0;
    const bool hasRight = (flags & BorderRight) != 0;
    const bool hasBottom = (flags & BorderBottom) != 0;
    // Where two neighbouring sides are both drawn, the inner lines are shortened by a pixel at
    // that corner so that they stay off the outer lines. With all four sides of a 10 x 10
    // rectangle at 0, 0 the inner top line runs from x = 1 to 8.
    const int32_t lt = hasLeft && hasTop ? 1 : 0;
    const int32_t rt = hasRight && hasTop ? 1 : 0;
    const int32_t lb = hasLeft && hasBottom ? 1 : 0;
    const int32_t rb = hasRight && hasBottom ? 1 : 0;
    const int32_t w = right - left;
    const int32_t h = bottom - top;

    // All outer lines are drawn before the inner ones. The right line follows the top line, so the
    // top-right pixel has the bottom-right colour.
    if (hasTop) {
        context.FillRect(left, top, w, 1, Colour(outerTopLeft));
    }
    if (hasLeft) {
        context.FillRect(left, top, 1, h, Colour(outerTopLeft));
    }
    if (hasBottom) {
        context.FillRect(left - 1, bottom - 1, w, 1, Colour(outerBottomRight));
    }
    if (hasRight) {
        context.FillRect(right - 1, top, 1, h, Colour(outerBottomRight));
    }
    if (hasTop) {
        context.FillRect(left + lt, top + 1, w - rt - lt, 1, Colour(innerTopLeft));
    }
    if (hasLeft) {
        context.FillRect(left + 1, top + lt, 1, h - lt - lb, Colour(innerTopLeft));
    }
    if (hasBottom) {
        context.FillRect(left - 1 + lb, bottom - 2, w - rb - lb, 1, Colour(innerBottomRight));
    }
    if (hasRight) {
        context.FillRect(right - 2, top + rt, 1, h - rb - rt, Colour(innerBottomRight));
    }

    const bool mono = (flags & BorderMono) != 0;
    // An edge with both outer or both inner bits has no single middle.
    const bool mayFill = (e & (EdgeRaisedOuter | EdgeSunkenOuter)) != (EdgeRaisedOuter | EdgeSunkenOuter) &&
                         (e & (EdgeRaisedInner | EdgeSunkenInner)) != (EdgeRaisedInner | EdgeSunkenInner);
    if ((flags & BorderMiddle) != 0 && (mayFill || (flags & (BorderFlat | BorderMono)) != 0)) {
        // The number of lines per drawn side: 0 for no edge bits, 1 when only an outer or only an
        // inner bit is set, 2 for both. For EdgeRaised the middle starts two pixels in. With the
        // outer bit alone it starts one pixel in and covers the second lines, drawn white because
        // their index is -1.
        const int32_t a = (kOuterMono[e] != -1 ? 1 : 0) + (kInnerMono[e] != -1 ? 1 : 0);
        const int32_t fillLeft = left + (hasLeft ? a : 0);
        const int32_t fillTop = top + (hasTop ? a : 0);
        const int32_t fillRight = right - (hasRight ? a : 0);
        const int32_t fillBottom = bottom - (hasBottom ? a : 0);
        context.FillRect(fillLeft, fillTop, fillRight - fillLeft, fillBottom - fillTop,
                         Colour(mono ? kWindowIndex : kFaceIndex));
    }
    // With BorderAdjust the quads stay queued, and the caller has to flush them; DrawFrameControl
    // does so at its end.
    if ((flags & BorderAdjust) == 0) {
        context.Flush();
    }
}

void CStdControlsDrawing::DrawFrameControl(CDrawContext* context, CRect& rect, uint32_t kind, uint32_t state)
{
    // Marks have no frame of their own here, so this kind skips the edge and must return before
    // the code below.
    if (kind == C_DFC_BUTTON) {
        DrawMark(context, rect, state);
        return;
    }
    // Measuring never touches the context, so a caller that only wants the size may pass null.
    const bool measure = (state & C_DFCS_ADJUSTRECT) != 0;
    if (!measure && context != nullptr) {
        const bool mono = (state & C_DFCS_MONO) != 0;
        const bool flat = (state & C_DFCS_FLAT) != 0;
        // Flat and checked controls count as sunken too, not just pushed ones. It matters for the
        // soft and normal tables only, since flat and mono have the same colours for both edges.
        const uint32_t edge = (state & (C_DFCS_FLAT | C_DFCS_CHECKED | C_DFCS_PUSHED)) != 0 ? EdgeSunken : EdgeRaised;
        uint32_t flags = 0;
        // Checked is tested first, so it decides the flags even for a mono control. Neither
        // checked nor mono controls ask for BorderMiddle, so what lies under them shows through
        // inside the edge.
        if ((state & C_DFCS_CHECKED) != 0) {
            flags = mono ? (BorderMono | BorderAdjust | BorderRect)
                         : (BorderSoft | BorderAdjust | BorderRect | (flat ? uint32_t{BorderFlat} : 0u));
        } else if (mono) {
            flags = BorderMono | BorderAdjust | BorderRect;
        } else {
            flags = BorderRect | ((state & C_DFCS_TRANSPARENT) != 0 ? 0u : uint32_t{BorderMiddle}) |
                    (flat ? uint32_t{BorderFlat} : 0u);
        }
        DrawEdge(*context, rect.left, rect.top, rect.right, rect.bottom, edge, flags);
    }
    // Other kinds get the frame alone, and measuring them leaves the rectangle as it was.
    if (kind == C_DFC_CAPTION || kind == C_DFC_SCROLL) {
        DrawSymbol(context, rect, state, FrameGlyph(kind, state));
    }
    if (!measure && context != nullptr) {
        context->Flush();
    }
}

void CStdControlsDrawing::DrawSymbol(CDrawContext* context, CRect& rect, uint32_t state, char16_t glyph)
{
    Graphics::CFont* font = m_manager.GetSymbolFont();
    int32_t glyphWidth = kDefaultGlyphSize;
    int32_t glyphHeight = kDefaultGlyphSize;
    if (font != nullptr) {
        // The size is taken before the checks below because measuring needs it even when no
        // drawing follows.
        glyphWidth = GlyphWidth(*font, glyph);
        glyphHeight = font->GetLineHeight();
    }
    if ((state & C_DFCS_ADJUSTRECT) != 0) {
        // The size with room for the frame, at the origin: without a symbol font it is 10 + 6 = 16
        // wide and 10 + 3 = 13 high.
        rect = {0, 0, glyphWidth + 6, glyphHeight + 3};
        return;
    }
    if (font == nullptr || glyph == 0 || context == nullptr) {
        return;
    }
    // A pushed control moves its symbol one pixel right and down, as if it went in with the
    // button.
    const int32_t push = (state & C_DFCS_PUSHED) != 0 ? 1 : 0;
    // Centred with whole-pixel division: a glyph 10 wide in a rectangle from 100 to 120 starts at
    // 105, or 106 when pushed. A glyph wider than the rectangle sticks out on both sides.
    const int32_t x = rect.left + (rect.Width() - glyphWidth) / 2 + push;
    const int32_t y = rect.top + (rect.Height() - glyphHeight) / 2 + push;
    const SGlyphLayer layer{glyph, kBlack};
    DrawGlyphLayers(*context, *font, x, y, &layer, 1);
}

void CStdControlsDrawing::DrawMark(CDrawContext* context, CRect& rect, uint32_t state)
{
    Graphics::CFont* font = m_manager.GetSymbolFont();
    const bool measure = (state & C_DFCS_ADJUSTRECT) != 0;
    if (font == nullptr) {
        // The marks are glyphs of the symbol font: without it there is nothing to draw or measure.
        if (measure) {
            rect = {0, 0, 0, 0};
        }
        return;
    }
    // The low five bits are compared as one value, so every value but the radio one takes the
    // second set of glyphs.
    const bool radio = (state & 0x1F) == C_DFCS_BUTTONRADIO;
    const char16_t background = radio ? u'n' : u'g';
    // Only the background glyph is measured, even with C_DFCS_NOBACKGROUND, and all layers are
    // drawn from the one origin worked out from it. The glyphs of a set must therefore share one
    // cell to line up.
    const int32_t glyphWidth = GlyphWidth(*font, background);
    const int32_t glyphHeight = font->GetLineHeight();
    if (measure) {
        rect = {0, 0, glyphWidth, glyphHeight};
        return;
    }
    if (context == nullptr) {
        return;
    }
    // Six is the most that can be added: the background, the four rim layers and the check. A
    // further layer needs a larger array.
    SGlyphLayer layers[6];
    int count = 0;
    if ((state & C_DFCS_NOBACKGROUND) == 0) {
        layers[count++] = {background, kWhite};
    }
    // Order matters, since later layers cover earlier ones: the rim goes over the background and
    // the check mark over both.
    layers[count++] = {radio ? u'j' : u'c', kGrey};
    layers[count++] = {radio ? u'k' : u'd', kWhite};
    layers[count++] = {radio ? u'l' : u'e', kBlack};
    layers[count++] = {radio ? u'm' : u'f', kFace};
    if ((state & C_DFCS_CHECKED) != 0) {
        layers[count++] = {radio ? u'i' : u'b', kBlack};
    }
    const int32_t x = rect.left + (rect.Width() - glyphWidth) / 2;
    const int32_t y = rect.top + (rect.Height() - glyphHeight) / 2;
    DrawGlyphLayers(*context, *font, x, y, layers, count);
}

} // namespace Ostrel::Controls
