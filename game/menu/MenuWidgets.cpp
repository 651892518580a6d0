#include "game/menu/MenuWidgets.h"

#include <algorithm>
#include <vector>

#include "engine/controls/DrawContext.h"
#include "engine/graphics/TextEffect.h"
#include "engine/place/PlaceViews.h"
#include "game/menu/NinePartSprite.h"

using Ostrel::Controls::CDrawContext;

namespace {

uint32_t ScaleAlpha(uint32_t colour, float opacity) noexcept
{
    const float alpha = static_cast<float>(colour >> 24) * std::clamp(opacity, 0.0f, 1.0f);
    const auto alphaByte = static_cast<uint32_t>(std::clamp(static_cast<int>(alpha + 0.5f), 0, 255));
    return (colour & 0x00FFFFFFu) | (alphaByte << 24);
}

} // namespace

void CMenuPlaceLayerDlg::Draw(CDrawContext& context)
{
    if (m_layer != nullptr) {
        context.EnableBlending();
        m_layer->DrawToBatch(context.GetSpriteBatch(), 0.0f, 0.0f, context.globalOpacity);
        context.Flush();
    }
}

Ostrel::Graphics::CSprite* CMenuTiledDialog::GetFrameSprite() const
{
    Ostrel::Graphics::CSprite* sprite = GetSprite();
    return sprite != nullptr && sprite->GetFrameCount() >= PIECE_COUNT ? sprite : nullptr;
}

Ostrel::Controls::CRect CMenuTiledDialog::FitRectToTiles(const Ostrel::Controls::CRect& rect) const
{
    const Ostrel::Graphics::CSprite* sprite = GetFrameSprite();
    if (sprite == nullptr) {
        return rect;
    }
    int32_t width = rect.Width();
    int32_t height = rect.Height();
    GetTiled9PartsSize(*sprite, width, height);
    const int32_t centreX = static_cast<int32_t>((int64_t{rect.left} + rect.right) / 2);
    const int32_t centreY = static_cast<int32_t>((int64_t{rect.top} + rect.bottom) / 2);
    const int32_t left = centreX - width / 2;
    const int32_t top = centreY - height / 2;
    return {left, top, left + width, top + height};
}

void CMenuTiledDialog::PostCreate()
{
    CMenuDialog::PostCreate();
    if (GetFrameSprite() != nullptr) {
        SetRect(FitRectToTiles(GetWindowRect()));
    }
}

void CMenuTiledDialog::Draw(CDrawContext& context)
{
    Ostrel::Graphics::CSprite* sprite = GetFrameSprite();
    if (sprite == nullptr) {
        DrawChildren(context);
        return;
    }
    int32_t widths[PIECE_COUNT] = {};
    int32_t heights[PIECE_COUNT] = {};
    for (int frame = 0; frame < PIECE_COUNT; ++frame) {
        int width = 0;
        int height = 0;
        sprite->GetFrameSize(width, height, frame);
        widths[frame] = std::max(width, 0);
        heights[frame] = std::max(height, 0);
    }
    const Ostrel::Controls::CRect& window = GetWindowRect();
    // Tiles of size 0 cover nothing, so there are none of them.
    const auto tiles = [](int64_t span, int32_t tile) -> int32_t {
        if (tile <= 0 || span <= 0) {
            return 0;
        }
        return static_cast<int32_t>(std::min<int64_t>((span + tile - 1) / tile, 4096));
    };
    const int32_t columns = tiles(int64_t{window.Width()} - widths[2] - widths[0], widths[1]);
    const int32_t rows = tiles(int64_t{window.Height()} - heights[6] - heights[0], heights[3]);
    const Ostrel::CColor colour(ScaleAlpha(GetColour(), context.globalOpacity));
    context.EnableBlending();
    Ostrel::Graphics::CSpriteBatch& batch = context.GetSpriteBatch();
    const auto drawRow = [&](int first, int32_t y) {
        int32_t x = 0;
        sprite->SetFrameIndex(first);
        batch.AddSprite(sprite, x, y, 1.0f, 1.0f, colour);
        x += widths[first];
        for (int32_t column = 0; column < columns; ++column) {
            sprite->SetFrameIndex(first + 1);
            batch.AddSprite(sprite, x, y, 1.0f, 1.0f, colour);
            x += widths[first + 1];
        }
        sprite->SetFrameIndex(first + 2);
        batch.AddSprite(sprite, x, y, 1.0f, 1.0f, colour);
    };
    int32_t y = 0;
    drawRow(0, y);
    y += heights[1];
    for (int32_t row = 0; row < rows; ++row) {
        drawRow(3, y);
        // Every middle row, the last one too, steps by the height the fitted size counts.
        y += heights[3];
    }
    drawRow(6, y);
    context.Flush();
    DrawChildren(context);
}

