#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/String.h"
#include "engine/reflection/Matrix.h"
#include "engine/sdk/place/PlaceAnimatableTarget.h"
#include "engine/sdk/place/CustomProperties.h"
#include "engine/sdk/base/Spline.h"
#include "engine/sdk/spr/SpriteLibDoc.h"

// The objects placed on the layers of a place document, their transform record and their stored
// records. Objects are made, attached and destroyed through the document's factory, so that the
// engine can substitute subclasses of its own.
namespace PlaceSDK {

class CPlaceDoc;
class CPlaceLayer;
class CPlaceReader;
class CPlaceWriter;
class CGlintEmitter;

enum EPlaceObjectKind : int32_t {
    PlaceObjectSprite = 1,
    PlaceObjectSpline = 2,
    // A sprite-class object stored under its own kind; the default kind of a bare object.
    PlaceObjectKind3 = 3,
    PlaceObjectGroup = 4,
    PlaceObjectPoint = 5,
    PlaceObjectGlint = 6,
    PlaceObjectCamera = 7,
};

// Document versions from which records change shape.
constexpr int32_t DOC_VERSION_CURRENT = 0x102B;
// Up to this version sizes are integers and spline objects are stored in layout space.
constexpr int32_t DOC_VERSION_INTEGER_SIZES = 0x1011;
// Up to this version rects have no rotation axis.
constexpr int32_t DOC_VERSION_NO_AXIS = 0x1020;

// The one pointer that a document's owner hangs on its layers and objects (the engine: its view).
class CUserDataProvider {
public:
    void* GetUserData() const noexcept { return m_userData; }
    void SetUserData(void* userData) noexcept { m_userData = userData; }

private:
    void* m_userData = nullptr;
};

// The placement of an object: size, pivot position, pivot as a fraction of the size, scale,
// rotation about an axis, skew, and the rect of the group it belongs to.
class CPlaceRect {
public:
    CPlaceRect() noexcept { Reset(); }
    virtual ~CPlaceRect() = default;
    // Reset, then the size and centre of the bounds.
    virtual void SetFromBounds(float left, float top, float right, float bottom);

    // Size, position and angle 0, pivot (0.5, 0.5, 0), scale (1, 1, 0), axis (0, 0, 1).
    void Reset() noexcept;

    void Write(CPlaceWriter& writer) const;
    void Read(CPlaceReader& reader, int32_t docVersion);

