/*
 * Puts the trash can, its area trigger, the fishing pier with its rods and the mushroom meadows
 * into the level map, gives the helper layout its fishing pictures, and draws the frames of these
 * sprites. The table kSprites ties the parts together: a sprite's position there gives its id in a
 * library, and its size there becomes the size of the placed object. AddMapObjectKinds first
 * registers the sprites, then lets CKindWriter build the objects with running saved ids and shared
 * property definitions, and finally moves them into the layers. AddFishingAnimations works on
 * another layout with its own id base.
 */
#include "tools/demo_data/DemoMapKinds.h"

#include <utility>

#include "tools/demo_data/LayoutDefinitions.h"

namespace DemoData {

namespace {

using PlaceTool::SObject;

// Must match the sprite file's name in the map exactly; the map's sprites are added to the entry
// of this name.
constexpr const char* kObjectSprites = "spr/objects.spr";
// Saved ids of these objects and sprite ids in the libraries, apart from the village's.
constexpr uint32_t kFirstObjectId = 27000;
constexpr uint32_t kFirstSpriteId = 60;
// The helper layout has its own sprite library, so its ids count from another base than the map's:
// "fishing_float", at index 4, is 64 in the map and 24 in the helper.
constexpr uint32_t kFirstHelperSpriteId = 20;

// Ids for definitions the layout lacks, counting up from 3201 to 3206. A definition the layout
// already has keeps its own id, so code must use the ids stored in CKindWriter and not these
// constants.
enum EDefinition : int32_t {
    DEF_KIND_CLASS = 3201,
    DEF_KIND_VISIBLE,
    DEF_KIND_HOVER_ABLE,
    DEF_KIND_ACTIVE,
    DEF_KIND_TARGET,
    DEF_KIND_TRIGGER,
};

struct SKindSprite {
    const char* name;
    int width;
    int height;
};

// The order is part of the data: SpriteId adds the index to a base, so inserting a row in the
// middle renumbers the sprites after it. The sizes must equal the canvases drawn in
// MakeMapKindFrames.
constexpr SKindSprite kSprites[] = {
    {"trash_can", 48, 56}, {"pier", 200, 56},         {"fishing_rod", 28, 64},
    {"mushroom", 40, 36},  {"fishing_float", 24, 24}, {"fishing_catch", 64, 48},
};

// An unknown name falls back to the first row, the trash can's 48 by 56, so a misspelt sprite
// shows up as a wrong size and not as an error.
const SKindSprite& Look(const char* name)
{
    for (const SKindSprite& sprite : kSprites) {
        if (std::string(sprite.name) == name) {
            return sprite;
        }
    }
    return kSprites[0];
}

// The id is the base plus the row index: "pier" with base 60 gives 61. An unknown name gives 0,
// which no row can get with the bases used here.
uint32_t SpriteId(const char* name, uint32_t first)
{
    for (uint32_t index = 0; index < std::size(kSprites); ++index) {
        if (std::string(kSprites[index].name) == name) {
            return first + index;
        }
    }
    return 0;
}

// The definition of that name the layout has already (the village's), else a new one.
class CKindWriter {
public:
    // Looks up or creates the six definitions before any object is built, as each property value
    // must carry the id of one. The writer keeps the ids alone, so the layout's vectors may grow
    // afterwards.
    explicit CKindWriter(PlaceTool::SLayout& layout)
        : m_class(Definition(layout, "class", 0, DEF_KIND_CLASS)),
          m_visible(Definition(layout, "bVisible", 3, DEF_KIND_VISIBLE)),
          m_hoverAble(Definition(layout, "bHoverAble", 3, DEF_KIND_HOVER_ABLE)),
          m_active(Definition(layout, "bActive", 3, DEF_KIND_ACTIVE)),
          m_target(Definition(layout, "target_id", 0, DEF_KIND_TARGET)),
          m_trigger(Definition(layout, "trigger", 0, DEF_KIND_TRIGGER))
    {
    }

