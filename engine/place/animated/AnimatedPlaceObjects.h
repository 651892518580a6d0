#pragma once

#include <cstdint>

#include "engine/reflection/Geometry.h"
#include "engine/scene/Animatable.h"
#include "engine/sdk/place/PlaceAnimatableTarget.h"

namespace PlaceSDK {
class CPlaceObject;
class CPlaceSpriteObject;
class CPlaceGlintObject;
} // namespace PlaceSDK

// The animated wrappers through which a scene moves the objects of a place layout: each reflected
// property converts between an animator's units (degrees, percent, frames) and the object's own
// storage and writes the linked object at once. A wrapper is linked to at most one object, which
// owns it; the wrapper points back without a reference. Unlinked, the setters do nothing and the
// getters give their defaults.
class CAniBaseObject : public Ostrel::Scene::CAnimatable {
public:
    Ostrel::Scene::IAnimatableTarget* GetAnimatableTarget() const noexcept { return m_pTarget; }

protected:
    Ostrel::Scene::IAnimatableTarget* m_pTarget = nullptr;
};

class CAniPlaceBaseObject : public CAniBaseObject, public PlaceSDK::IPlaceTargetLink {
public:
    // The place-object class a wrapper's own properties write into.
    enum class ETargetClass { Any, Sprite, Glint };

    ~CAniPlaceBaseObject() override;

    void ReleaseSubAnims() override;
    Ostrel::CStringBase GetDisplayName() const override;
    bool Serialize(Ostrel::CArchive& archive, int32_t version) override;
    void DetachTarget(const Ostrel::Scene::IAnimatableTarget* target) noexcept override;

    // The linked object; null when unlinked.
    PlaceSDK::CPlaceObject* GetPlaceObject() const noexcept;

    float GetAngle() const;
    void SetAngle(float value);
    Ostrel::Geometry::CVector2 GetPosition() const;
    void SetPosition(Ostrel::Geometry::CVector2 value);
    Ostrel::Geometry::CVector3 GetPosition3D() const;
    void SetPosition3D(Ostrel::Geometry::CVector3 value);
    Ostrel::Geometry::CAXYZ GetRotation3D() const;
    void SetRotation3D(Ostrel::Geometry::CAXYZ value);
    Ostrel::Geometry::CVector2 GetZoom() const;
    void SetZoom(Ostrel::Geometry::CVector2 value);
    Ostrel::Geometry::CVector3 GetZoom3D() const;
    void SetZoom3D(Ostrel::Geometry::CVector3 value);
    Ostrel::Geometry::CVector2 GetSize() const;
    void SetSize(Ostrel::Geometry::CVector2 value);
    Ostrel::Geometry::CVector4 GetColor() const;
    void SetColor(Ostrel::Geometry::CVector4 value);
    Ostrel::Geometry::CVector2 GetSkew() const;
    void SetSkew(Ostrel::Geometry::CVector2 value);
    bool GetHide() const;
    void SetHide(bool value);

    static constexpr int32_t ID_CHUNK = 0x4545;
    static constexpr int32_t ID_CHUNK_VERSION = 0x101;
    // Scenes from this version on store the wrapper's parameters before its id.
    static constexpr int32_t ANIMATABLE_PART_VERSION = 261;

protected:
    explicit CAniPlaceBaseObject(ETargetClass targetClass) noexcept : m_targetClass(targetClass) {}
    // Links to the target unless it is of another class than the wrapper writes (then a warning is
    // logged and the wrapper stays unlinked); then makes the parameters from the registered
    // properties of the wrapper's run-time class.
    template <typename T>
    void Construct(T* self, Ostrel::Scene::IAnimatableTarget* target);
    void Link(Ostrel::Scene::IAnimatableTarget* target);

    // The alpha of the object's colour, as the sprite and particle wrappers drive it.
    float GetAlphaPercent() const;
    void SetAlphaPercent(float value);

private:
    ETargetClass m_targetClass;
};

