#include "game/world/level/TrafficShow.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/BaseControl.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/SpriteQueue.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/FontRegistry.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"

namespace {

// Map signs this far outside the screen are skipped before any drawing work.
constexpr int32_t kCullLeft = -100;
constexpr int32_t kCullTop = -34;
constexpr int32_t kCullRight = 100;
constexpr int32_t kCullBottom = 45;

int32_t RoundedPixels(float value) noexcept
{
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    return std::isfinite(rounded) ? static_cast<int32_t>(std::clamp(rounded, -1073741824.0, 1073741823.0)) : 0;
}

Ostrel::Graphics::CGraphics* GraphicsOfShow(const CKXShowTrafficBase& show) noexcept
{
    return show.GetOwner() != nullptr ? show.GetOwner()->GetGraphics() : nullptr;
}

} // namespace

// --- Items ---------------------------------------------------------------------------------------

CKXShowTrafficBase::CShowItemBase::CShowItemBase(CKXShowTrafficBase* owner, Ostrel::Graphics::CSprite* signSprite) noexcept
    : show(owner), sign(signSprite)
{
}

bool CKXShowTrafficBase::CShowItemBase::TryMerge(const CShowItemBase& other)
{
    if (other.sign != sign || other.tag != tag) {
        return false;
    }
    // Saturated: a merged sum must not wrap around to the other sign.
    value = static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + other.value, INT32_MIN, INT32_MAX));
    text = Ostrel::CString();
    return true;
}

void CKXShowTrafficBase::CShowItemBase::MeasureText()
{
    textWidth = 0;
    textHeight = 0;
    Ostrel::Graphics::CGraphics* graphics = show != nullptr ? GraphicsOfShow(*show) : nullptr;
    Ostrel::Graphics::CFont* font = show != nullptr ? show->GetFont() : nullptr;
    if (graphics == nullptr || font == nullptr) {
        return;
    }
    Ostrel::Graphics::CTextTool tool(*graphics);
    tool.SetFont(font);
    Ostrel::Controls::CBaseControl::DrawString(text, tool, 0.0f, 0.0f, 0.0f, 0.0f, tool.GetColor(),
                                               Ostrel::Graphics::TextMeasureOnly);
    textWidth = RoundedPixels(tool.GetMeasuredRight());
    textHeight = RoundedPixels(tool.GetMeasuredBottom());
}

bool CKXShowTrafficBase::CShowItemBase::Advance(float dt)
{
    age += dt;
    if (age < 0.0f) {
        return true;
    }
    if (age > lifetime) {
        return false;
    }
    y -= kRiseSpeed * dt;
    return true;
}

bool CKXShowTrafficBase::CShowItemBase::GetScreenPoint(int32_t& px, int32_t& py) const
{
    px = offsetX + RoundedPixels(x);
    py = offsetY + RoundedPixels(y);
    if (show == nullptr) {
        return true;
    }
    if (anchored) {
        px += show->GetAnchorX();
        py += show->GetAnchorY();
    }
    const CKXLevel* level = show->GetOwner();
    if (!show->IsOnMap() || level == nullptr) {
        return true;
    }
    px -= level->GetCameraX();
    py = py - static_cast<int>(level->GetCameraPositionY()) + kTopBarHeight;
    return px >= kCullLeft && py >= kCullTop && px < level->GetScreenWidth() + kCullRight &&
           py < level->GetScreenHeight() - kCullBottom;
}

float CKXShowTrafficBase::CShowItemBase::GetAlpha() const noexcept
{
    float alpha = 1.0f;
    if (age < 1.0f) {
        alpha = age;
    } else if (age > lifetime - 1.0f) {
        alpha = 1.0f - (age - (lifetime - 1.0f));
    }
    return std::clamp(alpha, 0.0f, 1.0f);
}

void CKXShowTrafficBase::CShowItemBase::Draw()
{
    int32_t px = 0;
    int32_t py = 0;
    if (show == nullptr || !GetScreenPoint(px, py)) {
        return;
    }
    Ostrel::Graphics::CGraphics* graphics = GraphicsOfShow(*show);
    if (graphics != nullptr) {
        graphics->SetGlobalAlpha(GetAlpha());
    }
    if (effect != 0) {
        CKXLevel* level = show->GetOwner();
        if (level == nullptr || !level->GetGlintManager().StartEffectAt(static_cast<uint32_t>(effect), false,
                                                                        static_cast<float>(px), static_cast<float>(py))) {
            effect = 0;
        }
    }
    if (text.IsEmpty()) {
        show->FormatText(*this, text);
        MeasureText();
    }
    if (graphics == nullptr) {
        return;
    }
    int signWidth = 0;
    int signHeight = 0;
    if (sign != nullptr) {
        sign->GetFrameSize(signWidth, signHeight, -1);
    }
    const int32_t left = px - (signWidth + textWidth) / 2;
    const int32_t top = py - signHeight / 2;
    Ostrel::Graphics::CSpriteBatch batch(*graphics, false);
    if (sign != nullptr) {
        batch.AddSpriteScaled(sign, Ostrel::Geometry::CPoint{left, top}, 1.0f, 1.0f, sign->GetDefaultItem().flags);
    }
    {
        Ostrel::Graphics::CTextTool tool(batch);
        if (Ostrel::Graphics::CFont* font = show->GetFont()) {
            tool.SetFont(font);
            Ostrel::Controls::CBaseControl::DrawString(text, tool, static_cast<float>(left + signWidth),
                                                       static_cast<float>(py), 0.0f, 0.0f,
                                                       value < 0 ? negativeColour : colour,
                                                       Ostrel::Graphics::TextVerticalCentre);
        }
        if (graphics->GetQueuedSpriteCount() > 0) {
            batch.Flush(false);
        }
        graphics->SetGlobalAlpha(1.0f);
    }
    if (graphics->GetQueuedSpriteCount() > 0) {
        batch.Flush(false);
    }
}

