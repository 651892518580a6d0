#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/ObjectShape.h"

namespace Ostrel::Graphics {
class CSprite;
}

namespace KXObjects {

// A linear curve over keys {time, value} with its own running time: the ground item's fade.
class CFadeCurve {
public:
    struct SKey {
        float time;
        float value;
    };

    explicit CFadeCurve(std::vector<SKey> keys = {}) : m_keys(std::move(keys)) {}

    // The value at the running time: the first key's before it, the last key's after the end.
    float GetValue() const noexcept;
    float GetTime() const noexcept { return m_time; }
    void SetTime(float time) noexcept { m_time = time; }
    void Advance(float dt) noexcept { m_time += dt; }
    // The last key's time; 0 without keys.
    float GetEnd() const noexcept { return m_keys.empty() ? 0.0f : m_keys.back().time; }
    // The second key's time: where the first segment ends.
    float GetFirstSegmentEnd() const noexcept { return m_keys.size() > 1 ? m_keys[1].time : GetEnd(); }

private:
    std::vector<SKey> m_keys;
    float m_time = 0.0f;
};

// A small item lying on the ground that a villager picks up: it fades in, shows for its life time,
// fades out and then leaves the level.
class CKXGrassObj : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0xAB56;
    static constexpr float kFadeInSeconds = 1.5f;
    static constexpr float kFadeOutSeconds = 0.5f;

    CKXGrassObj(Ostrel::Graphics::CSprite* sprite = nullptr, int32_t x = 0, int32_t y = 0);
    ~CKXGrassObj() override;

    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    Ostrel::Geometry::CVector2 GetPosition() const override { return {m_x, m_y}; }
    void SetPosition(float x, float y) override
    {
        m_x = x;
        m_y = y;
    }
    void Update(float dt, float time) override;
    void Draw() override;
    bool HandleTelegram(CTelegram* telegram) override;
    // The first call of a hover gives the item its whole full-visibility stretch again.
    bool OnMouseOver(bool dragging) override;
    void OnMouseLeave() override;
    // Answers true and does nothing: the kinds decide what a villager does with them.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    bool HitTest(int32_t x, int32_t y) const override;
    void UpdateSortKey() override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;

    // Seconds the item stays on the ground with its fades; 0 or less keeps it for good once faded in.
    virtual float GetLifeTime() const { return 30.0f; }
    // A villager picks the item up: refused with telegram 1 while another live villager owns it.
    virtual void OnTaken(const Ostrel::ref_ptr<IGameObject>& villager);
    // The owner lets go: a live owner's item shows again; anyone else changes nothing.
    virtual void Release(const Ostrel::ref_ptr<IGameObject>& villager);

    // The owner while it lives: a villager that died holds nothing.
    Ostrel::ref_ptr<IGameObject> GetOwner() const { return Ostrel::ref_ptr<IGameObject>(m_owner.get()); }
    void SetOwner(const Ostrel::ref_ptr<IGameObject>& owner) { m_owner = Ostrel::weak_ref_ptr<IGameObject>(owner.get()); }
    Ostrel::Graphics::CSprite* GetSprite() const noexcept { return m_sprite; }
    void SetSprite(Ostrel::Graphics::CSprite* sprite) noexcept { m_sprite = sprite; }
    CFadeCurve* GetFadeCurve() noexcept { return m_curve.get(); }
    float GetFrameTime() const noexcept { return m_frameTime; }
    int32_t GetHitRadiusSquared() const noexcept { return m_hitRadiusSquared; }
    void SetHitRadiusSquared(int32_t value) noexcept { m_hitRadiusSquared = value; }
    bool IsRemovedOnPickUp() const noexcept { return m_removeOnPickUp; }
    void SetRemovedOnPickUp(bool remove) noexcept { m_removeOnPickUp = remove; }
    // The sprite draw flags; without a blend or mode bit alpha blending is added when drawn.
    uint32_t GetDrawFlags() const noexcept { return m_drawFlags; }
    void SetDrawFlags(uint32_t flags) noexcept { m_drawFlags = flags; }
    // The frame the sprite shows when the item is drawn.
    void SetFrame(int32_t frame) noexcept { m_frame = frame; }
    int32_t GetFrame() const noexcept { return m_frame; }

protected:
    // A curve past its fade-in goes back to the start of the full show.
    void RestartFullShow();
    void SetPositionWhole(float x, float y) noexcept
    {
        m_x = x;
        m_y = y;
    }

private:
    // Weak: a villager that dies must not be kept alive, and then no longer owns the item.
    Ostrel::weak_ref_ptr<IGameObject> m_owner;
    float m_x;
    float m_y;
    Ostrel::Graphics::CSprite* m_sprite;
    std::unique_ptr<CFadeCurve> m_curve;
    float m_frameTime = 0.0f;
    int32_t m_hitRadiusSquared = 0;
    bool m_removeOnPickUp = true;
    int32_t m_frame = 0;
    uint32_t m_drawFlags = 0;
    bool m_hoverBegun = false;
};

// The ground item a level layout places: it stands for one sprite object of the layout, takes its
// position, sprite and draw flags from it, and binds to it again when a game is loaded.
class CKXPlaceGrassObj : public CKXGrassObj {
public:
    static constexpr int32_t kShapeChunkId = 0x1412;

    CKXPlaceGrassObj(Ostrel::Graphics::CSprite* sprite = nullptr, int32_t x = 0, int32_t y = 0)
        : CKXGrassObj(sprite, x, y)
    {
    }

    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    void Serialize(Ostrel::CArchive& archive) override;

    // Takes the layout object's rectangle centre (on the nearest walkable point), sprite and draw
    // flags. CException "Incompatible region type in '%s', SpriteObject requested" for an object
    // that is no sprite.
    void BindToPlaceObject(Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject);
    const CPlaceObjectShape& GetShape() const noexcept { return m_shape; }

private:
    CPlaceObjectShape m_shape;
};

void RegisterGrassObjectClass();
void RegisterPlaceGrassObjectClass();

} // namespace KXObjects
