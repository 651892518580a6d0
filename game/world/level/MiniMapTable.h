#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CKXLevel;

namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
class CPlaceObject;
}

// The mini map's markers by level object id: each object of the layout's layer "MiniMap" whose
// name is a level object id's name stands at that id.
class CMiniMapTable {
public:
    static constexpr int32_t kSize = 253;

    // A null layer leaves every entry empty.
    CMiniMapTable(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceLayer* layer);

    // Null for an id without a marker or outside 0..252.
    Ostrel::Graphics::PlaceFile::CPlaceObject* GetMarker(int32_t id) const noexcept
    {
        return id >= 0 && id < kSize ? m_markers[static_cast<size_t>(id)] : nullptr;
    }
    int32_t GetMarkerCount() const noexcept;
    CKXLevel* GetLevel() const noexcept { return m_level; }
    Ostrel::Graphics::PlaceFile::CPlaceLayer* GetLayer() const noexcept { return m_layer; }

private:
    CKXLevel* m_level;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer;
    std::array<Ostrel::Graphics::PlaceFile::CPlaceObject*, kSize> m_markers{};
};

// What the mini map draws in one pass: the level's table and, per level object id, whether its
// marker shows. Objects add theirs through their mini-map slot, handed this record.
// Stand-in: the mini map completes this with the drawing context and the markers' drawing.
struct SMiniMapMarkers {
    struct SMarker {
        Ostrel::Graphics::PlaceFile::CPlaceObject* object = nullptr;
        bool hidden = true;
    };

    explicit SMiniMapMarkers(const CMiniMapTable* markerTable) : table(markerTable) {}

    // Shows the table's marker of the id; false for an id without one.
    bool Show(int32_t id) noexcept
    {
        Ostrel::Graphics::PlaceFile::CPlaceObject* object = table != nullptr ? table->GetMarker(id) : nullptr;
        if (object == nullptr) {
            return false;
        }
        markers[static_cast<size_t>(id)] = {object, false};
        return true;
    }

    // A moving unit's marker: where it stands, its two colours (ARGB) and its flag.
    struct SUnitMarker {
        float x = 0.0f;
        float y = 0.0f;
        uint32_t fill = 0;
        uint32_t outline = 0;
        bool flag = false;
    };

    const CMiniMapTable* table;
    std::array<SMarker, CMiniMapTable::kSize + 1> markers{};
    std::vector<SUnitMarker> units;
    // Set by a marker that wants the player's attention (a villager in poor health).
    bool alert = false;
};