    float m_Width = 0.0f, m_Height = 0.0f, m_depth = 0.0f;
    float m_x = 0.0f, m_y = 0.0f, m_z = 0.0f;
    float m_pivotX = 0.5f, m_pivotY = 0.5f, m_pivotZ = 0.0f;
    float m_scaleX = 1.0f, m_scaleY = 1.0f, m_scaleZ = 0.0f;
    float m_angle = 0.0f;
    float m_skewX = 0.0f, m_skewY = 0.0f;
    float m_axisX = 0.0f, m_axisY = 0.0f, m_axisZ = 1.0f;
    CPlaceRect* m_parentRect = nullptr;
};

class CPlaceObject : public SprSDK::ISprSpritesContainer,
                     public CPlaceObjectAnimatableTarget,
                     public CUserDataProvider {
public:
    static constexpr int32_t CHUNK_ID = 0x1111;
    static constexpr int32_t CHUNK_VERSION = 260;
    static constexpr int32_t MASK_OUTER_CHUNK_ID = 0x0000;
    static constexpr int32_t MASK_OUTER_CHUNK_VERSION = 256;
    static constexpr int32_t MASK_CHUNK_ID = 0x7383;
    static constexpr int32_t MASK_CHUNK_VERSION = 257;

    explicit CPlaceObject(CPlaceDoc* document);
    ~CPlaceObject() override;
    CPlaceObject(const CPlaceObject&) = delete;
    CPlaceObject& operator=(const CPlaceObject&) = delete;

    void VisitSprites(SprSDK::CSprSpriteVisitor& visitor) override;
    virtual bool TestFlag2() const;
    virtual CPlaceObject* MatchObject(CPlaceObject* object);
    virtual void PrepareEmitterShape();
    Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakeAnimatable() override;
    // The object as its wrapper holds it; null for null.
    static CPlaceObject* FromTarget(Ostrel::Scene::IAnimatableTarget* target) noexcept
    {
        return target != nullptr ? static_cast<CPlaceObject*>(static_cast<CPlaceObjectAnimatableTarget*>(target)) : nullptr;
    }

    // The object's own placement: rotation, then skew, then the move to its position.
    Ostrel::CMatrix34 GetLocalMatrix() const noexcept;
    // The space the object is placed in: its parent chain, only while the object has a link.
    Ostrel::CMatrix34 GetWorldMatrix() const noexcept;
    // GetWorldMatrix x GetLocalMatrix.
    Ostrel::CMatrix34 ComposeMatrices() const noexcept;
    // Size, scale and pivot; a factor below 1e-5 in magnitude leaves its axis unscaled.
    Ostrel::CMatrix34 GetScaleMatrix() const noexcept;
    // From the object's own units (fractions of its size) into the layout.
    Ostrel::CMatrix34 GetTransform() const noexcept;

    // The object's record after its kind; docVersion is the document's stored version.
    virtual void Write(CPlaceWriter& writer);
    virtual void Read(CPlaceReader& reader, int32_t docVersion);
    virtual void ResolveReferences();

    // Writes (kind first) or reads (the kind already consumed) the object on its own.
    void Serialize(Ostrel::CArchive& archive, int32_t docVersion);

    void EnsureSplineMask();
    // Clears the link of every other object of the document that points at this one.
    void ClearLinksTo();

    CPlaceDoc* GetDocument() const noexcept { return m_document; }
    CPlaceObject* GetParent() const noexcept { return m_parent; }
    void SetParent(CPlaceObject* parent) noexcept { m_parent = parent; }
    CPlaceLayer* GetLayer() const noexcept { return m_layer; }
    void SetLayer(CPlaceLayer* layer) noexcept { m_layer = layer; }
    // The layer of the object, or of the top of its parent chain.
    CPlaceLayer* FindLayer() const noexcept;
    int32_t GetKind() const noexcept { return m_kind; }
    void SetKind(int32_t kind) noexcept { m_kind = kind; }
    bool IsGroup() const noexcept { return m_kind == PlaceObjectGroup; }
    const std::vector<CPlaceObject*>& GetChildren() const noexcept { return m_children; }
    CPlaceRect& GetRect() const noexcept { return *m_rect; }
    CSpline* GetSplineMask() const noexcept { return m_splineMask.get(); }
    void SetSplineMask(std::unique_ptr<CSpline> mask) noexcept { m_splineMask = std::move(mask); }
    CPlaceObject* GetLink() const noexcept { return m_link; }
    // The id the object stands under in its document's numbering: the one the latest save of the
    // document gave it, else the one it was read under; 0 for an object made since.
    int32_t GetSavedId() const noexcept { return m_savedId; }
    void SetSavedId(int32_t id) noexcept { m_savedId = id; }
    void SetLink(CPlaceObject* link) noexcept;
    CCustomPropertyValues& GetPropertyValues() noexcept { return m_values; }
    const CCustomPropertyValues& GetPropertyValues() const noexcept { return m_values; }

    Ostrel::CString m_name;
    bool m_flipX = false;
    bool m_flipY = false;
    bool m_flagBit1 = false;
    bool m_hidden = false;
    bool m_flagBit2 = false;
    // Whether an object walk without its descend-all flag enters this group.
    bool m_descend = false;
    bool m_flagBit7 = false;
    bool m_flagBit9 = false;
    uint32_t m_color = 0xFFFFFFFF;

protected:
    friend class CPlaceGroupObject;

    // Turns a layout-space spline into the object's own space, as records of old versions need.
    void ConvertToLocalSpace(CSpline& spline) const;

    std::vector<CPlaceObject*> m_children;

private:
    CPlaceDoc* m_document;
    CPlaceObject* m_parent = nullptr;
    CPlaceLayer* m_layer = nullptr;
    int32_t m_kind = PlaceObjectKind3;
    // The saved id the object was read under, taken out of the document's map when it goes.
    int32_t m_loadedId = 0;
    int32_t m_savedId = 0;
    CCustomPropertyValues m_values;
    std::unique_ptr<CSpline> m_splineMask;
    CPlaceObject* m_link = nullptr;
    std::unique_ptr<CPlaceRect> m_rect;
};

class CPlaceSpriteObject : public CPlaceObject {
public:
    static constexpr int32_t CHUNK_ID = 0x40;
    static constexpr int32_t CHUNK_VERSION = 2;

