#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "engine/foundation/Random.h"
#include "engine/reflection/Geometry.h"
#include "engine/sdk/base/Spline.h"
#include "game/world/objects/GameObject.h"

namespace Ostrel {
class CArchive;
}

namespace Ostrel::Graphics {
class CSprite;
}

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
class CPlaceObject;
}

namespace KXData {
class CKXCommonData;
}

namespace KXObjects {

// A float rectangle: left, top, right, bottom.
struct SFloatRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// Each side rounded to the nearest integer, halves upward; values beyond an int are clamped.
SObjectRect ToIntRect(const SFloatRect& rect) noexcept;
// {min x, min y, max x, max y} of the points; all 0 for none.
SFloatRect GetPointsBounds(const std::deque<Ostrel::Geometry::CVector3>& points) noexcept;

// Where a map point falls in a sprite frame of the given size drawn over the bounds: unscaled when
// the frame has the bounds' size, else scaled to it. False for a frame without width or height,
// which nothing can hit.
bool MapPointToFrame(const SObjectRect& bounds, int frameWidth, int frameHeight, int32_t x, int32_t y,
                     Ostrel::Geometry::CVector2& local) noexcept;

// The generator the shapes draw their random points from, seeded from a steady clock at first use.
Ostrel::CRandomGenerator& GetShapeRandom();

// One object of a layout seen as a shape: something to draw, an area to hit-test, an outline to
// fill into the walk grid, a region to pick random points in. A value: copies copy the outline.
class CPlaceObjectShape {
public:
    static constexpr int32_t kSaveChunkId = 0x5312;
    static constexpr int kRandomPointTries = 500;

    // Unbound (frame -1) unless an object is given.
    explicit CPlaceObjectShape(Ostrel::Graphics::PlaceFile::CPlaceObject* object = nullptr);

    void Bind(Ostrel::Graphics::PlaceFile::CPlaceObject* object);

    // False when unbound, empty or outside the bounds; then the outline, else the sprite's frame,
    // else true.
    bool HitTest(int32_t x, int32_t y) const;
    // Up to 500 tries for a point inside; the last one tried stands when none hit. False when
    // unbound or empty.
    bool GetRandomPoint(Ostrel::Geometry::CPoint& point) const;
    void Draw(float alpha, float dx, float dy);
    // A sprite object shows its animation's frame at the time.
    void SyncFrame(float time);
    // Particle objects (alone or in a group) advance their emitters.
    void UpdateAnimated(float dt);
    // Chunk 0x5312: the layout file's, the layer's and the object's names. Reading binds only to
    // layouts already loaded, by name: no file is opened. An empty file name keeps the binding; a
    // name the layouts lack throws their CException.
    void Serialize(Ostrel::CArchive& archive, const KXData::CKXCommonData& common);
    // The same with the look-up of a loaded layout by name, which throws for a name not loaded.
    using PlaceFileLookup = std::function<Ostrel::Graphics::PlaceFile::CPlaceFile*(const char*)>;
    void Serialize(Ostrel::CArchive& archive, const PlaceFileLookup& findLoaded);

    bool IsBound() const noexcept { return m_object != nullptr; }
    bool IsEmpty() const noexcept { return !(m_bounds.left < m_bounds.right && m_bounds.top < m_bounds.bottom); }
    Ostrel::Graphics::PlaceFile::CPlaceObject* GetObject() const noexcept { return m_object; }
    Ostrel::Graphics::CSprite* GetSprite() const noexcept { return m_sprite; }
    bool HasOutline() const noexcept { return m_hasOutline; }
    bool IsAnimated() const noexcept { return m_animated; }
    bool IsFrameDriven() const noexcept { return m_frameDriven; }
    const std::deque<Ostrel::Geometry::CVector3>& GetPoints() const noexcept { return m_points; }
    const SObjectRect& GetBounds() const noexcept { return m_bounds; }
    int32_t GetFrame() const noexcept { return m_frame; }
    // The frame a frame-driven picture shows at its next draw.
    void SetFrame(int32_t frame) noexcept { m_frame = frame; }
    Ostrel::Geometry::CPoint GetCentre() const noexcept { return m_centre; }
    const PlaceSDK::CSplinePoints& GetSpline() const noexcept { return m_spline; }

private:
    bool HitTestSprite(int32_t x, int32_t y) const;

    Ostrel::Graphics::PlaceFile::CPlaceObject* m_object = nullptr;
    Ostrel::Graphics::CSprite* m_sprite = nullptr;
    bool m_hasOutline = false;
    bool m_animated = false;
    bool m_frameDriven = false;
    std::deque<Ostrel::Geometry::CVector3> m_points;
    SObjectRect m_bounds;
    int32_t m_frame = -1;
    Ostrel::Geometry::CPoint m_centre;
    PlaceSDK::CSplinePoints m_spline;
};

} // namespace KXObjects
