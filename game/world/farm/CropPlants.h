#pragma once

#include <cstdint>

#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/ObjectShape.h"

class CStrategyOneSpriteGrow;

namespace KXObjects {

// The corn field: its corn grows by the one-sprite strategy; a villager takes it to the winery
// for sugar while the winery runs, else harvests it.
class CGradkaCorn : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    CGradkaCorn();

    void Draw() override;
    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;

    CStrategyOneSpriteGrow* GetStrategy() const noexcept;
};

// The sunflower field: always there to work; the oil goes to the fire pan while it runs.
class CKXGradkaSunflower : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    CKXGradkaSunflower();

    void Start() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

// Grapes in portions at fixed intervals up to a maximum, shown by the frame of the "BERRY" child.
class CKXGrapeVineyard : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0xAC12;

    CKXGrapeVineyard();
    ~CKXGrapeVineyard() override;

    // A change of the active state drops the grapes.
    void SetActive(bool active) override;
    void Draw() override;
    void Update(float dt, float time) override;
    // Throws CException "Incompatible region type in '%s', GroupObject requested" for a place object
    // that is not a group and "Can't find child object '%s' in Group '%s'" without "BERRY".
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;

    float GetTimer() const noexcept { return m_timer; }
    void SetTimer(float timer) noexcept { m_timer = timer; }
    const CPlaceObjectShape& GetBerryShape() const noexcept { return m_berryShape; }

    // ceil((frames - 1) x (1 - count / maximum)) with the fullness clamped into 0 .. 1; -1 (nothing
    // drawn) for a maximum of 0 or below.
    static int32_t BerryFrame(int32_t count, int32_t maximum, int32_t frames);

private:
    float m_timer = 0.0f;
    CPlaceObjectShape m_berryShape;
};

// A fruit tree that grows its fruit itself, without a strategy.
class CKXBaseFruitTree : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x5327;

    CKXBaseFruitTree();

    virtual float GetGrowthTime() const;
    virtual int32_t GetGrowIntervalCount() const;

    void Update(float dt, float time) override;
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The object's base record only, then chunk 0x5327 with the spare value and the timer.
    void Serialize(Ostrel::CArchive& archive) override;

    float GetTimer() const noexcept { return m_timer; }
    int32_t GetMaximum() const noexcept { return m_maximum; }

private:
    int32_t m_foodItem = 0;
    float m_spare = 0.0f;
    int32_t m_maximum = 100;
    float m_timer = 0.0f;
};

// The apple tree: the one-sprite strategy with the apple defines.
class CAppleTree : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    CAppleTree();

    void Draw() override;
    void Start() override;
    // The apple harvest on the level's apple tree; a tree of another id gives nothing and says so
    // once.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;

    CStrategyOneSpriteGrow* GetStrategy() const noexcept;
};

// The orange tree: the apple tree with the orange defines and the orange harvest.
class COrangeTree : public CAppleTree {
public:
    COrangeTree();

    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

void RegisterGradkaCornClass();
void RegisterGradkaSunflowerClass();
void RegisterGrapeVineyardClass();
void RegisterBaseFruitTreeClass();
void RegisterAppleTreeClass();
void RegisterOrangeTreeClass();

} // namespace KXObjects