    explicit CPlaceSpriteObject(CPlaceDoc* document);

    void VisitSprites(SprSDK::CSprSpriteVisitor& visitor) override;
    bool TestFlag2() const override;
    void Write(CPlaceWriter& writer) override;
    void Read(CPlaceReader& reader, int32_t docVersion) override;
    Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakeAnimatable() override;

    // Frame number n of `frames`: clamped into the frames, or wrapped around them. Nothing happens
    // without frames.
    void SetFrameClamped(int32_t n, int32_t frames);
    void SetFrameWrapped(int32_t n, int32_t frames);
    // -1 without a sprite, 0 for a sprite without frames, else the number of frames.
    virtual int32_t GetFrameCount() const;

    virtual SprSDK::CSprSprite* GetSprite() const { return m_sprite; }
    virtual void SetSprite(SprSDK::CSprSprite* sprite) { m_sprite = sprite; }
    virtual int32_t GetFrameIndex() const { return m_frameIndex; }
    virtual void SetFrameIndex(int32_t index) { m_frameIndex = index; }

    int32_t m_frameIndex = 0;
    bool m_tileX = false;
    bool m_tileY = false;
    float m_tileCountX = 1.0f;
    float m_tileCountY = 1.0f;
    float m_spriteOffsetX = 0.0f;
    float m_spriteOffsetY = 0.0f;
    bool m_bit1Switch = false;
    int32_t m_blendKind = 0;
    bool m_bit0Switch = false;
    SprSDK::CSprSprite* m_sprite = nullptr;
};

// Its spline is the spline mask, made with the object.
class CPlaceSplineObject : public CPlaceObject {
public:
    explicit CPlaceSplineObject(CPlaceDoc* document);

    Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakeAnimatable() override;
    void Write(CPlaceWriter& writer) override;
    void Read(CPlaceReader& reader, int32_t docVersion) override;
};

class CPlaceGroupObject : public CPlaceObject {
public:
    static constexpr int32_t CHUNK_ID = 0xABAB;
    static constexpr int32_t CHUNK_VERSION = 257;
    static constexpr int32_t RESERVED_CHUNK_ID = 0x0100;
    static constexpr int32_t RESERVED_CHUNK_VERSION = 1;

    explicit CPlaceGroupObject(CPlaceDoc* document);
    ~CPlaceGroupObject() override;

    Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakeAnimatable() override;
    void VisitSprites(SprSDK::CSprSpriteVisitor& visitor) override;
    void Write(CPlaceWriter& writer) override;
    void Read(CPlaceReader& reader, int32_t docVersion) override;

    // Makes the object a member, taking it from its layer or its group first.
    void AddObject(CPlaceObject* object);
    // Attaches a child that belongs to no container; nothing when it is a member already.
    void AddChild(CPlaceObject* child);
    // False when the object is not a member.
    bool RemoveChild(CPlaceObject* object);
};

class CPlacePointObject : public CPlaceObject {
public:
    explicit CPlacePointObject(CPlaceDoc* document) : CPlaceObject(document) { SetKind(PlaceObjectPoint); }

    Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakeAnimatable() override;
};

class CPlaceCameraObject : public CPlaceObject {
public:
    static constexpr int32_t CHUNK_ID = 0xCAAA;
    static constexpr int32_t CHUNK_VERSION = 258;
    static constexpr int32_t LAYERS_CHUNK_ID = 0xCAAD;
    static constexpr int32_t LAYERS_CHUNK_VERSION = 256;

    explicit CPlaceCameraObject(CPlaceDoc* document);

    Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakeAnimatable() override;
    void Write(CPlaceWriter& writer) override;
    void Read(CPlaceReader& reader, int32_t docVersion) override;
    // Turns the stored layer ids into layers; an id no layer was read under throws.
    void ResolveReferences() override;