    // The same table row supplies both the sprite id and the size, and the id is counted from the
    // map's base. The result therefore belongs in the level map and not in the helper layout.
    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        const SKindSprite& look = Look(sprite);
        SObject object = PlaceTool::Placed(1, name, m_nextId++, x, y);
        object.spriteId = SpriteId(sprite, kFirstSpriteId);
        object.size[0] = static_cast<float>(look.width);
        object.size[1] = static_cast<float>(look.height);
        return object;
    }
    // A point object standing for the rectangle centred on (x, y).
    SObject Box(const char* name, float x, float y, float width, float height)
    {
        SObject box = PlaceTool::Placed(5, name, m_nextId++, x, y);
        box.size[0] = width;
        box.size[1] = height;
        return box;
    }
    // A closed outline in map pixels.
    SObject Area(const char* name, float left, float top, float right, float bottom)
    {
        // Position, size and pivot are all zero, so the points below can be given directly as map
        // coordinates without an offset.
        SObject outline = PlaceTool::Placed(2, name, m_nextId++, 0, 0);
        outline.size[0] = 0;
        outline.size[1] = 0;
        outline.pivot[0] = 0;
        outline.pivot[1] = 0;
        outline.shape.closed = true;
        for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {right, bottom}, {left, bottom}}) {
            PlaceTool::SSplinePoint point;
            // Both handles coincide with the point, which leaves the edges straight.
            point.position[0] = point.in[0] = point.out[0] = x;
            point.position[1] = point.in[1] = point.out[1] = y;
            outline.shape.points.push_back(point);
        }
        return outline;
    }
    // The members are built as arguments, before this body runs, so they hold lower saved ids than
    // their group: the trigger's HIT_TEST gets 27000 and the trigger itself 27001.
    SObject Group(const char* name, float x, float y, float width, float height, std::vector<SObject> members)
    {
        SObject group = PlaceTool::Placed(4, name, m_nextId++, x, y);
        group.flags = 0;
        group.size[0] = width;
        group.size[1] = height;
        // Members learn their parent here because the group's id does not exist until Placed has
        // been called. The positions stay as given, in map coordinates like the group's own.
        for (SObject& member : members) {
            member.parentId = group.savedId;
        }
        group.members = std::move(members);
        return group;
    }

    // One method serves both String properties: true writes "target_id", false writes "trigger".
    // Each call appends a value, so calling it twice for the same property would store two.
    void Text(SObject& object, bool target, const char* text) const
    {
        PlaceTool::SValue value;
        value.definitionId = target ? m_target : m_trigger;
        value.name = target ? "target_id" : "trigger";
        value.typeName = "String";
        value.type = 0;
        value.text = text;
        object.values.values.push_back(value);
    }
    void Class(SObject& object, const char* className) const
    {
        PlaceTool::SValue value;
        value.definitionId = m_class;
        value.name = "class";
        value.typeName = "String";
        value.type = 0;
        value.text = className;
        object.values.values.push_back(value);
    }
    void Flag(SObject& object, const char* name, bool on) const
    {
        PlaceTool::SValue value;
        // A name other than "bVisible" and "bHoverAble" gets the definition of "bActive", so pass
        // one of these three names; a new flag needs its own member and its own branch here.
        value.definitionId = std::string(name) == "bVisible" ? m_visible : std::string(name) == "bHoverAble" ? m_hoverAble : m_active;
        value.name = name;
        value.typeName = "bool";
        value.type = 3;
        value.boolByte = on ? 1 : 0;
        object.values.values.push_back(value);
    }

private:
    int32_t m_class;
    int32_t m_visible;
    int32_t m_hoverAble;
    int32_t m_active;
    int32_t m_target;
    int32_t m_trigger;
    // Shared by all methods that create objects, so the order of calls decides the saved ids.
    // Moving or inserting a call renumbers what follows it.
    uint32_t m_nextId = kFirstObjectId;
};

} // namespace

