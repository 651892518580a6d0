#pragma once

#include <array>
#include <cstdint>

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