// --- Shows ---------------------------------------------------------------------------------------

CKXShowTrafficBase::~CKXShowTrafficBase() = default;

void CKXShowTrafficBase::FormatText(const CShowItemBase& item, Ostrel::CString& text) const
{
    Ostrel::StringFormat(text, item.value > 0 ? "+%i" : "%i", item.value);
}

void CKXShowTrafficBase::Init(CKXLevel* owner, int32_t x, int32_t y)
{
    m_owner = owner;
    m_font = FindFont("small_font");
    m_anchorX = x;
    m_anchorY = y;
    OnInit();
}

void CKXShowTrafficBase::SetFont(Ostrel::ref_ptr<Ostrel::Graphics::CFont> font)
{
    m_font = std::move(font);
}

CKXShowTrafficBase::CShowItemBase& CKXShowTrafficBase::AddItem(Ostrel::Graphics::CSprite* signSprite, int32_t value)
{
    float start = 0.0f;
    if (!m_items.empty() && m_items.back().age < kItemSpacing) {
        start = m_items.back().age - kItemSpacing;
    }
    CShowItemBase& item = m_items.emplace_back(this, signSprite);
    item.value = value;
    item.age = start;
    item.colour = m_colour;
    item.lifetime = m_lifetime;
    return item;
}

CKXShowTrafficBase::CShowItemBase& CKXShowTrafficBase::AddMoneyItem(int32_t value)
{
    return AddItem(m_owner != nullptr ? m_owner->FindSignSprite("sign_money") : nullptr, value);
}

CKXShowTrafficBase::CShowItemBase& CKXShowTrafficBase::AddTechPointsItem(int32_t value)
{
    return AddItem(m_owner != nullptr ? m_owner->FindSignSprite("sign_techpoint") : nullptr, value);
}

CKXShowTrafficBase::CShowItemBase& CKXShowTrafficBase::AddMoneyItemAt(int32_t value, int32_t x, int32_t y, int32_t tag)
{
    CShowItemBase& item = AddMoneyItem(value);
    item.offsetX = x;
    item.offsetY = y;
    item.tag = tag;
    return item;
}

void CKXShowTrafficBase::UpdateItems(float dt)
{
    for (size_t index = 0; index < m_items.size();) {
        if (m_items[index].Advance(dt)) {
            ++index;
        } else {
            // The next item moves into this place and is examined in its turn.
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    for (size_t index = 0; index < m_items.size();) {
        CShowItemBase& item = m_items[index];
        if (item.age >= 0.0f || index + 1 >= m_items.size()) {
            ++index;
            continue;
        }
        if (item.tag == m_items[index + 1].tag && item.TryMerge(m_items[index + 1])) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index + 1));
            ++index;
        } else {
            index += 2;
        }
    }
}

namespace {

// Whether the item a sprite draws by default is expanded into several items when it is queued.
bool ExpandsWhenQueued(Ostrel::Graphics::ISprite* sprite)
{
    if (sprite == nullptr) {
        return false;
    }
    Ostrel::Graphics::CSpriteDrawItem item = sprite->GetDefaultItem();
    item.sprite = sprite;
    return item.IsComposite();
}

// The sign's fade as a sprite flush applies the renderer's global alpha to a vertex alpha.
void FadeQueuedItems(Ostrel::Graphics::CSpriteQueue& queue, int first, float alpha)
{
    const auto scale = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 256.0f);
    for (int index = first; index < queue.GetCount(); ++index) {
        for (Ostrel::CColor& corner : queue.GetItem(index).colors) {
            const uint32_t faded = ((corner.value >> 24) * scale) >> 8;
            corner.value = (corner.value & 0x00FFFFFFu) | ((faded & 0xFFu) << 24);
        }
    }
}

} // namespace

