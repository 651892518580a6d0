/*
 * Runs the life of items lying on the ground: a fade curve driven by the update step sets their
 * alpha, and once it has run out the item hides and asks the level provider to remove it. A
 * villager takes an item through a telegram, which ends in the overridable taking step and a weak
 * owner reference. The layout-bound kind adds a shape that names its layout object and takes
 * position, sprite and draw flags from it, both at the start and after loading. Initialisation has
 * to come before updates and loading, because it builds the curve that both work on.
 */
#include "game/world/trash/GrassObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/place/PlaceDrawing.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/Sprite.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"

namespace KXObjects {

namespace ChunkIO = KXCommands::ChunkIO;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

namespace {

constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

// The layout file of a saved shape: the level map, else a file the game data has loaded.
PlaceFile::CPlaceFile* FindLoadedPlaceFile(const CKXLevel* level, const char* name)
{
    if (level == nullptr) {
        return nullptr;
    }
    // The level's own map is compared by file name first; the lookup among the loaded files needs
    // both the game data and its place file manager, and gives null without them.
    if (PlaceFile::CPlaceFile* map = level->GetLevelMap(); map != nullptr && map->GetFileName() == name) {
        return map;
    }
    const KXData::CKXData* data = level->GetData();
    return data != nullptr && data->GetPlaceFileManager() != nullptr ? data->GetPlaceFileManager()->GetPlaceFile(name)
                                                                     : nullptr;
}

} // namespace

// Linear between neighbouring keys, which must be in rising order of time. With keys 0/0, 1.5/1,
// 29.5/1 and 30/0, time 29.75 falls in the last segment and gives 1 + (0 - 1) * 0.25 / 0.5 = 0.5.
// Without keys the value is 0.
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
    // Fully transparent until the first update takes the alpha from the curve, so a new item does
    // not flash up before its fade-in.
    SetAlpha(0.0f);
}

CKXGrassObj::~CKXGrassObj() = default;

void CKXGrassObj::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    IGameObject::Init(level, placeObject, id);
    float show = GetLifeTime();
    // An item that stays for good still needs a curve with usable keys, so 10 seconds stand in for
    // its life time. Update holds the time near the end of the fade-in, and the fade-out keys at
    // 9.5 and 10 are not reached by ordinary steps.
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
    // Put back before the step is added, so a permanent item sits at 1.5 plus one step, where the
    // curve's value is 1.
    if (m_curve->GetTime() >= kFadeInSeconds && GetLifeTime() <= 0.0f) {
        m_curve->SetTime(kFadeInSeconds);
    }
    m_curve->Advance(dt);
    m_frameTime += dt;
    SetAlpha(m_curve->GetValue());
    // Hiding the item makes the next update return early, so the removal request goes out once.
    // The item does not mark itself for removal here; that is left to the receiver.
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
    const int32_t cameraX = level != nullptr ? static_cast<int32_t>(level->GetCameraX()) : 0;
    const int32_t cameraY = level != nullptr ? static_cast<int32_t>(level->GetCameraY()) : 0;
    int width = 0;
    int height = 0;
    m_sprite->GetFrameSize(width, height, m_frame);
    // Rounded first, so that an item at a half pixel does not shift by the halved size's fraction.
    const auto x = static_cast<int32_t>(std::floor(m_x + 0.5f));
    const auto y = static_cast<int32_t>(std::floor(m_y + 0.5f));
    Ostrel::Graphics::CSpriteDrawItem item = m_sprite->GetDefaultItem();
    item.animation = m_frame;
    item.frame = -1;
    // Centred here with whole-number halves, which is why the item's own centring is switched off
    // below. For x = 100.5, width 31 and camera 0 the left edge is 101 - 15 = 86.
    item.x = static_cast<float>(x - width / 2 - cameraX);
    item.y = static_cast<float>(y - height / 2 - cameraY + CKXLevel::kTopBarHeight);
    item.centred = 0;
    const float alpha = GetAlpha();
    // Alpha goes into the top byte over white: 0.5 gives 127, hence 0x7FFFFFFF. Negative alpha is
    // raised to 0 first, because converting a negative float to an unsigned integer is undefined.
    const uint32_t colour =
        alpha < 1.0f ? (static_cast<uint32_t>(std::max(alpha, 0.0f) * 255.0f) << 24) | 0x00FFFFFFu : 0xFFFFFFFFu;
    for (Ostrel::CColor& corner : item.colors) {
        corner = Ostrel::CColor(colour);
    }
    item.flags = m_drawFlags;
    if ((m_drawFlags & 0xF8u) == 0) {
        item.flags |= Ostrel::Graphics::SpriteBlendAlpha;
    }
    m_sprite->DrawItem(nullptr, item);
}

