#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Random.h"
#include "engine/reflection/Geometry.h"
#include "game/world/objects/ObjectShape.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
}

class CAStarPathFinder;

// Named sets of weighted shapes made from layers of the level map, from which things that appear at
// random places take a point, optionally only where the walk grid leaves room around it.
class CRandomPosManager {
public:
    static constexpr int kClearanceDraws = 500;

    struct SEntry {
        // The ceiling of the shape's area.
        int32_t weight = 0;
        KXObjects::CPlaceObjectShape shape;
    };
    struct SPositionSet {
        std::string name;
        std::vector<SEntry> entries;
    };

    // Sets are read from the map's layers; points are put onto walkable cells by the finder. Either
    // may be null: no layers then, and every cell walkable.
    CRandomPosManager(Ostrel::Graphics::PlaceFile::CPlaceFile* levelMap, CAStarPathFinder* finder) noexcept
        : m_levelMap(levelMap), m_finder(finder)
    {
    }
    virtual ~CRandomPosManager() = default;
    CRandomPosManager(const CRandomPosManager&) = delete;
    CRandomPosManager& operator=(const CRandomPosManager&) = delete;

    // The first set of exactly that name (case-sensitive); null names the set with an empty name.
    SPositionSet* FindSet(const char* name);
    // The set of that name, made empty when missing.
    SPositionSet& AddSet(const char* name);
    // The set of that name, made from the map's layer of that name when missing: one entry per
    // object, in layer order. Without such a layer the set stays empty, with a warning.
    SPositionSet& GetPlaceSet(const char* name);
    // Adds a shape with its area as its weight.
    static void AddEntry(SPositionSet& set, const KXObjects::CPlaceObjectShape& shape);

    // A random point of a weighted entry. Clearance 0: moved onto the nearest walkable cell.
    // Otherwise drawn again until the cells within the clearance are all free (cells beyond the
    // grid count as blocked), at most 500 times, then taken as with clearance 0 with a warning.
    // An empty set gives (0, 0) with a warning.
    Ostrel::Geometry::CPoint GetRandomPosition(const SPositionSet& set, int32_t clearance);
    // At most `draws` random points of the set, the first with the clearance; none when every draw
    // (or the set) fails. Quiet: a caller that can try again later decides what to say.
    std::optional<Ostrel::Geometry::CPoint> FindClearPosition(const SPositionSet& set, int32_t clearance, int draws);
    // The point itself (moved onto walkable ground) when an entry's shape holds it, else a random
    // point of the entry whose centre is nearest. An empty set gives (0, 0).
    Ostrel::Geometry::CPoint GetNearestPosition(const SPositionSet& set, int32_t x, int32_t y);

    // Weighted: the first entry whose running sum of weights exceeds a draw below the sum. A set of
    // one entry draws nothing; weights that sum to 0 choose evenly.
    size_t ChooseEntry(const SPositionSet& set);
    const std::vector<std::unique_ptr<SPositionSet>>& GetSets() const noexcept { return m_sets; }

private:
    Ostrel::Geometry::CPoint PointOf(const SEntry& entry);
    Ostrel::Geometry::CPoint ToWalkable(Ostrel::Geometry::CPoint point);
    bool HasClearance(Ostrel::Geometry::CPoint point, int32_t clearance) const;

    Ostrel::Graphics::PlaceFile::CPlaceFile* m_levelMap;
    CAStarPathFinder* m_finder;
    std::vector<std::unique_ptr<SPositionSet>> m_sets;
};

// The generator the position sets draw from, seeded from a steady clock at first use.
Ostrel::CRandomGenerator& GetPositionSetRandom();
