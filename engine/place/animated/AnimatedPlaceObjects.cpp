#include "engine/place/animated/AnimatedPlaceObjects.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"

using Ostrel::CArchive;
using Ostrel::CStringBase;
using Ostrel::ref_ptr;
using Ostrel::Geometry::CAXYZ;
using Ostrel::Geometry::CVector2;
using Ostrel::Geometry::CVector3;
using Ostrel::Geometry::CVector4;
using Ostrel::Scene::CAnimatable;
using Ostrel::Scene::IAnimatableTarget;
using PlaceSDK::CPlaceObject;
using PlaceSDK::CPlaceRect;

namespace {

constexpr float DEGREES_TO_RADIANS = 0.01745329f;
constexpr float RADIANS_TO_DEGREES = 57.29578f;
constexpr float BYTE_TO_FRACTION = 0.003921569f;
// The float range that converts to int32_t without overflow.
constexpr float INT_LOW = -2147483648.0f;
constexpr float INT_HIGH = 2147483520.0f;

// NaN counts as 0; everything else is brought into [low, high] before any conversion to integer.
float ClampFinite(float value, float low, float high) noexcept
{
    if (std::isnan(value)) {
        return 0.0f;
    }
    return std::clamp(value, low, high);
}

int32_t ToInt(float value) noexcept
{
    return static_cast<int32_t>(ClampFinite(value, INT_LOW, INT_HIGH));
}

uint8_t ByteOf(uint32_t color, int index) noexcept
{
    return static_cast<uint8_t>(color >> (8 * index));
}

} // namespace

namespace Ostrel::Graphics::PlaceFile {

uint32_t PackColorFloats(const Geometry::CVector4& channels) noexcept
{
    const float values[4] = {channels.x, channels.y, channels.z, channels.w};
    uint32_t color = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<uint32_t>(ClampFinite(values[i] * 255.0f, 0.0f, 255.0f));
        color |= byte << (8 * i);
    }
    return color;
}

} // namespace Ostrel::Graphics::PlaceFile

using Ostrel::Graphics::PlaceFile::PackColorFloats;

// ---- The placement wrapper ----

CAniPlaceBaseObject::~CAniPlaceBaseObject() = default;

template <typename T>
void CAniPlaceBaseObject::Construct(T* self, IAnimatableTarget* target)
{
    Link(target);
    SetTarget(Ostrel::Reflection::MakeValue<T*>(self));
    BuildParams();
}

CPlaceObject* CAniPlaceBaseObject::GetPlaceObject() const noexcept
{
    return CPlaceObject::FromTarget(m_pTarget);
}

void CAniPlaceBaseObject::Link(IAnimatableTarget* target)
{
    CPlaceObject* object = CPlaceObject::FromTarget(target);
    if (object != nullptr) {
        const bool fits = m_targetClass == ETargetClass::Any ||
                          (m_targetClass == ETargetClass::Sprite && dynamic_cast<PlaceSDK::CPlaceSpriteObject*>(object)) ||
                          (m_targetClass == ETargetClass::Glint && dynamic_cast<PlaceSDK::CPlaceGlintObject*>(object));
        if (!fits) {
            Ostrel::LogMessage("Warning: %s cannot drive place object '%s' of kind %d; left unlinked",
                m_targetClass == ETargetClass::Sprite ? "CAniSpriteObject" : "CAniGlintObject", object->m_name.c_str(),
                object->GetKind());
            object = nullptr;
        }
    }
    CPlaceObject* previous = GetPlaceObject();
    if (previous != nullptr && previous != object) {
        // The old object may hold the last reference but one; keep this wrapper alive meanwhile.
        const ref_ptr<CAnimatable> self(this);
        if (previous->GetTarget().get() == this) {
            previous->SetAnimatable(nullptr);
        }
        m_pTarget = nullptr;
    }
    if (object == nullptr) {
        m_pTarget = nullptr;
        return;
    }
    m_pTarget = static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(object);
    object->SetAnimatable(ref_ptr<CAnimatable>(this));
}

void CAniPlaceBaseObject::DetachTarget(const IAnimatableTarget* target) noexcept
{
    if (m_pTarget == target) {
        m_pTarget = nullptr;
    }
}

void CAniPlaceBaseObject::ReleaseSubAnims()
{
    CAnimatable::ReleaseSubAnims();
    m_pTarget = nullptr;
}

