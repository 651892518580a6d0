#include "game/world/trash/GrassObject.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/Sprite.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"

namespace KXObjects {

namespace ChunkIO = KXCommands::ChunkIO;

float CFadeCurve::GetValue() const noexcept
{
    if (m_keys.empty()) {
        return 0.0f;
    }
    if (m_time <= m_keys.front().time) {
        return m_keys.front().value;
    }
    for (size_t index = 1; index < m_keys.size(); ++index) {
        const SKey& from = m_keys[index - 1];
        const SKey& to = m_keys[index];
        if (m_time <= to.time) {
            const float span = to.time - from.time;
            if (span <= 0.0f) {
                return to.value;
            }
            return from.value + (to.value - from.value) * (m_time - from.time) / span;
        }
    }
    return m_keys.back().value;
}

CKXGrassObj::CKXGrassObj(Ostrel::Graphics::CSprite* sprite, int32_t x, int32_t y)
    : m_x(static_cast<float>(x)), m_y(static_cast<float>(y)), m_sprite(sprite)
{
    SetVisible(true);
    SetHoverAble(true);
    SetAlpha(0.0f);
}

CKXGrassObj::~CKXGrassObj() = default;

void CKXGrassObj::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    IGameObject::Init(level, placeObject, id);
    float show = GetShowTime();
    if (show <= 0.0f) {
        show = 10.0f;
    }
    m_curve = std::make_unique<CFadeCurve>(std::vector<CFadeCurve::SKey>{
        {0.0f, 0.0f}, {kFadeInSeconds, 1.0f}, {show - kFadeOutSeconds, 1.0f}, {show, 0.0f}});
}

void CKXGrassObj::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    if (!IsVisible() || m_curve == nullptr) {
        return;
    }
    if (m_curve->GetTime() >= kFadeInSeconds && GetShowTime() <= 0.0f) {
        m_curve->SetTime(kFadeInSeconds);
    }
    m_curve->Advance(dt);
    m_frameTime += dt;
    SetAlpha(m_curve->GetValue());
    if (m_curve->GetTime() > m_curve->GetEnd()) {
        SetVisible(false);
        SetAlpha(0.0f);
        // To the provider only: without one the telegram would reach every object.
        if (const Ostrel::ref_ptr<IGameObject> provider = GetLevel() != nullptr ? GetLevel()->GetLevelProvider() : nullptr) {
            SendTelegram(provider.get(), ETelegramID::REMOVE_SMALL_OBJECT,
                         new CUserDataEx<Ostrel::ref_ptr<IGameObject>>(Ostrel::ref_ptr<IGameObject>(this)), 0.0f);
        }
    }
}

void CKXGrassObj::Draw()
{
    if (!IsVisible() || m_sprite == nullptr) {
        return;
    }
    const CKXLevel* level = GetLevel();
    const float cameraX = level != nullptr ? static_cast<float>(level->GetCameraX()) : 0.0f;
    const float cameraY = level != nullptr ? static_cast<float>(level->GetCameraY()) : 0.0f;
    Ostrel::Graphics::CSpriteDrawItem item = m_sprite->GetDefaultItem();
    item.animation = m_frame;
    item.frame = -1;
    item.x = std::floor(m_x + 0.5f) - cameraX;
    item.y = std::floor(m_y + 0.5f) - cameraY + static_cast<float>(CKXLevel::kTopBarHeight);
    item.centred = 1;
    const float alpha = std::clamp(GetAlpha(), 0.0f, 1.0f);
    const uint32_t alphaByte = alpha >= 1.0f ? 0xFFu : static_cast<uint32_t>(alpha * 255.0f);
    for (Ostrel::CColor& colour : item.colors) {
        colour = Ostrel::CColor((alphaByte << 24) | 0x00FFFFFFu);
    }
    item.flags |= Ostrel::Graphics::SpriteBlendAlpha;
    m_sprite->DrawItem(nullptr, item);
}

bool CKXGrassObj::HandleTelegram(CTelegram* telegram)
{
    switch (telegram->GetId()) {
    case ETelegramID::PICKED_UP:
        TakeBy(telegram->GetSender());
        return true;
    case ETelegramID::REMOVE:
        SetPendingRemoval(true);
        return true;
    case 46:
        if (GetFire() != nullptr) {
            SetOnFire(0);
        }
        return true;
    case 57:
        return true;
    default:
        return false;
    }
}

void CKXGrassObj::TakeBy(const Ostrel::ref_ptr<IGameObject>& villager)
{
    if (m_holder != nullptr && m_holder->GetRefCount() > 0 && m_holder != villager) {
        if (villager != nullptr) {
            SendTelegram(villager.get(), ETelegramID::CANCEL_COMMAND, nullptr, 0.0f);
        }
        return;
    }
    m_holder = villager;
    SetVisible(false);
    if (m_removeOnPickUp) {
        SetPendingRemoval(true);
    }
}

void CKXGrassObj::HoldShownWhileDragging(bool dragging)
{
    if (dragging && m_curve != nullptr && m_curve->GetTime() >= m_curve->GetFirstSegmentEnd()) {
        m_curve->SetTime(kFadeInSeconds);
    }
}

bool CKXGrassObj::OnMouseOver(bool dragging)
{
    HoldShownWhileDragging(dragging);
    return IGameObject::OnMouseOver(dragging);
}

bool CKXGrassObj::HitTest(int32_t x, int32_t y) const
{
    if (m_hitRadiusSquared != 0) {
        const int64_t dx = int64_t{x} - static_cast<int64_t>(m_x);
        const int64_t dy = int64_t{y} - static_cast<int64_t>(m_y);
        return dx * dx + dy * dy < m_hitRadiusSquared;
    }
    return IGameObject::HitTest(x, y);
}

void CKXGrassObj::UpdateSortKey()
{
    if (m_sprite == nullptr) {
        SetSortKey(m_y - 50.0f);
        return;
    }
    int width = 0;
    int height = 0;
    m_sprite->GetFrameSize(width, height, m_frame);
    // Centred: the frame's offset below the position is half its height.
    SetSortKey(m_y - static_cast<float>(height) * 0.5f);
}

void CKXGrassObj::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    float curveTime = m_curve != nullptr ? m_curve->GetTime() : 0.0f;
    float alpha = GetAlpha();
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        for (float* value : {&m_x, &m_y, &curveTime, &alpha, &m_frameTime}) {
            ChunkIO::SerializeFloat(archive, *value);
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    for (float* value : {&m_x, &m_y, &curveTime, &alpha, &m_frameTime}) {
        ChunkIO::SerializeFloat(archive, *value);
    }
    chunk.Check(archive);
    if (m_curve != nullptr && std::isfinite(curveTime)) {
        m_curve->SetTime(curveTime);
    }
    SetAlpha(std::isfinite(alpha) ? alpha : 0.0f);
}

void CKXGrassObj::OnShutdown()
{
    m_holder = nullptr;
    IGameObject::OnShutdown();
}

void RegisterGrassObjectClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXGrassObj>("KXObjects::CKXGrassObj");
    RegisterBase<CKXGrassObj, IGameObject>();
    AddDefaultConstructor<CKXGrassObj>();
}

} // namespace KXObjects
