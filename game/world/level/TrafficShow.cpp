#include "game/world/level/TrafficShow.h"

#include <algorithm>
#include <cstdio>

#include "engine/controls/BaseControl.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/FontRegistry.h"

std::string CShowItemBase::GetLabel() const
{
    if (!text.empty()) {
        return text;
    }
    char label[16];
    std::snprintf(label, sizeof(label), value > 0 ? "+%d" : "%d", value);
    return label;
}

void CKXShowTrafficBase::Init(CKXLevel* level, float x, float y)
{
    m_level = level;
    m_x = x;
    m_y = y;
    m_fontStyle = "small_font";
}

CShowItemBase& CKXShowTrafficBase::AddItem(Ostrel::Graphics::CSprite* sprite, int32_t value)
{
    auto item = std::make_unique<CShowItemBase>();
    item->sprite = sprite;
    item->value = value;
    if (!m_items.empty()) {
        item->age = std::min(0.0f, m_items.back()->age - kItemSpacing);
    }
    m_items.push_back(std::move(item));
    return *m_items.back();
}

void CKXShowTrafficBase::UpdateItems(float step)
{
    for (const std::unique_ptr<CShowItemBase>& item : m_items) {
        const float before = item->age;
        item->age += step;
        // Only the time it is shown counts toward the rise.
        item->rise += kRiseSpeed * std::max(0.0f, item->age - std::max(before, 0.0f));
    }
    std::erase_if(m_items, [this](const std::unique_ptr<CShowItemBase>& item) { return item->age > m_duration; });
}

void CKXShowTrafficBase::Draw(Ostrel::Controls::CDrawContext& context) const
{
    Ostrel::Graphics::CFont* font = nullptr;
    const KXMenu::CFontCache& fonts = KXMenu::GetFontCache();
    if (const auto found = fonts.find(Ostrel::CString(m_fontStyle.c_str())); found != fonts.end()) {
        font = found->second.get();
    }
    for (const std::unique_ptr<CShowItemBase>& item : m_items) {
        if (item->age < 0.0f) {
            continue;
        }
        const float fade = m_duration > 0.0f ? std::clamp(1.0f - item->age / m_duration, 0.0f, 1.0f) : 1.0f;
        const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(item->colour >> 24) * fade);
        const uint32_t colour = (item->colour & 0x00FFFFFFu) | (alpha << 24);
        const float x = item->HasOwnPosition() ? item->x : m_x;
        const float y = (item->HasOwnPosition() ? item->y : m_y) - item->rise;
        float textX = x;
        if (item->sprite != nullptr) {
            int width = 0;
            int height = 0;
            item->sprite->GetFrameSize(width, height, -1);
            context.EnableBlending();
            context.GetSpriteBatch().AddSprite(item->sprite, x - static_cast<float>(width), y - static_cast<float>(height) / 2.0f,
                                               1.0f, 1.0f, Ostrel::CColor(colour));
            context.Flush();
            textX = x + 2.0f;
        }
        if (font != nullptr) {
            Ostrel::Graphics::CTextTool& tool = context.GetTextTool();
            tool.SetFont(font);
            Ostrel::Controls::CBaseControl::DrawString(Ostrel::CString(item->GetLabel().c_str()), tool, textX,
                                                       y - static_cast<float>(font->GetLineHeight()) / 2.0f, 0.0f,
                                                       0.0f, colour, 0);
            context.Flush();
        }
    }
}
