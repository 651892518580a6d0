#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/ObjectShape.h"

namespace Ostrel {
class CArchive;
}

namespace KXObjects {
class CGamePlaceObject;
}

// How a crop grows in the placed object that holds it: the object owns the strategy and calls it
// from its own update, hover, draw, start and record.
class CStrategyGrowBase : public Ostrel::CReferenced, public Ostrel::CRefCounter<CStrategyGrowBase> {
public:
    static constexpr int32_t kSaveChunkId = 0xB01A;

    // The host owns the strategy and outlives it, so the strategy keeps it without a count: a
    // counted reference back would hold the host until its shutdown broke the ring.
    explicit CStrategyGrowBase(KXObjects::CGamePlaceObject* host) noexcept : m_host(host) {}
    ~CStrategyGrowBase() override = default;
    CStrategyGrowBase(const CStrategyGrowBase&) = delete;
    CStrategyGrowBase& operator=(const CStrategyGrowBase&) = delete;

    // The host is hovered (the argument is the level's drag flag).
    virtual void OnHover(bool /*dragging*/) {}
    virtual void Update(float /*dt*/, float /*time*/) {}
    virtual void Draw() {}
    virtual void Start() {}
    // An empty chunk 0xB01A; reading another id throws the archive's "Wrong Chunk ID" message.
    virtual void Serialize(Ostrel::CArchive& archive);

    KXObjects::CGamePlaceObject* GetHost() const noexcept { return m_host; }

private:
    KXObjects::CGamePlaceObject* m_host;
};

// One piece of fruit at a time up to a maximum, shown by the frame of the host's "FRUITS" sprite
// and by the count in the host's balloon.
class CStrategyOneSpriteGrow : public CStrategyGrowBase {
public:
    static constexpr int32_t kTimerChunkId = 0x5327;

    explicit CStrategyOneSpriteGrow(KXObjects::CGamePlaceObject* host) noexcept : CStrategyGrowBase(host) {}

    // A piece each growth time / maximum seconds, the remainder carried; a maximum of 0 grows
    // nothing.
    void Update(float dt, float time) override;
    void OnHover(bool dragging) override;
    void Draw() override;
    // Crop counter, "FRUITS" shape, the maximum and the balloon.
    void Start() override;
    // The base's chunk, then chunk 0x5327 with the timer.
    void Serialize(Ostrel::CArchive& archive) override;

    void Configure(int32_t foodItem, int32_t maximum, float growthTime) noexcept
    {
        m_foodItem = foodItem;
        m_maximum = maximum;
        m_growthTime = growthTime;
    }
    int32_t GetFoodItem() const noexcept { return m_foodItem; }
    int32_t GetMaximum() const noexcept { return m_maximum; }
    float GetGrowthTime() const noexcept { return m_growthTime; }
    float GetTimer() const noexcept { return m_timer; }
    void SetTimer(float timer) noexcept { m_timer = timer; }
    const KXObjects::CPlaceObjectShape& GetFruitShape() const noexcept { return m_fruitShape; }

private:
    KXObjects::CPlaceObjectShape m_fruitShape;
    float m_timer = 0.0f;
    int32_t m_foodItem = -1;
    int32_t m_maximum = 2;
    float m_growthTime = 1.0f;
};

namespace CropGrowth {

// One step of the fruit clock: timer += dt; a whole period (growth time / maximum) makes a piece,
// the rest stays in the timer. A maximum of 0 or below, or a growth time that is not positive or
// not finite, has no period and grows nothing. True when a piece grew.
bool Step(float& timer, float dt, float growthTime, int32_t maximum);
// The count one piece more, cut to a positive maximum.
int32_t AddPiece(int32_t count, int32_t maximum);
// The fruit frame: trunc((1 - count / maximum) x frames); -1 (nothing drawn) outside 0 .. frames - 1
// or with no maximum.
int32_t FruitFrame(int32_t count, int32_t maximum, int32_t frames);
// Frames of a sprite: 1 without a sprite or a frame list.
int32_t FrameCountOf(const Ostrel::Graphics::CSprite* sprite);

} // namespace CropGrowth

class CKXLevel;

namespace CropGrowth {

// The food item's product icon; an item the table lacks shows the table's "food_not_found" icon
// (null without resources).
Ostrel::Graphics::CSprite* CropIcon(CKXLevel* level, int32_t foodItem);
// A sprite balloon with the crop's icon and the text becomes the object's balloon.
void MakeCropBalloon(KXObjects::IGameObject& object, int32_t foodItem, const char* text);
// Sets the balloon's text and marks it shown; nothing without a balloon.
void SetBalloonText(KXObjects::IGameObject& object, const char* text);
// Where map pictures go on the screen: minus the camera, below the top bar.
void CameraOffset(const CKXLevel* level, float& dx, float& dy);

} // namespace CropGrowth
