#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "engine/scene/KeyFramer.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/objects/ObjectShape.h"

namespace KXObjects {

// The cow house: a building with three cow places from its layout group. Finishing it brings the
// first cow, the shop the others; every cow gives milk now and then, kept up to the number of cows,
// and moos when it does or when it is clicked.
class CKXKorovnik : public CKXBuilding {
public:
    static constexpr int32_t kCowPlaces = 3;
    static constexpr int32_t kSaveChunkId = 0xFA07;
    static constexpr int32_t kPlaceChunkId = 0xFA06;

    using CAnimation = Ostrel::KeyFramer::CStepCurve<int32_t, float>;

    // One place: its cow (if any), the cow's picture and idle animation, where a milking villager
    // stands, and the time until the cow gives milk.
    struct CowPlace {
        CowPlace(CKXLevel* level, CKXKorovnik* house, int32_t number, Ostrel::Graphics::PlaceFile::CPlaceObject* cow,
                 Ostrel::Graphics::PlaceFile::CPlaceObject* spot);

        void ResetMilkTimer();
        // A fresh idle animation with new random times.
        void NewAnimation();
        // The animation, then the milk timer: below 0 the house gets milk and the cow moos.
        void Update(float dt);
        // The frame the cow shows now: 0 without an animation.
        int32_t GetFrame() const;

        int32_t placeNumber;
        bool hasCow = false;
        CPlaceObjectShape cowView;
        CPlaceObjectShape milkingSpot;
        CKXLevel* level;
        CKXKorovnik* house;
        float milkTimer = 0.0f;
        Ostrel::ref_ptr<CAnimation> animation;
    };

    CKXKorovnik();
    ~CKXKorovnik() override;

    void Draw() override;
    void Update(float dt, float time) override;
    void OnBuy() override;
    // Builds the places from the layout group, then the milk balloon.
    void Start() override;
    // A click released over a cow makes it moo there.
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;
    void OnUpgradeBought(int32_t upgrade) override;
    // The first cow.
    void OnBuilt() override;

    // One more cow while a place is free; the first count places are then occupied.
    void BuyCow();
    // One unit of milk, kept up to the number of cows.
    void AddMilk();
    // A random point of a random occupied place's milking spot; (0, 0) without one.
    Ostrel::Geometry::CPoint GetMilkingPoint() const;

    int32_t GetCowCount() const noexcept { return m_cowCount; }
    const std::vector<std::unique_ptr<CowPlace>>& GetPlaces() const noexcept { return m_places; }
    bool IsPlaceOccupied(int32_t place) const noexcept
    {
        return place >= 0 && static_cast<size_t>(place) < m_places.size() && m_places[static_cast<size_t>(place)]->hasCow;
    }

private:
    void BuildPlaces();

    std::vector<std::unique_ptr<CowPlace>> m_places;
    int32_t m_cowCount = 0;
};

void RegisterKorovnikClass();

} // namespace KXObjects