CStringBase CAniPlaceBaseObject::GetDisplayName() const
{
    const CPlaceObject* object = GetPlaceObject();
    return object != nullptr ? object->m_name : CStringBase();
}

bool CAniPlaceBaseObject::Serialize(CArchive& archive, int32_t version)
{
    if (version >= ANIMATABLE_PART_VERSION && !CAnimatable::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        // The id the object was written under by the latest save of its document: the scene is
        // saved after the document, and links to the object only by that number.
        const CPlaceObject* object = GetPlaceObject();
        uint32_t id = object != nullptr ? static_cast<uint32_t>(object->GetSavedId()) : 0;
        if (object != nullptr && id == 0) {
            Ostrel::ThrowException("Animated place object '%s' has no saved id: save its document before its scene",
                                   object->m_name.c_str());
        }
        archive.BeginChunk(Ostrel::CFileChunk(ID_CHUNK, ID_CHUNK_VERSION));
        archive.Write(&id, sizeof(id));
        archive.EndChunk();
        return true;
    }
    Ostrel::CFileChunk chunk;
    archive.ReadChunkHeader(chunk, 0);
    uint32_t id = 0;
    archive.Read(&id, sizeof(id));
    const PlaceSDK::CPlaceDoc* document = Ostrel::Graphics::PlaceFile::FindLoadingPlaceDoc(archive);
    CPlaceObject* object = nullptr;
    if (id != 0 && document != nullptr) {
        object = document->FindObjectById(static_cast<int32_t>(id));
    }
    Link(object != nullptr ? static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(object) : nullptr);
    return true;
}

float CAniPlaceBaseObject::GetAngle() const
{
    const CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return 0.0f;
    }
    float degrees = object->GetRect().m_angle * RADIANS_TO_DEGREES;
    if (degrees > 360.0f) {
        degrees = std::fmod(degrees, 360.0f);
    }
    if (!(degrees >= 0.0f && degrees < 180.0f)) {
        degrees -= 360.0f;
    }
    return degrees;
}

void CAniPlaceBaseObject::SetAngle(float value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        object->GetRect().m_angle = value * DEGREES_TO_RADIANS;
    }
}

CVector2 CAniPlaceBaseObject::GetPosition() const
{
    const CPlaceObject* object = GetPlaceObject();
    return object != nullptr ? CVector2{object->GetRect().m_x, object->GetRect().m_y} : CVector2{};
}

void CAniPlaceBaseObject::SetPosition(CVector2 value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        CPlaceRect& rect = object->GetRect();
        rect.m_x = value.x;
        rect.m_y = value.y;
        rect.m_z = 0.0f;
    }
}

CVector3 CAniPlaceBaseObject::GetPosition3D() const
{
    const CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return {};
    }
    const CPlaceRect& rect = object->GetRect();
    return {rect.m_x, rect.m_y, rect.m_z};
}

void CAniPlaceBaseObject::SetPosition3D(CVector3 value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        CPlaceRect& rect = object->GetRect();
        rect.m_x = value.x;
        rect.m_y = value.y;
        rect.m_z = value.z;
    }
}

CAXYZ CAniPlaceBaseObject::GetRotation3D() const
{
    const CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return {};
    }
    const CPlaceRect& rect = object->GetRect();
    return {rect.m_angle, rect.m_axisX, rect.m_axisY, rect.m_axisZ};
}

void CAniPlaceBaseObject::SetRotation3D(CAXYZ value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        CPlaceRect& rect = object->GetRect();
        rect.m_angle = value.angle;
        rect.m_axisX = value.x;
        rect.m_axisY = value.y;
        rect.m_axisZ = value.z;
    }
}

CVector2 CAniPlaceBaseObject::GetZoom() const
{
    const CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return {100.0f, 100.0f};
    }
    return {object->GetRect().m_scaleX * 100.0f, object->GetRect().m_scaleY * 100.0f};
}

void CAniPlaceBaseObject::SetZoom(CVector2 value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        CPlaceRect& rect = object->GetRect();
        rect.m_scaleX = value.x * 0.01f;
        rect.m_scaleY = value.y * 0.01f;
        rect.m_scaleZ = 0.0f;
    }
}

