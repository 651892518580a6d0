#pragma once

#include <cstdint>
#include <vector>

#include "game/world/objects/GameObject.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
}

namespace KXObjects {

// Now and then a bird crosses the map from just outside one edge to just outside another, with its
// shadow on the ground, drawn after everything else. Scenery: nothing of it is saved but its chunk.
class CKXBirdsFly : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr float kSpeed = 110.0f;
    // A bird this near its target (squared pixels) has left the map.
    static constexpr float kArrivedSquared = 20.0f;
    static constexpr float kSortKey = 2548.0f;
    static constexpr float kShadowDx = -15.0f;
    static constexpr float kShadowDy = 130.0f;
    static constexpr int32_t kMapWidth = 3072;
    static constexpr int32_t kMapHeight = 2048;
    static constexpr const char* kLayerName = "ParrotsFly";
    static constexpr const char* kSpriteFile = "spr/animals.spr";

    struct StBird {
        CKXLevel* level = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float targetX = 0.0f;
        float targetY = 0.0f;
        int32_t kind = 1;
        float age = 0.0f;
    };

    CKXBirdsFly();

    void UpdateBounds() override;
    void Draw() override;
    void Update(float dt, float time) override;
    // A map without the layer "ParrotsFly" logs "Can't find layer '%s' in place file '%s'" and gets
    // no birds; a level without a map (tools) lets them fly.
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    bool IntersectsRect(const SObjectRect& rect) const override;
    void UpdateSortKey() override;
    void Serialize(Ostrel::CArchive& archive) override;

    void SpawnBird();
    // One bird's step towards its target; true once it has arrived. A step that reaches the target
    // lands on it, so that a bird never swings about it.
    static bool MoveBird(StBird& bird, float dt) noexcept;
    // A point on the edge (0 left, 1 top, 2 right, 3 bottom) drawn at random, never on `excluded`.
    static Ostrel::Geometry::CPoint EdgePoint(int32_t excluded, int32_t* edge = nullptr);
    // The sprite row (0 up .. 3 down), mirroring and frame a bird shows.
    static int32_t RowOf(const StBird& bird, bool* mirrored = nullptr) noexcept;
    static int32_t FrameOf(const StBird& bird) noexcept;

    const std::vector<StBird>& GetBirds() const noexcept { return m_birds; }
    std::vector<StBird>& GetBirds() noexcept { return m_birds; }
    float GetCountdown() const noexcept { return m_countdown; }
    // Tools that compare pictures of the map hold the next bird back.
    void SetCountdown(float seconds) noexcept { m_countdown = seconds; }

private:
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer = nullptr;
    float m_countdown = 0.0f;
    // The level's map lacks the birds' layer.
    bool m_grounded = false;
    std::vector<StBird> m_birds;
};

void RegisterBirdsFlyClass();

} // namespace KXObjects
