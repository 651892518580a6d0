#include "game/world/units/Balloons.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/NinePartSprite.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"

namespace {

constexpr const char* kFontName = "small_font";
constexpr const char* kFrameFile = "spr/controls.spr";
// Before the text's second flag word the tool is told that the text is being scaled.
constexpr uint32_t kAnimatingItemFlags = 4;

std::atomic<int64_t> g_measureCount{0};

// The frame sprite of the level's sprite files; null (logged) when the file or the sprite is missing.
Ostrel::Graphics::CSprite* FindFrameSprite(CKXLevel* level, const char* name)
{
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (data == nullptr) {
        return nullptr;
    }
    try {
        Ostrel::Graphics::SprFile::CSprFile* file = data->GetSprFile(kFrameFile);
        return file != nullptr ? file->GetSprite(name, false) : nullptr;
    } catch (const Ostrel::CException& error) {
        Ostrel::LogError("WARNING: balloon frame '%s' not found: %s", name, error.What());
        return nullptr;
    }
}

int32_t FrameWidth(const Ostrel::Graphics::CSprite& sprite, int32_t frame)
{
    int width = 0;
    int height = 0;
    sprite.GetFrameSize(width, height, frame);
    return std::max(width, 0);
}

} // namespace

namespace KXBaloon {

int64_t CBaseBaloon::GetMeasureCount() noexcept
{
    return g_measureCount.load(std::memory_order_relaxed);
}

void CBaseBaloon::Layout()
{
    m_width = m_textWidth + 5;
    m_height = m_textHeight + 5;
}

Ostrel::Graphics::CFont* CBaseBaloon::GetFont()
{
    if (m_font == nullptr) {
        m_font = FindFont(kFontName);
        static std::atomic<bool> said{false};
        if (m_font == nullptr && !said.exchange(true)) {
            Ostrel::LogError("WARNING: balloon font '%s' is not loaded; balloons show no text", kFontName);
        }
    }
    return m_font.get();
}

void CBaseBaloon::SetText(const Ostrel::CString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_textWidth = 0;
    m_textHeight = 0;
    Ostrel::Graphics::CFont* font = GetFont();
    if (font != nullptr && !m_text.IsEmpty()) {
        g_measureCount.fetch_add(1, std::memory_order_relaxed);
        Ostrel::Graphics::CTextTool tool(font->GetGraphics());
        tool.SetFont(font);
        const uint32_t flags =
            (kTextFlags & ~Ostrel::Graphics::TextVerticalMask) | Ostrel::Graphics::TextMeasureOnly | 0x200u;
        Ostrel::Controls::CBaseControl::DrawString(m_text, tool, 0.0f, 0.0f, kTextWrapWidth, 0.0f, tool.GetColor(),
                                                   flags);
        m_textWidth = static_cast<int32_t>(tool.GetMeasuredRight());
        m_textHeight = static_cast<int32_t>(tool.GetMeasuredBottom());
    }
    m_layoutDirty = true;
}

void CBaseBaloon::UseFrame(int32_t frame, const char* spriteName, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, int32_t tailY)
{
    m_frame = frame;
    m_frameSprite = FindFrameSprite(m_level, spriteName);
    SetMargins(left, top, right, bottom);
    SetPivot(0.5f, 1.0f);
    SetTailOffset(0, tailY);
    if (m_layoutDirty) {
        Layout();
        m_layoutDirty = false;
    }
}

void CBaseBaloon::SetWishFrame()
{
    UseFrame(kWishFrame, "scaled_unit_wish_dlg", 6, 6, 6, 6, -2);
}

void CBaseBaloon::SetCustomerFrame()
{
    UseFrame(kCustomerFrame, "scaled_unit_customer_dlg", 10, 8, 9, 12, -10);
}

uint32_t CBaseBaloon::GetAlpha() const noexcept
{
    const float scaled = appear * 255.0f;
    const int32_t alpha = std::isfinite(scaled) ? static_cast<int32_t>(std::clamp(scaled, -1.0f, 256.0f)) : 0;
    return static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24;
}

CBaseBaloon::SPlacement CBaseBaloon::Place(int32_t x, int32_t y)
{
    SPlacement placement;
    const float t = appear;
    const float u = t - 1.0f;
    const float inner = ((u * 2.2f + 1.2f) * u * u + 1.0f);
    placement.scale = inner * inner;
    m_animating = !(placement.scale >= 0.99f && placement.scale <= 1.01f);
    if (m_layoutDirty) {
        Layout();
        m_layoutDirty = false;
    }
    const int32_t w = std::max(kMinFrameSize, m_width + m_marginLeft + m_marginRight);
    const int32_t h = std::max(kMinFrameSize, m_height + m_marginTop + m_marginBottom);
    placement.left = static_cast<int32_t>(std::floor(static_cast<float>(x) - static_cast<float>(w) * m_pivotX + 0.5f));
    placement.top = static_cast<int32_t>(std::floor(static_cast<float>(y) - static_cast<float>(h) * m_pivotY + 0.5f));
    placement.right = placement.left + w;
    placement.bottom = placement.top + h;
    placement.alpha = GetAlpha();
    if (m_frameSprite != nullptr) {
        const int32_t tail = m_pivotX < 0.25f ? kTailLeft : (m_pivotX < 0.75f ? kTailMiddle : kTailRight);
        if (tail < m_frameSprite->GetFrameCount()) {
            placement.tailFrame = tail;
            const int32_t tailWidth = FrameWidth(*m_frameSprite, tail);
            if (tail == kTailLeft) {
                placement.tailX = placement.left + m_tailX;
            } else if (tail == kTailMiddle) {
                placement.tailX = placement.left + m_tailX + w / 2 - tailWidth / 2;
            } else {
                placement.tailX = placement.left + m_tailX + w - tailWidth / 2;
            }
            placement.tailY = placement.bottom + m_tailY;
        }
    }
    placement.contentLeft = placement.left + m_marginLeft;
    placement.contentTop = placement.top + m_marginTop;
    return placement;
}

void CBaseBaloon::DrawAt(int32_t x, int32_t y)
{
    if (Ostrel::Graphics::CGraphics* graphics = m_level != nullptr ? m_level->GetGraphics() : nullptr) {
        DrawAt(*graphics, x, y);
    } else {
        Place(x, y);
    }
}

void CBaseBaloon::DrawAt(Ostrel::Graphics::CGraphics& graphics, int32_t x, int32_t y)
{
    const SPlacement placement = Place(x, y);
    const Ostrel::CMatrix23 saved = graphics.GetTransform();
    Ostrel::CMatrix23 scaling;
    scaling.m[0][0] = placement.scale;
    scaling.m[1][1] = placement.scale;
    scaling.m[0][2] = static_cast<float>(x) * (1.0f - placement.scale);
    scaling.m[1][2] = static_cast<float>(y) * (1.0f - placement.scale);
    graphics.SetTransform(saved.Multiply(scaling));
    const Ostrel::CColor colour(placement.alpha | 0x00FFFFFFu);
    if (m_frameSprite != nullptr && m_frameSprite->GetFrameCount() >= 9) {
        const int keptFrame = m_frameSprite->GetFrameIndex();
        Ostrel::Graphics::CSpriteBatch batch(graphics, false);
        DrawScaled9PartsSprite(batch, *m_frameSprite, placement.left, placement.top, placement.right,
                               placement.bottom, false, colour);
        if (placement.tailFrame >= 0) {
            m_frameSprite->SetFrameIndex(placement.tailFrame);
            batch.AddSprite(m_frameSprite, placement.tailX, placement.tailY, 1.0f, 1.0f, colour);
            batch.Flush(false);
        }
        m_frameSprite->SetFrameIndex(keptFrame);
    }
    Draw(graphics, placement.contentLeft, placement.contentTop, placement.contentLeft + m_width,
         placement.contentTop + m_height);
    graphics.SetTransform(saved);
}

void CBaseBaloon::DrawText(Ostrel::Graphics::CGraphics& graphics, int32_t left, int32_t top)
{
    if (m_text.IsEmpty()) {
        return;
    }
    Ostrel::Graphics::CFont* font = GetFont();
    if (font == nullptr) {
        return;
    }
    Ostrel::Graphics::CTextTool tool(graphics);
    tool.SetFont(font);
    Ostrel::Controls::CBaseControl::DrawString(m_text, tool, static_cast<float>(left), static_cast<float>(top),
                                               static_cast<float>(m_textWidth), static_cast<float>(m_textHeight),
                                               GetAlpha(), kTextFlags, m_animating ? kAnimatingItemFlags : 0u);
}

void CBaseBaloon::Draw(Ostrel::Graphics::CGraphics& graphics, int32_t left, int32_t top, int32_t /*right*/,
                       int32_t /*bottom*/)
{
    DrawText(graphics, left, top);
}

// --- CSpriteBaloon -------------------------------------------------------------------------------

void CSpriteBaloon::Layout()
{
    int spriteWidth = 0;
    int spriteHeight = 0;
    if (m_sprite != nullptr) {
        m_sprite->GetFrameSize(spriteWidth, spriteHeight);
    }
    spriteWidth = std::max(spriteWidth, 0);
    spriteHeight = std::max(spriteHeight, 0);
    const int32_t width = GetTextWidth() > 0 ? GetTextWidth() + spriteWidth + 8 : spriteWidth;
    SetContentSize(width, std::max(spriteHeight, GetTextHeight()));
}

void CSpriteBaloon::Reset()
{
    m_sprite = nullptr;
    MarkLayoutDirty();
    visible = false;
}

void CSpriteBaloon::Draw(Ostrel::Graphics::CGraphics& graphics, int32_t left, int32_t top, int32_t /*right*/,
                         int32_t bottom)
{
    if (m_sprite == nullptr) {
        visible = false;
        return;
    }
    const Ostrel::CColor colour(GetAlpha() | 0x00FFFFFFu);
    int spriteWidth = 0;
    int spriteHeight = 0;
    m_sprite->GetFrameSize(spriteWidth, spriteHeight);
    const auto centred = [top, bottom](int32_t height) { return top + (bottom - top - height) / 2; };
    const auto drawSprite = [&](int32_t x) {
        Ostrel::Graphics::CSpriteBatch batch(graphics, false);
        batch.AddSprite(m_sprite, x, centred(spriteHeight), 1.0f, 1.0f, colour);
        batch.Flush(false);
    };
    if (!m_spriteFirst) {
        if (GetTextWidth() > 0) {
            DrawText(graphics, left, centred(GetTextHeight()));
            left += GetTextWidth() + 8;
        }
        drawSprite(left);
        return;
    }
    drawSprite(left);
    DrawText(graphics, left + spriteWidth + 8, centred(GetTextHeight()));
}

} // namespace KXBaloon