// Where the trash can stands, the trigger's area west of the pond it is to be carried into, and the
// pier on the pond's north shore; all outside the new game's first view.
void AddMapObjectKinds(PlaceTool::SLayout& levelMap)
{
    // The ids given here come from the same function and base that Sprite uses, which is what lets
    // the placed objects find their pictures.
    for (PlaceTool::SSpriteFile& file : levelMap.spriteFiles) {
        if (file.name == kObjectSprites) {
            for (const std::string& name : GetMapKindSpriteNames()) {
                file.sprites.push_back({SpriteId(name.c_str(), kFirstSpriteId), name});
            }
        }
    }
    // One writer for the whole map: a second would start again at 27000 and repeat saved ids.
    CKindWriter w(levelMap);
    std::vector<SObject> objects;

    // The trigger comes before the object it watches.
    SObject trigger = w.Group("AREA_TRASH_CAN_TRIGGER", 1900, 1540, 160, 120, {w.Box("HIT_TEST", 1900, 1540, 160, 120)});
    w.Class(trigger, "KXObjects::CKXAreaTrigger");
    // The target is named by its object name, so this text must stay equal to the name of the
    // group built next.
    w.Text(trigger, true, "TRASH_CAN");
    w.Text(trigger, false, "ON_TRASHCAN_IN_AREA");
    w.Flag(trigger, "bActive", true);
    objects.push_back(std::move(trigger));

    // The trigger's box spans x 1820 to 1980 and the can's HIT_TEST 1626 to 1674, so the can
    // starts outside the area. PLACE covers y 1508 to 1528, the lowest 20 of the can's 56 pixels.
    SObject can = w.Group("TRASH_CAN", 1650, 1500, 48, 56,
                          {w.Sprite("VIEW", "trash_can", 1650, 1500), w.Box("PLACE", 1650, 1518, 40, 20),
                           w.Box("HIT_TEST", 1650, 1500, 48, 56)});
    w.Class(can, "KXObjects::CKXTrashCan");
    w.Flag(can, "bHoverAble", true);
    objects.push_back(std::move(can));

    // The fishing spot's manager before its rods: it finds them at its first update.
    SObject pier = w.Group("FISHING_RODS", 2200, 1372, 200, 56,
                           {w.Sprite("VIEW", "pier", 2200, 1372), w.Box("HIT_TEST", 2200, 1372, 200, 56)});
    w.Class(pier, "KXObjects::CFishingRodsManager");
    objects.push_back(std::move(pier));
    const char* rods[] = {"FISHING_ROD_1", "FISHING_ROD_2", "FISHING_ROD_3"};
    // The rods stand 60 apart at x 2140, 2200 and 2260, within the pier's box from 2100 to 2300.
    // They are single sprites, not groups, and carry their class themselves.
    for (int index = 0; index < 3; ++index) {
        SObject rod = w.Sprite(rods[index], "fishing_rod", 2140.0f + 60.0f * static_cast<float>(index), 1380);
        w.Class(rod, "KXObjects::CFishingRod");
        objects.push_back(std::move(rod));
    }

    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name == "Objects") {
            for (SObject& object : objects) {
                // The objects are moved out one by one, in the order they were built, so the list
                // is spent after this.
                layer.objects.push_back(std::move(object));
            }
        }
    }
    PlaceTool::SLayer meadows;
    // The new layer takes the highest id in use plus one; with layers 3 and 7 it gets 8, and in a
    // map without layers it gets 1.
    uint32_t layerId = 0;
    for (const PlaceTool::SLayer& layer : levelMap.layers) {
        layerId = std::max(layerId, layer.savedId);
    }
    meadows.savedId = layerId + 1;
    meadows.name = "Mushrooms";
    meadows.objects = {w.Area("meadow_west", 800, 1650, 1000, 1750), w.Area("meadow_east", 2400, 1000, 2600, 1100)};
    // Appended after the loops over the layers have ended, since growing the vector would
    // invalidate their references.
    levelMap.layers.push_back(std::move(meadows));
}

void AddFishingAnimations(PlaceTool::SLayout& helper)
{
    // Registers a sprite file entry holding just the two sprites the helper shows, with ids 24 and
    // 25 from the helper's base.
    helper.spriteFiles.push_back({kObjectSprites,
                                  {{SpriteId("fishing_float", kFirstHelperSpriteId), "fishing_float"},
                                   {SpriteId("fishing_catch", kFirstHelperSpriteId), "fishing_catch"}}});
    for (PlaceTool::SLayer& layer : helper.layers) {
        // A layer that passes the test below is one of the two, so this flag alone is enough to
        // choose the picture.
        const bool floating = layer.name == "FishingFloat";
        if (!floating && layer.name != "FishingCatch") {
            continue;
        }
        // Drawn at the rod's point: the picture hangs just off the rod's tip over the water.
        for (SObject& object : layer.objects) {
            object.position[0] = 0.0f;
            object.position[1] = 24.0f;
            // The position is set for every object of the layer, but the picture and its size go
            // to sprite objects (kind 1) alone.
            if (object.kind == 1) {
                const char* sprite = floating ? "fishing_float" : "fishing_catch";
                object.spriteId = SpriteId(sprite, kFirstHelperSpriteId);
                object.size[0] = static_cast<float>(Look(sprite).width);
                object.size[1] = static_cast<float>(Look(sprite).height);
            }
        }
    }
}