class CAniPlaceObject : public CAniPlaceBaseObject {
public:
    explicit CAniPlaceObject(Ostrel::Scene::IAnimatableTarget* pTarget);
};

class CAniPointObject : public CAniPlaceBaseObject {
public:
    explicit CAniPointObject(Ostrel::Scene::IAnimatableTarget* pTarget);
};

class CAniSplineObject : public CAniPlaceBaseObject {
public:
    explicit CAniSplineObject(Ostrel::Scene::IAnimatableTarget* pTarget);
};

class CAniGroupObject : public CAniPlaceBaseObject {
public:
    explicit CAniGroupObject(Ostrel::Scene::IAnimatableTarget* pTarget);
};

// Carries the placement properties like the other wrappers, so that a scene naming it animates the
// camera object's placement.
class CAniCameraObject : public CAniPlaceBaseObject {
public:
    explicit CAniCameraObject(Ostrel::Scene::IAnimatableTarget* pTarget);
};

class CAniSpriteObject : public CAniPlaceBaseObject {
public:
    static constexpr int32_t FLAGS_CHUNK = 0x5050;
    static constexpr int32_t FLAGS_CHUNK_VERSION = 0x102;

    explicit CAniSpriteObject(Ostrel::Scene::IAnimatableTarget* pTarget);

    bool Serialize(Ostrel::CArchive& archive, int32_t version) override;

    float GetFrame() const;
    void SetFrame(float value);
    float GetFrameIndex() const;
    void SetFrameIndex(float value);
    Ostrel::Geometry::CVector2 GetSpriteOffset() const;
    void SetSpriteOffset(Ostrel::Geometry::CVector2 value);
    Ostrel::Geometry::CVector2 GetSpriteTile() const;
    void SetSpriteTile(Ostrel::Geometry::CVector2 value);
    float GetOpacity() const { return GetAlphaPercent(); }
    void SetOpacity(float value) { SetAlphaPercent(value); }
    bool GetFlipX() const;
    void SetFlipX(bool value);
    bool GetFlipY() const;
    void SetFlipY(bool value);

    // The Frame property is a percentage of the frame count (else a frame number).
    bool m_FrameInPercent = true;
    // Frame numbers outside the frames are clamped (else wrapped).
    bool m_ClampFrame = true;

private:
    PlaceSDK::CPlaceSpriteObject* Sprite() const noexcept;
    void SelectFrame(float number);
};

class CAniGlintObject : public CAniPlaceBaseObject {
public:
    static constexpr int32_t MARK_CHUNK = 0xACDC;
    static constexpr int32_t MARK_CHUNK_VERSION = 0x101;

    explicit CAniGlintObject(Ostrel::Scene::IAnimatableTarget* pTarget);

    bool Serialize(Ostrel::CArchive& archive, int32_t version) override;

    float GetTime() const;
    void SetTime(float value);
    bool GetIsEmitting() const;
    void SetIsEmitting(bool value);
    float GetOpacity() const { return GetAlphaPercent(); }
    void SetOpacity(float value) { SetAlphaPercent(value); }
    float GetEmitterShapeOffset() const;
    void SetEmitterShapeOffset(float value);
    float GetNumMultipleEmitters() const;
    void SetNumMultipleEmitters(float value);
    Ostrel::Geometry::CVector4 GetTintColor() const;
    void SetTintColor(Ostrel::Geometry::CVector4 value);

private:
    PlaceSDK::CPlaceGlintObject* Glint() const noexcept;
};

namespace Ostrel::Graphics::PlaceFile {

// Packs four channel fractions into a colour word, red in the lowest byte: each becomes
// trunc(f x 255), clamped to 0..255 first in floating point (NaN counts as 0).
uint32_t PackColorFloats(const Geometry::CVector4& channels) noexcept;

} // namespace Ostrel::Graphics::PlaceFile
