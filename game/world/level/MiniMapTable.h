#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CKXLevel;

namespace Ostrel::Controls {
class CDrawContext;
}
namespace Ostrel::Graphics {
class CSpriteBatch;
}
namespace Ostrel::Graphics::PlaceFile {
class CPlaceLayer;
class CPlaceObject;
}

// The mini map's icons: the layer "MiniMap" of "place/mini_map.place", whose objects named after a
// level object id stand for that object (the later of two with the same name), indexed by id. The
// other objects of the layer are decoration and are drawn as the layout leaves them.
class CMiniMapIconTable {
public:
    // The ids below the fast id section's end.
    static constexpr int32_t kSize = 253;
    static constexpr const char* kPlaceFile = "place/mini_map.place";
    static constexpr const char* kLayer = "MiniMap";

    explicit CMiniMapIconTable(CKXLevel* level) noexcept : m_level(level) {}

    // From the level's resource set; CException "Can't find layer '%s' in place file '%s'" when the
    // layer is missing. Without a resource set the table stays empty.
    void Build();
    // The same from a layer at hand.
    void BuildFromLayer(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer);
    // Every object of the layer that is not hidden, in layer order; the batch is flushed when it
    // holds items.
    void Draw(Ostrel::Graphics::CSpriteBatch& batch);

    // Null for an id without an icon or outside 0..252.
    Ostrel::Graphics::PlaceFile::CPlaceObject* GetIcon(int32_t id) const noexcept
    {
        return id >= 0 && id < kSize ? m_icons[static_cast<size_t>(id)] : nullptr;
    }
    int32_t GetIconCount() const noexcept;
    CKXLevel* GetLevel() const noexcept { return m_level; }
    Ostrel::Graphics::PlaceFile::CPlaceLayer* GetLayer() const noexcept { return m_layer; }

private:
    CKXLevel* m_level;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer = nullptr;
    std::array<Ostrel::Graphics::PlaceFile::CPlaceObject*, kSize> m_icons{};
};

// A villager's mark on the mini map, in map pixels.
struct CMiniMapMarker {
    enum EKind : int32_t { KIND_DOT = 0, KIND_RED_CROSS = 1 };

    float x = 0.0f;
    float y = 0.0f;
    uint32_t outline = 0;
    uint32_t fill = 0;
    int32_t kind = KIND_DOT;
};

// One drawing of the mini map: the level's objects add their marks through their mini-map slot,
// then the painter draws them at a sixteenth of the map, in the draw context's coordinates. Each
// stage is flushed before the next, so that the stacking holds whatever the batch sorts by: icons,
// then dots, then red crosses.
class CMiniMapPainter {
public:
    static constexpr int32_t kScale = 16;
    static constexpr uint32_t kDotOutline = 0xFF000000u;
    static constexpr uint32_t kDotFill = 0xFFFF00FFu;
    static constexpr const char* kHelperFile = "place/KXPosHelper.place";
    static constexpr const char* kRedCrossLayer = "RedCross";
    static constexpr const char* kInvadersLayer = "Invaders";

    // Either may be null: then nothing of that kind is drawn.
    CMiniMapPainter(CMiniMapIconTable* table, Ostrel::Controls::CDrawContext* context);

    void AddDot(float x, float y);
    void AddRedCross(float x, float y);
    // The layer "Invaders" at once, at the point's place on the mini map.
    void DrawInvader(float x, float y);
    // The dots, or the red crosses, in the order they were added; flushed afterwards.
    void DrawMarkers(bool redCrosses);
    // A 5 x 5 square in the outline colour with a 3 x 3 one in the fill colour inside, its
    // top-left corner at the point's place; flushed on its own.
    void DrawDot(float x, float y, uint32_t outline, uint32_t fill);
    // The icons, the dots, the red crosses.
    void DrawAll();

    CMiniMapIconTable* GetIconTable() const noexcept { return m_table; }
    const std::vector<CMiniMapMarker>& GetMarkers() const noexcept { return m_markers; }
    bool IsRedCrossFound() const noexcept { return m_redCrossFound; }

private:
    // The helper layer drawn at the point's place, when there is a resource set.
    void DrawHelperLayer(const char* layer, float x, float y);
    void FlushWhenQueued();

    CMiniMapIconTable* m_table;
    Ostrel::Controls::CDrawContext* m_context;
    std::vector<CMiniMapMarker> m_markers;
    bool m_redCrossFound = false;
};
