#include "game/menu/MenuWidgets.h"

#include <algorithm>

#include "engine/controls/DrawContext.h"
#include "engine/graphics/TextEffect.h"
#include "engine/place/PlaceViews.h"

using Ostrel::Controls::CDrawContext;

namespace {

uint32_t ScaleAlpha(uint32_t colour, float opacity) noexcept
{
    const float alpha = static_cast<float>(colour >> 24) * std::clamp(opacity, 0.0f, 1.0f);
    const auto alphaByte = static_cast<uint32_t>(std::clamp(static_cast<int>(alpha + 0.5f), 0, 255));
    return (colour & 0x00FFFFFFu) | (alphaByte << 24);
}

bool IsBlank(char16_t character) noexcept
{
    return character == u' ' || character == u'\t' || character == u'\n' || character == u'\r';
}

} // namespace

void CMenuPlaceLayerDlg::Draw(CDrawContext& context)
{
    if (m_layer != nullptr) {
        context.EnableBlending();
        m_layer->DrawToBatch(context.GetSpriteBatch(), 0.0f, 0.0f, context.globalOpacity);
        context.Flush();
    }
    DrawChildren(context);
}

void CMenuScaledDialog::Draw(CDrawContext& context)
{
    if (Ostrel::Graphics::CSprite* sprite = GetSprite()) {
        int frameWidth = 0;
        int frameHeight = 0;
        sprite->GetFrameSize(frameWidth, frameHeight, -1);
        const Ostrel::Controls::CRect& client = GetClientRect();
        // A frame without a size has nothing to stretch.
        if (frameWidth > 0 && frameHeight > 0) {
            context.EnableBlending();
            const float scaleX = static_cast<float>(client.Width()) / static_cast<float>(frameWidth);
            const float scaleY = static_cast<float>(client.Height()) / static_cast<float>(frameHeight);
            context.GetSpriteBatch().AddSprite(sprite, client.left, client.top, scaleX, scaleY,
                                               Ostrel::CColor(ScaleAlpha(GetColour(), context.globalOpacity)));
            context.Flush();
        }
    }
    DrawChildren(context);
}

void CMenuPrintedStatic::SetText(const Ostrel::CString& text)
{
    CKXBaseControl<Ostrel::Controls::CStatic>::SetText(text);
    m_letterCount = 0;
    const Ostrel::CStringBaseW wide = Ostrel::Utf8ToWide(text);
    for (const char16_t character : wide.View()) {
        if (!IsBlank(character)) {
            ++m_letterCount;
        }
    }
    m_printTime = 0.0f;
    m_finished = m_letterCount == 0;
}

float CMenuPrintedStatic::GetPrintDuration() const noexcept
{
    return m_letterCount == 0 ? 0.0f : static_cast<float>(m_letterCount - 1) * LETTER_DELAY + LETTER_FADE;
}

void CMenuPrintedStatic::Update(float dt)
{
    CKXBaseControl<Ostrel::Controls::CStatic>::Update(dt);
    if (m_finished) {
        return;
    }
    m_printTime += dt;
    m_finished = m_printTime > GetPrintDuration();
}

void CMenuPrintedStatic::Draw(CDrawContext& context)
{
    const Ostrel::ref_ptr<Ostrel::Graphics::CFont> font = GetFont();
    if (font == nullptr || GetText().IsEmpty()) {
        return;
    }
    Ostrel::Graphics::CTextTool& tool = context.GetTextTool();
    tool.SetFont(font.get());
    tool.ClearStoredGlyphs();
    tool.SetLetterMode(true);
    context.EnableBlending();
    const Ostrel::Controls::CRect& client = GetClientRect();
    DrawString(GetText(), tool, static_cast<float>(client.left), static_cast<float>(client.top),
               static_cast<float>(client.Width()), static_cast<float>(client.Height()),
               ScaleAlpha(GetColour(), context.globalOpacity), TextFlagsOf(GetStyle()));
    Ostrel::Graphics::CTextToolFadeEffect effect(LETTER_DELAY, LETTER_FADE);
    effect.Advance(m_printTime);
    effect.Apply(tool.GetStoredGlyphs());
    tool.DrawStoredGlyphs();
    tool.ClearStoredGlyphs();
    tool.SetLetterMode(false);
    context.Flush();
}

namespace KXMenu {

void CFadeControl::Show()
{
    ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
    SetCommand(CommandFadeOut);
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
    // Only a veil that is clear and not rising goes: a Show before its first update has not
    // raised it yet.
    if (HasStyle(Ostrel::Controls::StyleVisible) && GetFadeAmount() <= 0.0 && GetDirection() == 0 &&
        GetCommand() == CommandNone) {
        ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    }
}

} // namespace KXMenu