    std::vector<CPlaceLayer*> m_layers;
    std::vector<uint32_t> m_pendingLayerIds;
    // Kept reduced.
    Ostrel::CAspectRatio m_aspect{4, 3};
    float m_distance = 100.0f;
    float m_scale = 0.024142136f;
    float m_angle = 0.7853982f;
    bool m_cameraFlags[5] = {true, true, false, true, false};
};

// One particle-effect file known to the document's emitter library.
class CGlintFile {
public:
    explicit CGlintFile(const char* name) : m_name(name) {}
    virtual const char* GetEmitterName(int /*index*/) const { return nullptr; }
    virtual int GetEmitterCount() const { return 0; }
    virtual ~CGlintFile() = default;

    Ostrel::CString m_name;
};

// Told of every emitter instance an owner starts, whose offset from the object it may move.
class IGlintEmitterCreationDelegate {
public:
    virtual void OnCreateEmitter(float offset[3]) = 0;
    virtual ~IGlintEmitterCreationDelegate() = default;
};

// One running instance of an emitter, as its owner keeps it.
class CGlintEmitterListItem {
public:
    virtual bool IsAlive() const = 0;
    virtual ~CGlintEmitterListItem() = default;
};

// The emitter a particle object shows: one emitter of a particle file, with its stored settings.
class CGlintEmitter : public CUserDataProvider {
public:
    CGlintEmitter(CGlintFile* file, const char* name) : m_file(file), m_emitterName(name) {}
    virtual void SetOpacity(float opacity) { m_opacity = opacity; }
    virtual int GetParticleCount() const { return 0; }
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual ~CGlintEmitter() = default;

    // Emitting flag (a byte), opacity, tint colour.
    void SerializeSettings(Ostrel::CArchive& archive);

    CGlintFile* m_file;
    uint32_t m_tintColor = 0xFFFFFFFF;
    IGlintEmitterCreationDelegate* m_creationDelegate = nullptr;
    bool m_emitting = true;
    float m_time = 0.0f;
    float m_opacity = 1.0f;
    Ostrel::CString m_emitterName;
    uint32_t m_reserved[2] = {0, 0};
};

struct SEmitterTriangle {
    float corners[3][3];
    float area;
};

class CPlaceGlintObject : public CPlaceObject {
public:
    static constexpr int32_t CHUNK_ID = 0x5151;
    static constexpr int32_t CHUNK_VERSION = 259;

    explicit CPlaceGlintObject(CPlaceDoc* document);
    ~CPlaceGlintObject() override;

    void PrepareEmitterShape() override;
    Ostrel::ref_ptr<Ostrel::Scene::CAnimatable> MakeAnimatable() override;
    void Write(CPlaceWriter& writer) override;
    void Read(CPlaceReader& reader, int32_t docVersion) override;

    // Where a new particle starts relative to the object: a point of its shape turned, skewed and
    // scaled by the object's transform but not moved; (0, 0, 0) without a shape.
    Ostrel::Geometry::CVector3 GetEmitterOffset();

    // The loop step after each emitter update: the time starts again once the effect is over.
    void CheckRestart(float& time, bool alive);

    CGlintEmitter* GetEmitter() const noexcept { return m_emitter.get(); }
    void SetEmitter(std::unique_ptr<CGlintEmitter> emitter) noexcept { m_emitter = std::move(emitter); }

    std::vector<SEmitterTriangle> m_areaTriangles;
    float m_totalArea = 0.0f;
    float m_emitterShapeOffset = 0.0f;
    bool m_updateOnlyVisible = false;
    float m_minimumAge = 0.0f;
    float m_deadDelay = 0.2f;
    float m_maximumAge = 3.0f;
    bool m_lifetimeMode = true;
    bool m_cullOffScreen = false;
    bool m_flagP2 = true;
    bool m_playOnce = false;
    float m_lastAliveTime = 0.0f;
    bool m_localCoordinates = false;
    bool m_emitFromShape = false;
    bool m_areaMode = true;
    bool m_multipleEmitters = false;
    float m_multipleEmitterCount = 10.0f;

private:
    std::unique_ptr<CGlintEmitter> m_emitter;
};

// Reads the kind and the record of one object made through the document's factory. A kind outside
// 1-7 throws CPlaceException.
CPlaceObject* ReadPlaceObject(CPlaceDoc* document, CPlaceReader& reader, int32_t docVersion);
CPlaceObject* ReadPlaceObject(CPlaceDoc* document, Ostrel::CArchive& archive, int32_t docVersion);

} // namespace PlaceSDK
