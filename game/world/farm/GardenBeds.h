#pragma once

#include <cstdint>

#include "game/world/level/GameEnums.h"
#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

// Stand-in: the garden-bed subsystem completes the beds' cells, growing over time, drawing, saves
// and creation by name from the layouts.
// A vegetable bed as its workers see it: a growth state that the worker's telegrams move on, the
// crop it gives, and how much of it one harvest yields.
class CGradkaBase : public CGamePlaceObject {
public:
    // Growth states: 0 bare, 1 to be sown, 2 to be watered, 3 ripe.
    static constexpr int32_t kBare = 0;
    static constexpr int32_t kToSow = 1;
    static constexpr int32_t kToWater = 2;
    static constexpr int32_t kRipe = 3;
    // Telegrams between the bed and the villager working on it.
    static constexpr int32_t kWorkerLeftTelegram = 19;
    static constexpr int32_t kStopWorkingTelegram = 32;
    static constexpr int32_t kHarvestedTelegram = 33;
    static constexpr int32_t kSownTelegram = 34;
    static constexpr int32_t kWateredTelegram = 35;

    int32_t GetGrowState() const noexcept { return m_growState; }
    void SetGrowState(int32_t state) noexcept { m_growState = state; }
    virtual int32_t GetCropFood() const { return EFoodItem::FOOD_POTATO; }
    // One harvest's yield: the potato define for potatoes, else the garden-bed define.
    virtual int32_t GetCountPerIter() const;
    int32_t GetWorkerLeftCount() const noexcept { return m_workerLeft; }

    // Each step's telegram moves the state on only in the state it belongs to.
    bool HandleTelegram(CTelegram* telegram) override;
    // Asks the villager working on the bed to stop at once.
    void AskWorkerToStop(IGameObject* worker);

private:
    int32_t m_growState = kBare;
    int32_t m_workerLeft = 0;
};

// The growing garden bed, of the crop it was planted with.
class CKXGradka : public CGradkaBase {
public:
    int32_t GetCropFood() const override { return m_crop; }
    void SetCropFood(int32_t food) noexcept { m_crop = food; }

private:
    int32_t m_crop = EFoodItem::FOOD_POTATO;
};

// A bed that does not grow by itself; its corn yields the corn define.
class CGradkaFast : public CKXGradka {
public:
    int32_t GetCountPerIter() const override;
};

} // namespace KXObjects
