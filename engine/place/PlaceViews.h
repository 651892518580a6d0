#pragma once

#include <cstdint>

#include "engine/place/PlaceNameIndex.h"
#include "engine/reflection/Geometry.h"
#include "engine/sdk/place/CustomProperties.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace Ostrel::Graphics {
class CGraphics;
class CSprite;
class CSpriteBatch;
}

// The engine's views of a loaded layout: one per document layer and object, made by the engine
// factory together with what they view, through which game code finds layers and objects by name
// and reads their custom properties.
namespace Ostrel::Graphics::PlaceFile {

class CPlaceFile;
class CPlaceObject;
class CPlaceSpriteObject;
class CPlaceGroupObject;

// Names of layers and objects compare with an ASCII-only case fold, whatever the C library's locale
// folds. Null matches only an empty name, and an empty name only null.
bool PlaceNamesMatch(const CString& name, const char* wanted) noexcept;

// What every view answers: its custom property values, where it starts and how large it is.
class CPlaceCustomPropertiesProvider {
public:
    virtual PlaceSDK::CCustomPropertyValues& GetCustomPropertyValues() = 0;
    virtual Geometry::CVector2 GetTopLeft() const { return {0.0f, 0.0f}; }
    virtual Geometry::CVector2 GetSize() const { return {1.0f, 1.0f}; }
    virtual ~CPlaceCustomPropertiesProvider() = default;

    // Throws CException "Can't find property '%s'", or "Invalid property type '%s' ('%s' expected,
    // found '%s')" when the value has another type.
    PlaceSDK::CCustomPropertyValue& GetProperty(const char* name, PlaceSDK::ECustomPropertyType type);
};

// The view of a document layer. It owns the document layer: destroying it destroys the layer's
// object views first, in layer order, then the layer.
class CPlaceLayer : public CPlaceCustomPropertiesProvider {
public:
    CPlaceLayer(CPlaceFile* placeFile, PlaceSDK::CPlaceLayer* layer) noexcept : m_placeFile(placeFile), m_layer(layer) {}
    ~CPlaceLayer() override;
    CPlaceLayer(const CPlaceLayer&) = delete;
    CPlaceLayer& operator=(const CPlaceLayer&) = delete;

    PlaceSDK::CCustomPropertyValues& GetCustomPropertyValues() override { return m_layer->GetPropertyValues(); }

    // The first of the layer's own objects of that name; group members are not searched.
    CPlaceObject* FindObject(const char* name) const;

    // The layer by itself, with a sorting batch of its own.
    void Draw(float dx, float dy, float opacity);
    // Into the caller's batch, under the layer's sort flag; the batch is left flushed and with the
    // sort flag it came with. Particle objects draw at once, after everything queued before them.
    void DrawToBatch(CSpriteBatch& batch, float dx, float dy, float opacity);
    // One top-level object of the layer: hidden ones are skipped whatever their kind.
    void DrawObject(CSpriteBatch& batch, PlaceSDK::CPlaceObject* object, float dx, float dy, float opacity);
    // Advances the layer's own particle objects; those inside groups are their owners' to update.
    void UpdateParticles(bool force, double dt);
    // Throws CException "Can't find object '%s' in place layer '%s'".
    CPlaceObject* GetObject(const char* name) const;

    // The view of a document layer made by the engine factory, or null.
    static CPlaceLayer* ViewOf(const PlaceSDK::CPlaceLayer* layer) noexcept
    {
        return layer != nullptr ? static_cast<CPlaceLayer*>(layer->GetUserData()) : nullptr;
    }

    // Not counted.
    CPlaceFile* m_placeFile;
    PlaceSDK::CPlaceLayer* m_layer;

private:
    CPlaceNameIndex<PlaceSDK::CPlaceObject> m_objectIndex;
};

// The view of a document object. It owns the document object.
class CPlaceObject : public CPlaceCustomPropertiesProvider {
public:
    explicit CPlaceObject(PlaceSDK::CPlaceObject* object) noexcept : m_object(object) {}
    // Leaves the parent group, unlinks and destroys the document object.
    ~CPlaceObject() override;
    CPlaceObject(const CPlaceObject&) = delete;
    CPlaceObject& operator=(const CPlaceObject&) = delete;

    PlaceSDK::CCustomPropertyValues& GetCustomPropertyValues() override { return m_object->GetPropertyValues(); }
    // Position minus pivot x size x scale, per axis.
    Geometry::CVector2 GetTopLeft() const override;
    // Width and height of the placement, without scale.
    Geometry::CVector2 GetSize() const override;
    // The control point of that name placed in the object's box: top-left + size x point, each
    // rounded to the nearest whole pixel (halves up). Throws as GetProperty does.
    Geometry::CPoint GetPointProperty(const char* name);