CVector3 CAniPlaceBaseObject::GetZoom3D() const
{
    const CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return {100.0f, 100.0f, 0.0f};
    }
    const CPlaceRect& rect = object->GetRect();
    return {rect.m_scaleX * 100.0f, rect.m_scaleY * 100.0f, rect.m_scaleZ * 100.0f};
}

void CAniPlaceBaseObject::SetZoom3D(CVector3 value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        CPlaceRect& rect = object->GetRect();
        rect.m_scaleX = value.x * 0.01f;
        rect.m_scaleY = value.y * 0.01f;
        rect.m_scaleZ = value.z * 0.01f;
    }
}

CVector2 CAniPlaceBaseObject::GetSize() const
{
    const CPlaceObject* object = GetPlaceObject();
    return object != nullptr ? CVector2{object->GetRect().m_Width, object->GetRect().m_Height} : CVector2{};
}

void CAniPlaceBaseObject::SetSize(CVector2 value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        CPlaceRect& rect = object->GetRect();
        rect.m_Width = value.x;
        rect.m_Height = value.y;
        rect.m_depth = 0.0f;
    }
}

CVector4 CAniPlaceBaseObject::GetColor() const
{
    const CPlaceObject* object = GetPlaceObject();
    const uint32_t color = object != nullptr ? object->m_color : 0xFFFFFFFFu;
    const auto percent = [color](int i) { return static_cast<float>(ByteOf(color, i)) * BYTE_TO_FRACTION * 100.0f; };
    return {percent(0), percent(1), percent(2), percent(3)};
}

void CAniPlaceBaseObject::SetColor(CVector4 value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        object->m_color = PackColorFloats({value.x * 0.01f, value.y * 0.01f, value.z * 0.01f, value.w * 0.01f});
    }
}

CVector2 CAniPlaceBaseObject::GetSkew() const
{
    const CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return {};
    }
    return {object->GetRect().m_skewX * RADIANS_TO_DEGREES, object->GetRect().m_skewY * RADIANS_TO_DEGREES};
}

void CAniPlaceBaseObject::SetSkew(CVector2 value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        object->GetRect().m_skewX = value.x * DEGREES_TO_RADIANS;
        object->GetRect().m_skewY = value.y * DEGREES_TO_RADIANS;
    }
}

bool CAniPlaceBaseObject::GetHide() const
{
    const CPlaceObject* object = GetPlaceObject();
    return object != nullptr && object->m_hidden;
}

void CAniPlaceBaseObject::SetHide(bool value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        object->m_hidden = value;
    }
}

float CAniPlaceBaseObject::GetAlphaPercent() const
{
    const CPlaceObject* object = GetPlaceObject();
    const uint32_t color = object != nullptr ? object->m_color : 0xFFFFFFFFu;
    return static_cast<float>(ByteOf(color, 3)) * BYTE_TO_FRACTION * 100.0f;
}

void CAniPlaceBaseObject::SetAlphaPercent(float value)
{
    if (CPlaceObject* object = GetPlaceObject()) {
        const float alpha = std::floor(ClampFinite(value * 0.01f * 255.0f + 0.5f, 0.0f, 255.0f));
        object->m_color = (object->m_color & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
    }
}

// ---- The plain wrappers ----

CAniPlaceObject::CAniPlaceObject(IAnimatableTarget* pTarget) : CAniPlaceBaseObject(ETargetClass::Any)
{
    Construct(this, pTarget);
}

CAniPointObject::CAniPointObject(IAnimatableTarget* pTarget) : CAniPlaceBaseObject(ETargetClass::Any)
{
    Construct(this, pTarget);
}

CAniSplineObject::CAniSplineObject(IAnimatableTarget* pTarget) : CAniPlaceBaseObject(ETargetClass::Any)
{
    Construct(this, pTarget);
}

CAniGroupObject::CAniGroupObject(IAnimatableTarget* pTarget) : CAniPlaceBaseObject(ETargetClass::Any)
{
    Construct(this, pTarget);
}

CAniCameraObject::CAniCameraObject(IAnimatableTarget* pTarget) : CAniPlaceBaseObject(ETargetClass::Any)
{
    Construct(this, pTarget);
}

// ---- The sprite wrapper ----

CAniSpriteObject::CAniSpriteObject(IAnimatableTarget* pTarget) : CAniPlaceBaseObject(ETargetClass::Sprite)
{
    Construct(this, pTarget);
}

PlaceSDK::CPlaceSpriteObject* CAniSpriteObject::Sprite() const noexcept
{
    // Linking admits sprite objects only.
    return static_cast<PlaceSDK::CPlaceSpriteObject*>(GetPlaceObject());
}

bool CAniSpriteObject::Serialize(CArchive& archive, int32_t version)
{
    if (!CAniPlaceBaseObject::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        uint32_t flags = (m_FrameInPercent ? 1u : 0u) | (m_ClampFrame ? 0u : 2u);
        archive.BeginChunk(Ostrel::CFileChunk(FLAGS_CHUNK, FLAGS_CHUNK_VERSION));
        archive.Write(&flags, sizeof(flags));
        archive.EndChunk();
        return true;
    }
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != FLAGS_CHUNK) {
        throw Ostrel::CException("Invalid chunk");
    }
    uint32_t flags = 0;
    archive.Read(&flags, sizeof(flags));
    m_FrameInPercent = (flags & 1u) != 0;
    m_ClampFrame = (flags & 2u) == 0;
    return true;
}