// --- CKXUnitBaloon -------------------------------------------------------------------------------

CKXUnitBaloon::CKXUnitBaloon(CKXLevel* level) : m_level(level) {}

CKXUnitBaloon::~CKXUnitBaloon()
{
    for (Ostrel::ref_ptr<KXBaloon::CBaseBaloon>* held : {&m_current, &m_pending}) {
        if (*held != nullptr && (*held)->GetRefCount() > 0) {
            (*held)->Reset();
        }
        *held = nullptr;
    }
}

void CKXUnitBaloon::BuildCurve()
{
    m_curve.ClearKeys();
    m_curve.AddKey(0.0f, 0.0f);
    m_curve.AddKey(m_fadeTime, 1.0f);
    m_curve.AddKey(kCurveEnd - m_fadeTime, 1.0f);
    m_curve.AddKey(kCurveEnd, 0.0f);
    m_curve.time = 0.0f;
}

int32_t CKXUnitBaloon::GetSegment() const noexcept
{
    if (m_current == nullptr || m_curve.GetNumKeys() < 4) {
        return -1;
    }
    const auto& keys = m_curve.GetKeys();
    if (m_curve.time < keys[1].time) {
        return 0;
    }
    return m_curve.time < keys[2].time ? 1 : 2;
}

void CKXUnitBaloon::ShowBaloon(KXBaloon::CBaseBaloon* balloon, float /*time*/)
{
    if (balloon == nullptr) {
        return;
    }
    if (IsCurrent(balloon)) {
        if (GetSegment() >= 1) {
            m_curve.time = m_curve.GetKeys()[1].time;
        }
        return;
    }
    if (m_pending.get() == balloon) {
        return;
    }
    if (m_current != nullptr) {
        HideBaloon(m_current.get());
    }
    m_enabled = true;
    m_pending = balloon;
    balloon->SetLevel(m_level);
}