void CMenuScaledDialog::Draw(CDrawContext& context)
{
    if (Ostrel::Graphics::CSprite* sprite = GetSprite()) {
        const Ostrel::Controls::CRect& client = GetClientRect();
        const Ostrel::CColor colour(ScaleAlpha(GetColour(), context.globalOpacity));
        if (sprite->GetFrameCount() >= CMenuTiledDialog::PIECE_COUNT) {
            context.EnableBlending();
            DrawScaled9PartsSprite(context.GetSpriteBatch(), *sprite, client.left, client.top, client.right,
                                   client.bottom, m_smooth, colour);
        } else {
            int frameWidth = 0;
            int frameHeight = 0;
            sprite->GetFrameSize(frameWidth, frameHeight, -1);
            // A frame without a size has nothing to stretch.
            if (frameWidth > 0 && frameHeight > 0) {
                context.EnableBlending();
                const float scaleX = static_cast<float>(client.Width()) / static_cast<float>(frameWidth);
                const float scaleY = static_cast<float>(client.Height()) / static_cast<float>(frameHeight);
                context.GetSpriteBatch().AddSprite(sprite, client.left, client.top, scaleX, scaleY, colour);
                context.Flush();
            }
        }
    }
    DrawChildren(context);
}

void CMenuPrintedStatic::PostCreate()
{
    CMenuStatic::PostCreate();
    m_printTime = 0.0f;
    m_glyphCount = 0;
    m_finished = GetText().IsEmpty();
}

void CMenuPrintedStatic::SetText(const Ostrel::CString& text)
{
    CMenuStatic::SetText(text);
    m_printTime = 0.0f;
    m_glyphCount = 0;
    m_finished = text.IsEmpty();
}

float CMenuPrintedStatic::GetPrintDuration() const noexcept
{
    return m_glyphCount == 0 ? 0.0f : static_cast<float>(m_glyphCount - 1) * LETTER_DELAY + LETTER_FADE;
}

void CMenuPrintedStatic::ShowWholeText() noexcept
{
    if (!m_finished) {
        m_printTime += SKIP_TIME;
        m_finished = true;
    }
}

bool CMenuPrintedStatic::OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    ShowWholeText();
    return false;
}

void CMenuPrintedStatic::Update(float dt)
{
    Ostrel::Controls::CStatic::Update(dt);
    if (!m_finished) {
        m_printTime += dt;
    }
}

void CMenuPrintedStatic::Draw(CDrawContext& context)
{
    DrawBackground(context, context.globalOpacity);
    Ostrel::Graphics::CTextTool& tool = context.GetTextTool();
    tool.ClearStoredGlyphs();
    const Ostrel::ref_ptr<Ostrel::Graphics::CFont> font = GetFont();
    if (font != nullptr && !GetText().IsEmpty()) {
        tool.SetFont(font.get());
        tool.SetLetterMode(true);
        context.EnableBlending();
        const Ostrel::Controls::CRect& client = GetClientRect();
        DrawString(GetText(), tool, static_cast<float>(client.left), static_cast<float>(client.top),
                   static_cast<float>(client.Width()), static_cast<float>(client.Height()),
                   ScaleAlpha(GetColour(), context.globalOpacity), TextFlagsOf(GetStyle()));
    }
    std::vector<Ostrel::Graphics::STextGlyphRecord>& glyphs = tool.GetStoredGlyphs();
    Ostrel::Graphics::CTextToolFadeEffect effect(LETTER_DELAY, LETTER_FADE);
    effect.Advance(m_printTime);
    effect.Apply(glyphs);
    // Only what was laid out can tell when the last glyph is whole: a space has its own step too.
    m_glyphCount = static_cast<int32_t>(glyphs.size());
    m_finished = m_finished || effect.IsFinished();
    tool.DrawStoredGlyphs();
    tool.ClearStoredGlyphs();
    tool.SetLetterMode(false);
    context.Flush();
}

namespace KXMenu {

void CFadeControl::Show()
{
    // A veil on the screen keeps its run: a Show while it clears does not darken it again.
    if (HasStyle(Ostrel::Controls::StyleVisible)) {
        return;
    }
    SetCommand(CommandFadeOut);
    ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
}

void CFadeControl::Hide()
{
    if (GetFadeAmount() != 0.0) {
        SetCommand(CommandFadeIn);
    } else {
        ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    }
}

void CFadeControl::Update(float dt)
{
    CScreenFadeControl::Update(dt);
    // Only a veil that is clear with no run towards dark pending or running goes: an update of
    // dt 0 right after Show has not raised it yet.
    const bool rising = GetCommand() == CommandFadeOut || (IsRunning() && GetDirection() == 1);
    if (HasStyle(Ostrel::Controls::StyleVisible) && static_cast<float>(GetFadeAmount()) == 0.0f && !rising) {
        ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    }
}

} // namespace KXMenu