void CAniSpriteObject::SelectFrame(float number)
{
    PlaceSDK::CPlaceSpriteObject* sprite = Sprite();
    if (sprite == nullptr) {
        return;
    }
    const int32_t frames = sprite->GetFrameCount();
    if (frames <= 0) {
        return;
    }
    const int32_t n = ToInt(number);
    if (m_ClampFrame) {
        sprite->SetFrameClamped(n, frames);
    } else {
        sprite->SetFrameWrapped(n, frames);
    }
}

float CAniSpriteObject::GetFrame() const
{
    const PlaceSDK::CPlaceSpriteObject* sprite = Sprite();
    if (sprite == nullptr) {
        return 0.0f;
    }
    const int32_t frames = sprite->GetFrameCount();
    const auto index = static_cast<float>(sprite->GetFrameIndex());
    if (m_FrameInPercent && frames > 0) {
        return index / static_cast<float>(frames) * 100.0f;
    }
    return index;
}

void CAniSpriteObject::SetFrame(float value)
{
    const PlaceSDK::CPlaceSpriteObject* sprite = Sprite();
    if (sprite == nullptr) {
        return;
    }
    float x = value;
    if (m_FrameInPercent) {
        x = static_cast<float>(sprite->GetFrameCount()) * 0.01f * value;
    }
    SelectFrame(std::floor(x));
}

float CAniSpriteObject::GetFrameIndex() const
{
    const PlaceSDK::CPlaceSpriteObject* sprite = Sprite();
    return sprite != nullptr ? static_cast<float>(sprite->GetFrameIndex()) : 0.0f;
}

void CAniSpriteObject::SetFrameIndex(float value)
{
    SelectFrame(std::trunc(value));
}

CVector2 CAniSpriteObject::GetSpriteOffset() const
{
    const PlaceSDK::CPlaceSpriteObject* sprite = Sprite();
    return sprite != nullptr ? CVector2{sprite->m_spriteOffsetX * 100.0f, sprite->m_spriteOffsetY * 100.0f} : CVector2{};
}

void CAniSpriteObject::SetSpriteOffset(CVector2 value)
{
    if (PlaceSDK::CPlaceSpriteObject* sprite = Sprite()) {
        sprite->m_spriteOffsetX = value.x * 0.01f;
        sprite->m_spriteOffsetY = value.y * 0.01f;
    }
}

CVector2 CAniSpriteObject::GetSpriteTile() const
{
    const PlaceSDK::CPlaceSpriteObject* sprite = Sprite();
    return sprite != nullptr ? CVector2{sprite->m_tileCountX, sprite->m_tileCountY} : CVector2{1.0f, 1.0f};
}

void CAniSpriteObject::SetSpriteTile(CVector2 value)
{
    if (PlaceSDK::CPlaceSpriteObject* sprite = Sprite()) {
        sprite->m_tileCountX = value.x;
        sprite->m_tileCountY = value.y;
    }
}

bool CAniSpriteObject::GetFlipX() const
{
    const PlaceSDK::CPlaceSpriteObject* sprite = Sprite();
    return sprite != nullptr && sprite->m_flipX;
}

