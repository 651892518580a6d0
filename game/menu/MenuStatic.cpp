#include "game/menu/MenuStatic.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/Font.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/Color.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"

using Ostrel::Controls::CDrawContext;
using Ostrel::Controls::CRect;

void CMenuStatic::PostCreate()
{
    CKXBaseControl<Ostrel::Controls::CStatic>::PostCreate();
    if (Ostrel::Controls::CPlaceObject* object = GetPlaceObject()) {
        SetColour(object->GetObject()->m_color);
    }
}

void CMenuStaticInt::OnPreDraw()
{
    CMenuStatic::OnPreDraw();
    if (!m_changed) {
        return;
    }
    SetText(m_price ? Ostrel::FormatString("$%i", m_value) : Ostrel::FormatString("%i", m_value));
    m_changed = false;
}

void CMenuMoneyBaseStaticInt::PlaceSign(const CRect& client, int32_t signWidth, int32_t signHeight, float textWidth,
                                        int32_t& signX, int32_t& signY, int32_t& textX) noexcept
{
    const float centreX = (static_cast<float>(client.left) + static_cast<float>(client.right)) * 0.5f;
    const float centreY = (static_cast<float>(client.top) + static_cast<float>(client.bottom)) * 0.5f;
    const float blockWidth = static_cast<float>(signWidth) + textWidth - static_cast<float>(SIGN_OVERLAP);
    // Kept inside what an int holds, whatever a font measures.
    const auto toInt = [](float value) {
        return static_cast<int32_t>(std::clamp(std::floor(value), -1.0e9f, 1.0e9f));
    };
    signX = toInt(centreX - blockWidth * 0.5f + 0.5f);
    signY = toInt(centreY - static_cast<float>(signHeight) * 0.5f + 0.5f);
    textX = signX + signWidth - SIGN_OVERLAP;
}

void CMenuMoneyBaseStaticInt::Draw(CDrawContext& context)
{
    const Ostrel::ref_ptr<Ostrel::Graphics::CFont> font = GetFont();
    if (font == nullptr) {
        return;
    }
    Ostrel::Graphics::CTextTool& tool = context.GetTextTool();
    tool.SetFont(font.get());
    context.EnableBlending();
    const float textWidth = GetText().IsEmpty() ? 0.0f : font->GetTextWidth(GetText());
    if (m_sign == nullptr) {
        DrawString(GetText(), tool, 0.0f, 0.0f, textWidth, 0.0f, GetColour(), 0);
        context.Flush();
        return;
    }
    int signWidth = 0;
    int signHeight = 0;
    m_sign->GetFrameSize(signWidth, signHeight, -1);
    int32_t signX = 0;
    int32_t signY = 0;
    int32_t textX = 0;
    PlaceSign(GetClientRect(), signWidth, signHeight, textWidth, signX, signY, textX);
    context.GetSpriteBatch().AddSprite(m_sign, signX, signY, 1.0f, 1.0f, Ostrel::CColor(0xFFFFFFFFu));
    context.Flush();
    DrawString(GetText(), tool, static_cast<float>(textX), static_cast<float>(signY), textWidth, 0.0f, GetColour(), 0);
    context.Flush();
}

void CKXMenuTechpointsStatic::PostCreate()
{
    // Not the layout's colour: the label keeps its own.
    CKXBaseControl<Ostrel::Controls::CStatic>::PostCreate();
    Ostrel::Controls::CControlsManager* manager = GetManager();
    Ostrel::Controls::IControlsApplication* application = manager != nullptr ? manager->GetApplication() : nullptr;
    Ostrel::Graphics::CGraphics* graphics = application != nullptr ? application->GetControlsGraphics() : nullptr;
    if (graphics == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file =
        Ostrel::Graphics::GetSprFileManager(*graphics)->GetSprFile(SIGN_FILE);
    SetSign(file->GetSprite(SIGN_SPRITE, true));
}