// Keeps the table's order, so the name at index i belongs to the library id base plus i.
std::vector<std::string> GetMapKindSpriteNames()
{
    std::vector<std::string> names;
    for (const SKindSprite& sprite : kSprites) {
        names.emplace_back(sprite.name);
    }
    return names;
}

// Each canvas repeats its row's size from kSprites; change both together, or the picture and the
// size of the placed object drift apart.
std::vector<CCanvas> MakeMapKindFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    if (sprite == "trash_can") {
        CCanvas can(48, 56);
        can.FillRoundRect(6, 10, 42, 54, 4.0f, {110, 120, 128, 255});
        // Four ribs, 3 wide and 7 apart: they start at x 12, 19, 26 and 33 and end by 36, inside
        // the body's 6 to 42.
        for (int rib = 0; rib < 4; ++rib) {
            can.FillRect(12 + rib * 7, 14, 15 + rib * 7, 50, {90, 98, 104, 255});
        }
        can.FillRoundRect(2, 4, 46, 12, 3.0f, {140, 150, 158, 255});
        can.FillRect(20, 0, 28, 5, {80, 86, 92, 255});
        frames.push_back(std::move(can));
    } else if (sprite == "pier") {
        CCanvas pier(200, 56);
        pier.FillRect(0, 8, 200, 40, {150, 108, 62, 255});
        for (int plank = 0; plank < 10; ++plank) {
            pier.FillRect(plank * 20, 8, plank * 20 + 2, 40, {110, 76, 40, 255});
        }
        // The posts start at x 8, 54, 100, 146 and 192; the last ends at 200, exactly the canvas
        // edge. They begin at y 38, two pixels inside the deck, so that no gap shows.
        for (int post = 0; post < 5; ++post) {
            pier.FillRect(8 + post * 46, 38, 16 + post * 46, 56, {96, 64, 34, 255});
        }
        frames.push_back(std::move(pier));
    } else if (sprite == "fishing_rod") {
        CCanvas rod(28, 64);
        rod.DrawLine(4.0f, 62.0f, 24.0f, 2.0f, 3.0f, {120, 80, 40, 255});
        // The thin line starts at (24, 2), where the rod's stroke ends, so it hangs from the tip.
        rod.DrawLine(24.0f, 2.0f, 26.0f, 40.0f, 1.0f, {230, 230, 230, 255});
        frames.push_back(std::move(rod));
    } else if (sprite == "mushroom") {
        // One mushroom, then two.
        for (int count = 1; count <= 2; ++count) {
            CCanvas mushroom(40, 36);
            for (int index = 0; index < count; ++index) {
                // A single cap stands in the middle at x 20. A pair stands at 12 and 28, with caps
                // spanning 2 to 22 and 18 to 38, so they overlap slightly and stay inside the 40
                // pixel canvas.
                const float x = count == 1 ? 20.0f : 12.0f + 16.0f * static_cast<float>(index);
                mushroom.FillRect(static_cast<int>(x) - 3, 16, static_cast<int>(x) + 3, 34, {235, 225, 200, 255});
                mushroom.FillEllipse(x, 14.0f, 10.0f, 8.0f, {190, 60, 40, 255});
                mushroom.FillEllipse(x - 3.0f, 11.0f, 2.0f, 2.0f, {250, 250, 240, 255});
            }
            frames.push_back(std::move(mushroom));
        }
    } else if (sprite == "fishing_float") {
        CCanvas bobber(24, 24);
        bobber.FillEllipse(12.0f, 14.0f, 7.0f, 7.0f, {230, 40, 40, 255});
        bobber.FillRect(4, 13, 20, 15, {250, 250, 250, 255});
        frames.push_back(std::move(bobber));
    } else if (sprite == "fishing_catch") {
        CCanvas fish(64, 48);
        fish.FillEllipse(28.0f, 24.0f, 20.0f, 10.0f, {120, 160, 200, 255});
        // The tail's point at x 46 lies within the body, which reaches x 48, so the two shapes
        // join.
        fish.FillPolygon({{46.0f, 24.0f}, {62.0f, 12.0f}, {62.0f, 36.0f}}, {100, 140, 180, 255});
        fish.FillEllipse(16.0f, 21.0f, 2.0f, 2.0f, {20, 20, 20, 255});
        frames.push_back(std::move(fish));
    }
    return frames;
}

} // namespace DemoData