void CAniSpriteObject::SetFlipX(bool value)
{
    if (PlaceSDK::CPlaceSpriteObject* sprite = Sprite()) {
        sprite->m_flipX = value;
    }
}

bool CAniSpriteObject::GetFlipY() const
{
    const PlaceSDK::CPlaceSpriteObject* sprite = Sprite();
    return sprite != nullptr && sprite->m_flipY;
}

void CAniSpriteObject::SetFlipY(bool value)
{
    if (PlaceSDK::CPlaceSpriteObject* sprite = Sprite()) {
        sprite->m_flipY = value;
    }
}

// ---- The particle wrapper ----

CAniGlintObject::CAniGlintObject(IAnimatableTarget* pTarget) : CAniPlaceBaseObject(ETargetClass::Glint)
{
    Construct(this, pTarget);
}

PlaceSDK::CPlaceGlintObject* CAniGlintObject::Glint() const noexcept
{
    // Linking admits particle objects only.
    return static_cast<PlaceSDK::CPlaceGlintObject*>(GetPlaceObject());
}

bool CAniGlintObject::Serialize(CArchive& archive, int32_t version)
{
    if (!CAniPlaceBaseObject::Serialize(archive, version)) {
        return false;
    }
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(MARK_CHUNK, MARK_CHUNK_VERSION));
        archive.EndChunk();
        return true;
    }
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != MARK_CHUNK) {
        throw Ostrel::CException("Invalid chunk");
    }
    return true;
}

float CAniGlintObject::GetTime() const
{
    const PlaceSDK::CPlaceGlintObject* glint = Glint();
    return glint != nullptr && glint->GetEmitter() != nullptr ? glint->GetEmitter()->m_time : 0.0f;
}

void CAniGlintObject::SetTime(float value)
{
    if (PlaceSDK::CPlaceGlintObject* glint = Glint(); glint != nullptr && glint->GetEmitter() != nullptr) {
        glint->GetEmitter()->m_time = value;
    }
}

bool CAniGlintObject::GetIsEmitting() const
{
    const PlaceSDK::CPlaceGlintObject* glint = Glint();
    return glint != nullptr && glint->GetEmitter() != nullptr && glint->GetEmitter()->m_emitting;
}

void CAniGlintObject::SetIsEmitting(bool value)
{
    if (PlaceSDK::CPlaceGlintObject* glint = Glint(); glint != nullptr && glint->GetEmitter() != nullptr) {
        glint->GetEmitter()->m_emitting = value;
    }
}

float CAniGlintObject::GetEmitterShapeOffset() const
{
    const PlaceSDK::CPlaceGlintObject* glint = Glint();
    return glint != nullptr ? glint->m_emitterShapeOffset * 100.0f : 0.0f;
}

void CAniGlintObject::SetEmitterShapeOffset(float value)
{
    if (PlaceSDK::CPlaceGlintObject* glint = Glint()) {
        glint->m_emitterShapeOffset = value * 0.01f;
    }
}

float CAniGlintObject::GetNumMultipleEmitters() const
{
    const PlaceSDK::CPlaceGlintObject* glint = Glint();
    return glint != nullptr ? glint->m_multipleEmitterCount : 0.0f;
}

void CAniGlintObject::SetNumMultipleEmitters(float value)
{
    if (PlaceSDK::CPlaceGlintObject* glint = Glint()) {
        glint->m_multipleEmitterCount = value;
    }
}

CVector4 CAniGlintObject::GetTintColor() const
{
    const PlaceSDK::CPlaceGlintObject* glint = Glint();
    const uint32_t tint = glint != nullptr && glint->GetEmitter() != nullptr ? glint->GetEmitter()->m_tintColor : 0xFFFFFFFFu;
    const auto fraction = [tint](int i) { return static_cast<float>(ByteOf(tint, i)) * BYTE_TO_FRACTION; };
    return {fraction(0), fraction(1), fraction(2), fraction(3)};
}

void CAniGlintObject::SetTintColor(CVector4 value)
{
    if (PlaceSDK::CPlaceGlintObject* glint = Glint(); glint != nullptr && glint->GetEmitter() != nullptr) {
        const auto unit = [](float f) { return ClampFinite(f, 0.0f, 1.0f); };
        glint->GetEmitter()->m_tintColor = PackColorFloats({unit(value.x), unit(value.y), unit(value.z), unit(value.w)});
    }
}