bool CKXGrassObj::HandleTelegram(CTelegram* telegram)
{
    switch (telegram->GetId()) {
    case ETelegramID::PICKED_UP:
        OnTaken(telegram->GetSender());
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

// A living owner other than the caller keeps the item, and nothing changes but the telegram to the
// refused villager. The owner itself may take it again. Hiding and removal are separate: with
// removal on pick-up switched off, the hidden item stays in the level and Release can bring it
// back.
void CKXGrassObj::OnTaken(const Ostrel::ref_ptr<IGameObject>& villager)
{
    const Ostrel::ref_ptr<IGameObject> owner = GetOwner();
    if (owner != nullptr && owner != villager) {
        if (villager != nullptr) {
            SendTelegram(villager.get(), ETelegramID::CANCEL_COMMAND, nullptr, 0.0f);
        }
        return;
    }
    SetOwner(villager);
    SetVisible(false);
    if (m_removeOnPickUp) {
        SetPendingRemoval(true);
    }
}

void CKXGrassObj::Release(const Ostrel::ref_ptr<IGameObject>& villager)
{
    if (villager == nullptr || m_owner.get() != villager.get()) {
        return;
    }
    // A villager whose reference count has dropped to zero is being torn down: it loses the item,
    // but the item stays hidden.
    if (villager->GetRefCount() > 0) {
        SetVisible(true);
    }
    m_owner.reset();
}

void CKXGrassObj::RestartFullShow()
{
    // A curve still fading in is left to finish. One at 29.8 of 30 seconds, already down to alpha
    // 0.4, jumps back to 1.5 and has 28.5 seconds left again.
    if (m_curve != nullptr && m_curve->GetTime() >= m_curve->GetFirstSegmentEnd()) {
        m_curve->SetTime(kFadeInSeconds);
    }
}

bool CKXGrassObj::OnMouseOver(bool dragging)
{
    // Without this flag a pointer resting on the item would restart the show on each call, and the
    // item would not fade out.
    if (!m_hoverBegun) {
        m_hoverBegun = true;
        RestartFullShow();
    }
    return IGameObject::OnMouseOver(dragging);
}

void CKXGrassObj::OnMouseLeave()
{
    m_hoverBegun = false;
    IGameObject::OnMouseLeave();
}

bool CKXGrassObj::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

bool CKXGrassObj::HitTest(int32_t x, int32_t y) const
{
    // Compares squares in 64 bits, so no root is needed and distant points do not overflow an int.
    // The edge is outside: with 2025 a point 44 pixels away hits, one 45 away does not. Zero means
    // no radius and leaves the test to the base class.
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
    m_sprite->GetFrameSize(width, height, std::max(m_frame, 0));
    SetSortKey(m_y - static_cast<float>(height));
}

void CKXGrassObj::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    // Time and alpha belong to the curve and the base class, so they pass through locals. Writing
    // and reading list the same five floats in the same order, which is the record's format.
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
    // Checked, so that a record of another kind is not read as positions.
    const Ostrel::CFileChunk chunk = ChunkIO::ReadChunkIn(archive, kSaveChunkId, kNoLimit);
    for (float* value : {&m_x, &m_y, &curveTime, &alpha, &m_frameTime}) {
        ChunkIO::SerializeFloat(archive, *value);
    }
    chunk.Check(archive);
    // Without a curve the saved time is dropped, so Init must have run before loading. A time that
    // is not finite is ignored and the curve keeps its own.
    if (m_curve != nullptr && std::isfinite(curveTime)) {
        m_curve->SetTime(curveTime);
    }
    SetAlpha(std::isfinite(alpha) ? alpha : 0.0f);
}

void CKXGrassObj::OnShutdown()
{
    m_owner.reset();
    m_sprite = nullptr;
    m_x = 0.0f;
    m_y = 0.0f;
    IGameObject::OnShutdown();
}

// --- The layout-bound item ----------------------------------------------------------------------

void CKXPlaceGrassObj::Init(CKXLevel* level, PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    CKXGrassObj::Init(level, placeObject, id);
    BindToPlaceObject(placeObject);
}

void CKXPlaceGrassObj::BindToPlaceObject(PlaceFile::CPlaceObject* placeObject)
{
    if (placeObject == nullptr) {
        return;
    }
    // Asked first, so that an object that is no sprite leaves the item as it was.
    PlaceFile::CPlaceSpriteObject* spriteObject = placeObject->AsSpriteObject();
    m_shape.Bind(placeObject);
    const PlaceSDK::CPlaceRect& rect = placeObject->GetObject()->GetRect();
    // Pivot offset off, half the width on: x 100, width 40, scale 1 and pivot 0 give 120, pivot
    // 0.5 gives 100.
    float x = static_cast<float>(static_cast<int32_t>(rect.m_x - rect.m_scaleX * rect.m_Width * rect.m_pivotX +
                                                      rect.m_Width * 0.5f));
    float y = static_cast<float>(static_cast<int32_t>(rect.m_y - rect.m_scaleY * rect.m_Height * rect.m_pivotY +
                                                      rect.m_Height * 0.5f));
    if (CKXLevel* level = GetLevel()) {
        level->FindNearestFreePoint(x, y);
    }
    SetPositionWhole(static_cast<float>(static_cast<int32_t>(x)), static_cast<float>(static_cast<int32_t>(y)));
    UpdateBounds();
    SetSprite(spriteObject != nullptr ? spriteObject->GetSprite() : nullptr);
    uint32_t flags = 0;
    // The kind is checked before the cast; for another kind the flags stay 0 and drawing adds
    // alpha blending.
    if (placeObject->GetObject()->GetKind() == PlaceSDK::PlaceObjectSprite) {
        const auto& placed = static_cast<const PlaceSDK::CPlaceSpriteObject&>(*placeObject->GetObject());
        flags = PlaceFile::MakeSpriteFlags(placed.m_tileX, placed.m_tileY, placed.m_flipX, placed.m_flipY,
                                           placed.m_bit1Switch, placed.m_blendKind);
    }
    SetDrawFlags(flags);
}

void CKXPlaceGrassObj::Serialize(Ostrel::CArchive& archive)
{
    CKXGrassObj::Serialize(archive);
    CKXLevel* level = GetLevel();
    const CPlaceObjectShape::PlaceFileLookup lookup = [level](const char* name) {
        return FindLoadedPlaceFile(level, name);
    };
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kShapeChunkId);
        m_shape.Serialize(archive, lookup);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadChunkIn(archive, kShapeChunkId, kNoLimit);
    m_shape.Serialize(archive, lookup);
    chunk.Check(archive);
    // Binding again replaces the position just read by the base class with the layout's. An item
    // saved without a layout object keeps the saved one.
    if (m_shape.IsBound() && !m_shape.IsEmpty()) {
        BindToPlaceObject(m_shape.GetObject());
    }
}

void RegisterGrassObjectClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXGrassObj>("KXObjects::CKXGrassObj");
    RegisterBase<CKXGrassObj, IGameObject>();
    AddDefaultConstructor<CKXGrassObj>();
}

} // namespace KXObjects

namespace KXObjects {

void RegisterPlaceGrassObjectClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXPlaceGrassObj>("KXObjects::CKXPlaceGrassObj");
    RegisterBase<CKXPlaceGrassObj, CKXGrassObj>();
    RegisterBase<CKXPlaceGrassObj, IGameObject>();
    AddDefaultConstructor<CKXPlaceGrassObj>();
}

} // namespace KXObjects
