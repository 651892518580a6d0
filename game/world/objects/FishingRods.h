#pragma once

#include <cstdint>
#include <vector>

#include "game/world/objects/GamePlaceObject.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
}

namespace KXObjects {

// One rod of the pier: it holds at most one villager, plays the float animation until the bite,
// then the catch animation, and tells its fisher shortly before the catch ends.
class CFishingRod : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    enum EState : int32_t { STATE_IDLE = 0, STATE_WAITING = 1, STATE_CATCHING = 2, STATE_ENDING = 3 };
    static constexpr float kDefaultBiteTime = 100.0f;
    // The fisher hears of the catch this long before its animation ends.
    static constexpr float kCatchNotice = 0.4f;
    // The fisher faces the water: 140 degrees.
    static constexpr float kFishingHeading = 2.4434609f;
    static constexpr const char* kFloatAnimation = "FishingFloat";
    static constexpr const char* kCatchAnimation = "FishingCatch";
    static constexpr const char* kPositionsFile = "place/KXPosHelper.place";

    CFishingRod();
    ~CFishingRod() override;

    void Start() override;
    void Update(float dt, float time) override;
    void Draw() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;

    Ostrel::ref_ptr<IGameObject> GetFisher() const { return m_fisher; }
    // A null or dead fisher stops a running animation (back to idle); then the fisher is replaced.
    void SetFisher(Ostrel::ref_ptr<IGameObject> fisher);
    int32_t GetState() const noexcept { return m_state; }
    void SetState(int32_t state);
    float GetTimer() const noexcept { return m_timer; }
    float GetBiteTime() const noexcept { return m_biteTime; }
    void SetBiteTime(float seconds) noexcept { m_biteTime = seconds; }
    const char* GetAnimation() const noexcept { return m_animation; }
    int32_t GetDrawX() const noexcept { return m_drawX; }
    int32_t GetDrawY() const noexcept { return m_drawY; }
    Ostrel::Graphics::PlaceFile::CPlaceFile* GetPositionsLayout() const noexcept { return m_positions; }
    void SetPositionsLayout(Ostrel::Graphics::PlaceFile::CPlaceFile* layout) noexcept { m_positions = layout; }
    // The catch animation's length in seconds; 0 without the positions layout or its sub-scene.
    virtual float GetCatchLength() const;

private:
    int32_t m_state = STATE_IDLE;
    int32_t m_drawX = 0;
    int32_t m_drawY = 0;
    float m_timer = 0.0f;
    Ostrel::Graphics::PlaceFile::CPlaceFile* m_positions = nullptr;
    const char* m_animation = nullptr;
    Ostrel::ref_ptr<IGameObject> m_fisher;
    float m_biteTime = kDefaultBiteTime;
};

// The pier's fishing spot: the object the player buys and villagers are sent to. It hands out its
// three rods to fishing villagers through telegrams.
class CFishingRodsManager : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr int32_t kPierFishingPattern = 127;
    static constexpr float kStartedDelay = 0.5f;

    CFishingRodsManager();
    ~CFishingRodsManager() override;

    // Collects the rods; a rod the map has not made yet is looked up again at the first update,
    // and a rod the map lacks is left out.
    void Start() override;
    void Update(float dt, float time) override;
    void OnBuy() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* villager) const override;
    bool HandleTelegram(CTelegram* telegram) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;

    Ostrel::ref_ptr<CFishingRod> FindRodOfFisher(const IGameObject* villager) const;
    Ostrel::ref_ptr<CFishingRod> FindRodForFisher(const IGameObject* villager) const;
    const std::vector<Ostrel::ref_ptr<CFishingRod>>& GetRods() const noexcept { return m_rods; }
    // The shared fallback approach point is computed afresh at its next use.
    static void ResetFallbackPoint() noexcept;

private:
    void CollectRods();

    std::vector<Ostrel::ref_ptr<CFishingRod>> m_rods;
    bool m_rodsPending = false;
};

void RegisterFishingRodClass();
void RegisterFishingRodsManagerClass();

} // namespace KXObjects
