#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "game/world/objects/FlyBase.h"
#include "game/world/objects/GameObject.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceObject;
}

// The layout that holds the flights' path shapes, and their names in its layer "Splines".
namespace FlightPaths {
inline constexpr const char* kPlaceFile = "place/KXPosHelper.place";
inline constexpr const char* kLayer = "Splines";
// The level's flying icons and the fly objects.
inline constexpr const char* kIconPath = "FlySpline2";
// A figurine's flight, after its launch.
inline constexpr const char* kFigurinePath = "FlySpline3";
// The market dialog's flights.
inline constexpr const char* kSourceToDestPath = "FlySourceToDest";

// The points of the spline object of that name in the level's layout. A missing layer or object
// throws CException "Can't find layer '%s' in place file '%s'" or "Can't find object '%s' in place
// layer '%s'". An object of another kind has no path: null, with a warning.
const PlaceSDK::CSplinePoints* Find(CKXLevel& level, const char* name);
} // namespace FlightPaths

// A flight that shows a layout object's sprite at the travelling point: it grows with an overshoot,
// spins, fades over the last tenth and is followed by a particle trail.
class CFlySpriteObj : public CKXFlyBase {
public:
    static constexpr const char* kTrailFile = "particles/hog_snake.pfx";
    static constexpr const char* kTrailEffect = "HOGSnake";

    // Starts the trail in the level's effect manager (none without a level).
    explicit CFlySpriteObj(CKXLevel* level);
    // Removes the trail.
    ~CFlySpriteObj() override;

    // Moves the trail to the point of the previous update, then advances the flight; the update
    // that ends the flight removes the trail.
    bool Update(float dt) override;
    // Nothing without a sprite, or for a sprite without frames.
    void Draw() override;

    void StartTrailEffect();
    void StopTrailEffect();

    // Not owned; null draws nothing.
    void SetSprite(Ostrel::Graphics::PlaceFile::CPlaceObject* sprite) noexcept { m_sprite = sprite; }
    Ostrel::Graphics::PlaceFile::CPlaceObject* GetSprite() const noexcept { return m_sprite; }
    // An icon that is a sprite of a sprite file rather than a layout object; the layout object
    // wins when both are set. Not owned.
    void SetImage(Ostrel::Graphics::CSprite* image) noexcept { m_image = image; }
    Ostrel::Graphics::CSprite* GetImage() const noexcept { return m_image; }
    // Negative frames count from the last.
    void SetFrame(int32_t frame) noexcept { m_frame = frame; }
    int32_t GetFrame() const noexcept { return m_frame; }
    uint32_t GetTrail() const noexcept { return m_trail; }
    bool IsInLevelCoordinates() const noexcept { return m_levelCoordinates; }
    // The screen point the sprite is drawn at: the travelling point, moved by the camera and the
    // top bar when the points are map points.
    Ostrel::Geometry::CVector2 GetScreenPosition() const;
    // Map points follow the camera; screen points stay.
    void SetInLevelCoordinates(bool levelCoordinates) noexcept { m_levelCoordinates = levelCoordinates; }

    // The draw law by progress: scale 0.1 at the start, overshooting to about 1.19 and ending at
    // 0.33; alpha 1 until 0.9, then down to 0 at the end.
    static float ScaleAt(float progress) noexcept;
    static float AlphaAt(float progress) noexcept;
    // A steady spin by the flight's time.
    static float RotationAt(float time) noexcept;
    // The frame shown of `count` (at least 1) frames: wrapped, -1 being the last.
    static int32_t ChooseFrame(int32_t frame, int32_t count) noexcept;

private:
    void DrawImage();

    Ostrel::Graphics::PlaceFile::CPlaceObject* m_sprite = nullptr;
    Ostrel::Graphics::CSprite* m_image = nullptr;
    int32_t m_frame = 0;
    uint32_t m_trail = 0;
    bool m_levelCoordinates = false;
};

// The same sprite flight in map coordinates.
class CFlyLevelObjects : public CFlySpriteObj {
public:
    explicit CFlyLevelObjects(CKXLevel* level);
};

namespace KXObjects {

// A level object that carries one flight in map coordinates, tells the level's telegram listener
// when it has ended (telegram 26, forwarded to whoever subscribed to this object) and then removes
// itself. Its flight is not saved: a loaded fly object ends at its first update.
class CKXFlyObject : public IGameObject {
public:
    static constexpr int32_t kFlightEndedTelegram = 26;
    static constexpr int32_t kSaveChunkId = 0x0123;
    // Map pixels a second of a flight given no duration.
    static constexpr float kDefaultSpeed = 100.0f;

    CKXFlyObject();
    ~CKXFlyObject() override;

    // The whole map, so that it is never culled.
    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Draw() override;
    // Advances the flight by the game clock's step of this frame; once it has ended, the telegram
    // goes out at the next update and the object asks to be removed.
    void Update(float dt, float time) override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // In front of every map object.
    void UpdateSortKey() override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;

    // Flies the sprite (its current frame) from start to end along the icons' path; a negative
    // duration flies kDefaultSpeed pixels a second. A null sprite makes no flight.
    void Fly(Ostrel::Graphics::PlaceFile::CPlaceObject* sprite, const Ostrel::Geometry::CVector2& start,
             const Ostrel::Geometry::CVector2& end, float duration);

    // The same flight showing a sprite of a sprite file; a null image, or a duration of 0 or less,
    // makes no flight, so the object ends at its first update.
    void FlyImage(Ostrel::Graphics::CSprite* image, const Ostrel::Geometry::CVector2& start,
                  const Ostrel::Geometry::CVector2& end, float duration);

    CFlyLevelObjects* GetFlight() const noexcept { return m_flight.get(); }

private:
    Ostrel::ref_ptr<CFlyLevelObjects> m_flight;
};

// "KXObjects::CKXFlyObject" with its base IGameObject and its default constructor.
void RegisterFlyObjectClass();

} // namespace KXObjects