void CKXUnitBaloon::HideBaloon(KXBaloon::CBaseBaloon* balloon)
{
    if (m_current != nullptr && (balloon == nullptr || IsCurrent(balloon))) {
        const int32_t segment = GetSegment();
        if (segment == 0 || segment == 1) {
            m_curve.time = m_curve.GetKeys()[2].time;
        }
        return;
    }
    if (balloon != nullptr && m_pending.get() == balloon) {
        m_pending = nullptr;
    }
}

void CKXUnitBaloon::Update(float dt)
{
    if (m_current != nullptr) {
        if (GetSegment() == 1) {
            m_curve.time = m_curve.GetKeys()[1].time;
        } else {
            m_curve.time += dt;
        }
        m_current->appear = m_curve.Evaluate(m_curve.time);
        if (!m_current->visible) {
            HideBaloon(m_current.get());
        }
        if (m_curve.time > kCurveEnd) {
            m_current->visible = false;
            m_current = nullptr;
        }
        return;
    }
    if (m_pending != nullptr) {
        m_current = std::move(m_pending);
        m_pending = nullptr;
        m_current->visible = true;
        BuildCurve();
        m_current->appear = 0.0f;
    }
}

void CKXUnitBaloon::Draw(int32_t x, int32_t y, float pivotX, float pivotY)
{
    if (m_current == nullptr || !m_current->visible) {
        return;
    }
    // Drawing may drop the balloon (a sprite balloon without its sprite); it stays alive meanwhile.
    const Ostrel::ref_ptr<KXBaloon::CBaseBaloon> shown = m_current;
    shown->SetPivot(pivotX, pivotY);
    shown->DrawAt(x, y);
}