// Every sign drawn on its own would be one flush each, as its fade is the renderer's global alpha.
// Here the signs share one batch: each sign's queued items take its fade in their own colours,
// exactly as a flush at that global alpha would, and the batch is flushed at global alpha 1. The
// queue makes room before a sign that might not fit, so that no flush falls inside a sign. Signs
// whose icon or glyphs expand into more items than their characters, and a renderer that tracks
// dirty rectangles or holds queued items already, take the one-by-one drawing.
void CKXShowTrafficBase::DrawItems()
{
    if (std::none_of(m_items.begin(), m_items.end(), [](const CShowItemBase& item) { return item.age >= 0.0f; })) {
        return;
    }
    Ostrel::Graphics::CGraphics* graphics = GraphicsOfShow(*this);
    if (graphics == nullptr || graphics->IsTracking() || graphics->GetQueuedSpriteCount() > 0 ||
        graphics->GetGlobalAlpha() != 1.0f) {
        for (CShowItemBase& item : m_items) {
            if (item.age >= 0.0f) {
                item.Draw();
            }
        }
        return;
    }
    Ostrel::Graphics::CSpriteQueue& queue = graphics->GetSpriteQueue();
    Ostrel::Graphics::CSpriteBatch batch(*graphics, false);
    Ostrel::Graphics::CTextTool tool(batch);
    for (CShowItemBase& item : m_items) {
        if (item.age < 0.0f) {
            continue;
        }
        int32_t px = 0;
        int32_t py = 0;
        if (item.show != this) {
            // A sign copied from another show draws as that show's.
            if (queue.GetCount() > 0) {
                batch.Flush(false);
            }
            item.Draw();
            continue;
        }
        if (!item.GetScreenPoint(px, py)) {
            continue;
        }
        if (item.text.IsEmpty()) {
            FormatText(item, item.text);
            item.MeasureText();
        }
        Ostrel::Graphics::CFont* font = GetFont();
        const Ostrel::Graphics::SGlyphInfo glyph =
            font != nullptr && !item.text.IsEmpty() ? font->GetGlyph(static_cast<unsigned char>(item.text.c_str()[0]))
                                                    : Ostrel::Graphics::SGlyphInfo{};
        const int room = 1 + item.text.GetLength();
        if (ExpandsWhenQueued(item.sign) || (glyph.sprite != nullptr && ExpandsWhenQueued(glyph.sprite->GetDrawSprite())) ||
            room > queue.GetCapacity()) {
            if (queue.GetCount() > 0) {
                batch.Flush(false);
            }
            item.Draw();
            continue;
        }
        // Room as the queue counts it when it flushes itself: its items and the quads already in
        // the vertex buffer. Making it is what a full queue does.
        if (queue.GetCapacity() - queue.GetCount() - queue.GetQuadVerticesWritten() / Ostrel::Graphics::kVerticesPerQuad <
            room) {
            batch.Flush(false);
            queue.SetQuadVerticesWritten(0);
        }
        // A sign's effect draws at once, at the sign's fade, as it does drawn alone: after the signs
        // before it, at that global alpha.
        if (item.effect != 0) {
            if (queue.GetCount() > 0) {
                batch.Flush(false);
            }
            graphics->SetGlobalAlpha(item.GetAlpha());
            CKXLevel* level = GetOwner();
            if (level == nullptr || !level->GetGlintManager().StartEffectAt(static_cast<uint32_t>(item.effect), false,
                                                                            static_cast<float>(px), static_cast<float>(py))) {
                item.effect = 0;
            }
            graphics->SetGlobalAlpha(1.0f);
        }
        int signWidth = 0;
        int signHeight = 0;
        if (item.sign != nullptr) {
            item.sign->GetFrameSize(signWidth, signHeight, -1);
        }
        const int32_t left = px - (signWidth + item.textWidth) / 2;
        const int32_t top = py - signHeight / 2;
        const int first = queue.GetCount();
        if (item.sign != nullptr) {
            batch.AddSpriteScaled(item.sign, Ostrel::Geometry::CPoint{left, top}, 1.0f, 1.0f,
                                  item.sign->GetDefaultItem().flags);
        }
        if (font != nullptr) {
            tool.Reset();
            tool.ResetMeasuredExtents();
            tool.GetStoredGlyphs().clear();
            tool.SetFont(font);
            Ostrel::Controls::CBaseControl::DrawString(item.text, tool, static_cast<float>(left + signWidth),
                                                       static_cast<float>(py), 0.0f, 0.0f,
                                                       item.value < 0 ? item.negativeColour : item.colour,
                                                       Ostrel::Graphics::TextVerticalCentre);
        }
        const float alpha = item.GetAlpha();
        if (alpha != 1.0f) {
            FadeQueuedItems(queue, first, alpha);
        }
    }
    if (queue.GetCount() > 0) {
        batch.Flush(false);
    }
}

void CKXTrafficShowMoney::OnInit()
{
    SetFont(FindFont("numeric_font"));
}
