#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/Random.h"
#include "engine/reflection/Geometry.h"

#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

// The cow house: a placed object with a fixed number of cow places, filled in order.
// Stand-in: the animals complete the cow house with its places from the layout, the cows
// themselves, their drawing and the save record.
class CKXKorovnik : public CGamePlaceObject {
public:
    static constexpr int32_t kCowPlaces = 2;

    // The milk is counted in the object's crop counter.
    CKXKorovnik() { InitCrops(); }

    // One more cow when a place is free; the first count places are then occupied and the level's
    // cow flag is raised. False, changing nothing, when every place is taken.
    bool AddCow();
    // Where the cows' clover is brought: one of the cow places' points, drawn uniformly when there
    // are two or more; (0, 0) without any.
    Ostrel::Geometry::CPoint GetCowPlacePoint(Ostrel::CRandomGenerator& random) const;
    void SetCowPlacePoints(std::vector<Ostrel::Geometry::CPoint> points) { m_cowPlacePoints = std::move(points); }
    int32_t GetCowCount() const noexcept { return m_cowCount; }
    bool IsPlaceOccupied(int32_t place) const noexcept
    {
        return place >= 0 && place < kCowPlaces && m_occupied[static_cast<size_t>(place)];
    }

private:
    int32_t m_cowCount = 0;
    bool m_occupied[kCowPlaces] = {};
    std::vector<Ostrel::Geometry::CPoint> m_cowPlacePoints;
};

void RegisterKorovnikClass();

} // namespace KXObjects
