#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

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

// A small item lying on the ground that a villager picks up: it fades in, shows for its show time,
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
    bool OnMouseOver(bool dragging) override;
    bool HitTest(int32_t x, int32_t y) const override;
    void UpdateSortKey() override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;

    // Seconds the item stays on the ground; 0 or less keeps it for good once faded in.
    virtual float GetShowTime() const { return 30.0f; }
    // A villager picks the item up: refused with telegram 1 while another live villager holds it.
    void TakeBy(const Ostrel::ref_ptr<IGameObject>& villager);

    Ostrel::ref_ptr<IGameObject> GetHolder() const { return m_holder; }
    Ostrel::Graphics::CSprite* GetSprite() const noexcept { return m_sprite; }
    void SetSprite(Ostrel::Graphics::CSprite* sprite) noexcept { m_sprite = sprite; }
    CFadeCurve* GetFadeCurve() noexcept { return m_curve.get(); }
    float GetFrameTime() const noexcept { return m_frameTime; }
    int32_t GetHitRadiusSquared() const noexcept { return m_hitRadiusSquared; }
    void SetHitRadiusSquared(int32_t value) noexcept { m_hitRadiusSquared = value; }
    bool IsRemovedOnPickUp() const noexcept { return m_removeOnPickUp; }
    void SetRemovedOnPickUp(bool remove) noexcept { m_removeOnPickUp = remove; }
    // The frame the sprite shows when the item is drawn.
    void SetFrame(int32_t frame) noexcept { m_frame = frame; }
    int32_t GetFrame() const noexcept { return m_frame; }

protected:
    // The dragging hover: a curve past its fade-in goes back to its start of the full show.
    void HoldShownWhileDragging(bool dragging);
    void SetPositionWhole(float x, float y) noexcept
    {
        m_x = x;
        m_y = y;
    }

private:
    Ostrel::ref_ptr<IGameObject> m_holder;
    float m_x;
    float m_y;
    Ostrel::Graphics::CSprite* m_sprite;
    std::unique_ptr<CFadeCurve> m_curve;
    float m_frameTime = 0.0f;
    int32_t m_hitRadiusSquared = 0;
    bool m_removeOnPickUp = true;
    int32_t m_frame = 0;
};

void RegisterGrassObjectClass();

} // namespace KXObjects