    virtual CSprite* GetCurrentSprite() { return nullptr; }
    virtual CSprite* GetSprite() const { return nullptr; }

    // dx, dy are added to every position; opacity multiplies the alpha of what is drawn; force draws
    // a hidden object. Only sprites, groups and particle objects draw anything.
    virtual void Draw(float /*dx*/, float /*dy*/, bool /*force*/, float /*opacity*/) {}
    virtual void DrawToBatch(CSpriteBatch& /*batch*/, float /*dx*/, float /*dy*/, bool /*force*/,
                             float /*opacity*/)
    {
    }

    // The place file through the object's layer, or that of its top-most group; null for an object
    // that is on no layer of a place file.
    CPlaceFile* FindPlaceFile() const noexcept;

    // This view for a sprite object (kind 1) with a sprite, null for one without; throws CException
    // "Incompatible region type in '%s', SpriteObject requested" for other kinds.
    CPlaceSpriteObject* AsSpriteObject();
    // Throws CException "Incompatible region type in '%s', GroupObject requested" unless a group.
    CPlaceGroupObject* AsGroupObject();

    PlaceSDK::CPlaceObject* GetObject() const noexcept { return m_object; }

    // The object's spline (its length, flag, points and table as they are) with the points mapped
    // into the layout by the object's transform. An object without a spline gives an empty one.
    void GetWorldSpline(PlaceSDK::CSplinePoints& out) const;

    static CPlaceObject* ViewOf(const PlaceSDK::CPlaceObject* object) noexcept
    {
        return object != nullptr ? static_cast<CPlaceObject*>(object->GetUserData()) : nullptr;
    }

protected:
    PlaceSDK::CPlaceObject* m_object;
};

class CPlaceSpriteObject : public CPlaceObject {
public:
    using CPlaceObject::CPlaceObject;
    // Deletes its sprite.
    ~CPlaceSpriteObject() override;

    // Puts the view's frame index into the sprite first.
    CSprite* GetCurrentSprite() override;
    CSprite* GetSprite() const override { return m_sprite; }

    // With a sorting batch of its own on the renderer of the object's place file.
    void Draw(float dx, float dy, bool force, float opacity) override;
    // Wraps the frame into the sprite's frames (the sprite keeps it) and pushes one item.
    void DrawToBatch(CSpriteBatch& batch, float dx, float dy, bool force, float opacity) override;

    // The sprite's current frame, wrapped into its frames (one when it has none). The view must
    // have a sprite.
    void SetFrameWrapped(int index);

    // Owned; null until the place file creates its sprites.
    CSprite* m_sprite = nullptr;
    int32_t m_frameIndex = 0;
};

class CPlaceSplineObject : public CPlaceObject {
public:
    using CPlaceObject::CPlaceObject;
};

// Destroying a group view destroys its members' views first, in member order.
class CPlaceGroupObject : public CPlaceObject {
public:
    using CPlaceObject::CPlaceObject;
    ~CPlaceGroupObject() override;

    // Every member's Draw, unless the group is hidden and not forced.
    void Draw(float dx, float dy, bool force, float opacity) override;
    // Every member's DrawToBatch: the group's own hidden flag is its layer's to test, and particle
    // members have nothing to put into a batch.
    void DrawToBatch(CSpriteBatch& batch, float dx, float dy, bool force, float opacity) override;
};

class CPlacePointObject : public CPlaceObject {
public:
    using CPlaceObject::CPlaceObject;
};

class CPlaceCameraObject : public CPlaceObject {
public:
    using CPlaceObject::CPlaceObject;
};

// The document sprite object of the engine: once its view has a sprite, the sprite holds the frame.
class CPlaceSDKSpriteObject : public PlaceSDK::CPlaceSpriteObject {
public:
    using PlaceSDK::CPlaceSpriteObject::CPlaceSpriteObject;

    int32_t GetFrameIndex() const override;
    void SetFrameIndex(int32_t index) override;
    // The drawn sprite's frames once the view has one.
    int32_t GetFrameCount() const override;

private:
    CSprite* ViewSprite() const noexcept;
};

class CPlaceSpline : public PlaceSDK::CSpline {
public:
    using PlaceSDK::CSpline::CSpline;
};

} // namespace Ostrel::Graphics::PlaceFile
