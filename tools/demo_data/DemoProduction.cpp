/*
 * Adds the production buildings to the level map and supplies the pictures, shop places, tool tips
 * and sounds that go with them. One sprite table ties the parts together: a row's position gives
 * the sprite id written to the map, and its width and height give the object's size, its hit box
 * and the size of the drawn canvas. AddProductionObjects enters the sprites in the library, builds
 * nested objects through a single CProductionWriter, checks their names and then puts them in the
 * layer "Objects", where the science house must already exist. The remaining functions are lookups
 * by name or item that answer null or empty for what they do not know.
 */
#include "tools/demo_data/DemoProduction.h"

#include <algorithm>
#include <utility>

#include "game/world/level/LevelObjectID.h"
#include "game/world/shop/KXShop.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/LayoutDefinitions.h"
#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

using PlaceTool::SObject;

constexpr const char* kObjectSprites = "spr/objects.spr";
// Saved ids of these objects and sprite ids in the map's library, apart from the others'.
constexpr uint32_t kFirstObjectId = 36600;
constexpr uint32_t kFirstSpriteId = 320;
constexpr int kFlourFrames = 5;

// The values run on from 3601 to 3604, so a new entry belongs at the end; one put in between would
// renumber those after it.
enum EDefinition : int32_t {
    DEF_PRODUCTION_CLASS = 3601,
    DEF_PRODUCTION_HOVER_ABLE,
    DEF_PRODUCTION_SORT_POINT,
    DEF_SCIENCE_TRAFFIC_POS,
};

// The size is in pixels of the picture and is used unscaled as the object's size on the map.
struct SProductionSprite {
    const char* name;
    int width;
    int height;
};

// The order of the rows is part of the data: a sprite's id is kFirstSpriteId plus its index, so
// the fourteen rows take 320 to 333. Add new rows at the end to keep the ids of the others.
constexpr SProductionSprite kSprites[] = {
    {"mill", 110, 130},        {"mill_site", 110, 130},  {"mill_blades", 120, 120}, {"mill_platform", 130, 24},
    {"bakery", 80, 60},        {"bakery_up", 50, 40},    {"flour_heap", 60, 40},    {"weaver", 110, 90},
    {"firepan", 100, 80},      {"creamery", 110, 90},    {"workshop_site", 110, 90}, {"workshop_up", 44, 36},
    {"production_pile", 64, 40}, {"science_part", 50, 40},
};

// An unknown name falls back to the first row, so the reference is valid for any input. A caller
// that must tell the difference compares the returned name with its own, as MakeProductionFrames
// does.
const SProductionSprite& Look(const std::string& name)
{
    for (const SProductionSprite& sprite : kSprites) {
        if (name == sprite.name) {
            return sprite;
        }
    }
    return kSprites[0];
}

// Gives the id from the row's index, for example 324 for "bakery" at index 4, and 0 for a name
// outside the table. The library entries and the placed objects both get their ids here, which
// keeps them in step.
uint32_t SpriteId(const std::string& name)
{
    for (uint32_t index = 0; index < std::size(kSprites); ++index) {
        if (name == kSprites[index].name) {
            return kFirstSpriteId + index;
        }
    }
    return 0;
}

PlaceTool::SSplinePoint Corner(float x, float y)
{
    PlaceTool::SSplinePoint point;
    // Both handles lie on the point itself, so neither pulls away from the corner.
    point.position[0] = point.in[0] = point.out[0] = x;
    point.position[1] = point.in[1] = point.out[1] = y;
    return point;
}

// The type code decides which field carries the value: 0 goes with text here, 3 with boolByte in
// Flag and 4 with point in ControlPoint. The writer's constructor passes the same codes when it
// asks for the definitions.
PlaceTool::SValue Text(int32_t definition, const char* name, const char* text)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = name;
    value.typeName = "String";
    value.type = 0;
    value.text = text;
    return value;
}

PlaceTool::SValue Flag(int32_t definition, const char* name, bool on)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = name;
    value.typeName = "bool";
    value.type = 3;
    value.boolByte = on ? 1 : 0;
    return value;
}

PlaceTool::SValue ControlPoint(int32_t definition, const char* name, float x, float y)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = name;
    value.typeName = "Control Point";
    value.type = 4;
    value.point[0] = x;
    value.point[1] = y;
    return value;
}

// Builds the map's objects and numbers them from one running counter. Use one writer for a map and
// pass it by reference: a second one, or a copy, would hand out saved ids that are already taken.
class CProductionWriter {
public:
    // Values must refer to the ids that Definition returns, so these are kept and used later in
    // place of the EDefinition constants.
    explicit CProductionWriter(PlaceTool::SLayout& layout)
        : m_class(Definition(layout, "class", 0, DEF_PRODUCTION_CLASS)),
          m_hoverAble(Definition(layout, "bHoverAble", 3, DEF_PRODUCTION_HOVER_ABLE)),
          m_sortPoint(Definition(layout, "sort_point", 4, DEF_PRODUCTION_SORT_POINT)),
          m_trafficPos(Definition(layout, "ScienceTrafficPos", 4, DEF_SCIENCE_TRAFFIC_POS))
    {
    }

    // Places one picture. Its size comes from the table, and callers pass the same x and y around
    // which they lay the hit box, half the size to each side.
    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        const SProductionSprite& look = Look(sprite);
        SObject object = PlaceTool::Placed(1, name, m_nextId++, x, y);
        object.spriteId = SpriteId(sprite);
        object.size[0] = static_cast<float>(look.width);
        object.size[1] = static_cast<float>(look.height);
        return object;
    }
    SObject Box(const char* name, float left, float top, float right, float bottom)
    {
        // The object stays at 0, 0 with no size and no pivot, because the corners below already
        // carry map coordinates.
        SObject outline = PlaceTool::Placed(2, name, m_nextId++, 0, 0);
        outline.size[0] = 0;
        outline.size[1] = 0;
        outline.pivot[0] = 0;
        outline.pivot[1] = 0;
        // Closing the outline joins the last corner to the first, so four points are enough.
        outline.shape.closed = true;
        for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {right, bottom}, {left, bottom}}) {
            outline.shape.points.push_back(Corner(x, y));
        }
        return outline;
    }
    SObject Point(const char* name, float x, float y)
    {
        SObject point = PlaceTool::Placed(5, name, m_nextId++, x, y);
        point.size[0] = 16.0f;
        point.size[1] = 16.0f;
        return point;
    }
    // A state group: the view, the ground before it and the area that takes the mouse.
    SObject Stage(const char* name, const char* sprite, float x, float y, std::vector<SObject> more = {})
    {
        const SProductionSprite& look = Look(sprite);
        const float w = static_cast<float>(look.width) / 2.0f;
        const float h = static_cast<float>(look.height) / 2.0f;
        SObject stage = PlaceTool::Placed(4, name, m_nextId++, x, y);
        stage.flags = 0;
        stage.size[0] = 2.0f * w;
        stage.size[1] = 2.0f * h;
        stage.members = {Sprite("VIEW", sprite, x, y),
                         Box("LOCATION", x - 20.0f, y + h + 4.0f, x + 20.0f, y + h + 26.0f),
                         Box("HIT_TEST", x - w, y - h, x + w, y + h)};
        for (SObject& member : more) {
            stage.members.push_back(std::move(member));
        }
        // The parents are set once the extra members have joined, so those get the stage's id as
        // well.
        for (SObject& member : stage.members) {
            member.parentId = stage.savedId;
        }
        return stage;
    }
    // An upgrade part: its view with a buy button above it.
    SObject Upgrade(const char* name, const char* sprite, float x, float y)
    {
        const float h = static_cast<float>(Look(sprite).height) / 2.0f;
        return Stage(name, sprite, x, y, {Point("MENU_BUY", x, y - h - 18.0f)});
    }
    // A building bought on its site: the site ("BUILD_0") until it stands ("BUILD"), its buy button
    // and progress bar, and its upgrades.
    SObject Building(const char* name, const char* className, const char* sprite, const char* site, float x,
                     float y, std::vector<SObject> upgrades)
    {
        const SProductionSprite& look = Look(sprite);
        const float w = static_cast<float>(look.width) / 2.0f;
        const float h = static_cast<float>(look.height) / 2.0f;
        std::vector<SObject> members = {
            Box("LOCATION", x - 24.0f, y + h + 4.0f, x + 24.0f, y + h + 30.0f),
            Box("HIT_TEST", x - w, y - h, x + w, y + h),
            Stage("BUILD", sprite, x, y),
            Stage("BUILD_0", site, x, y),
            Point("MENU_BUY", x, y - h - 20.0f),
            Point("MENU_BAR", x, y + h + 10.0f),
        };
        // Upgrades become direct members of the building, beside "BUILD" and "BUILD_0", and not
        // members of either stage.
        for (SObject& upgrade : upgrades) {
            members.push_back(std::move(upgrade));
        }
        return Group(name, className, x, y, 2.0f * w, 2.0f * h, std::move(members));
    }
    // The hit box and group size are written out as numbers that match the 64 by 40 of
    // "production_pile" in the table; change both together.
    SObject Pile(const char* name, float x, float y)
    {
        return Group(name, "KXObjects::CKXBuildMaterials", x, y, 64.0f, 40.0f,
                     {Sprite("VIEW", "production_pile", x, y), Box("HIT_TEST", x - 32.0f, y - 20.0f, x + 32.0f, y + 20.0f),
                      Box("LOCATION", x - 20.0f, y + 24.0f, x + 20.0f, y + 44.0f)});
    }
    // The members are built before the call, so their ids are lower than the group's own. Their
    // parent can therefore be set only here, once the group has its id. A null class name leaves
    // the class value out; bHoverAble and sort_point are the same for each group.
    SObject Group(const char* name, const char* className, float x, float y, float width, float height,
                  std::vector<SObject> members)
    {
        SObject group = PlaceTool::Placed(4, name, m_nextId++, x, y);
        group.flags = 0;
        group.size[0] = width;
        group.size[1] = height;
        Adopt(group, std::move(members));
        if (className != nullptr) {
            group.values.values.push_back(Text(m_class, "class", className));
        }
        group.values.values.push_back(Flag(m_hoverAble, "bHoverAble", true));
        group.values.values.push_back(ControlPoint(m_sortPoint, "sort_point", 0.5f, 0.9f));
        return group;
    }
    // Appends to the members the group already has, so it can also extend an object that came with
    // the map. It sets parents two levels down, for the members and for their own members;
    // anything deeper must already have the right parent.
    static void Adopt(SObject& group, std::vector<SObject> members)
    {
        for (SObject& member : members) {
            member.parentId = group.savedId;
            // The inner members are handled before the move below, which takes them out of
            // "member".
            for (SObject& inner : member.members) {
                inner.parentId = member.savedId;
            }
            group.members.push_back(std::move(member));
        }
    }
    // This and TrafficPoint let code outside the class give values to objects it did not build,
    // without knowing the definition ids.
    PlaceTool::SValue ClassValue(const char* className) const { return Text(m_class, "class", className); }
    PlaceTool::SValue TrafficPoint(float x, float y) const { return ControlPoint(m_trafficPos, "ScienceTrafficPos", x, y); }

private:
    int32_t m_class;
    int32_t m_hoverAble;
    int32_t m_sortPoint;
    int32_t m_trafficPos;
    uint32_t m_nextId = kFirstObjectId;
};

// The mill's parts, pile and flour heap are placed as offsets from this point and move with it.
// The three workshops have coordinates of their own and do not.
constexpr float kMillX = 2330.0f;
constexpr float kMillY = 760.0f;

// Saved ids are handed out in the order of these calls, so a new object put in the middle shifts
// the ids of those after it.
std::vector<SObject> ProductionObjects(CProductionWriter& w)
{
    std::vector<SObject> objects;
    // The mill east of the vineyard, its bakery at its foot; the blades and the platform show once
    // it stands, the heap beside it shows the store's flour.
    objects.push_back(w.Building("MILL", "KXObjects::CKXMill", "mill", "mill_site", kMillX, kMillY,
                                 {w.Upgrade("UPG_BUILD", "bakery", kMillX - 90.0f, kMillY + 40.0f),
                                  w.Upgrade("UPG0_BUILD", "bakery_up", kMillX - 90.0f, kMillY - 10.0f)}));
    // At 50 pixels above the mill's centre the hub falls on y 710, which is 15 pixels below the
    // top of the mill's picture and so in front of its roof.
    SObject blades = w.Sprite("MILL_BLADES", "mill_blades", kMillX, kMillY - 50.0f);
    // The bit is added to the flags that Placed gave, unlike in Group and Stage, which clear
    // theirs to 0.
    blades.flags |= 1u;
    objects.push_back(std::move(blades));
    SObject platform = w.Sprite("MILL_PLATFORM", "mill_platform", kMillX, kMillY + 70.0f);
    platform.flags |= 1u;
    objects.push_back(std::move(platform));
    objects.push_back(w.Pile("MILL_MATER", kMillX + 110.0f, kMillY + 80.0f));
    // The box covers the 60 by 40 picture exactly, from 2400 to 2460 across and 760 to 800 down.
    // The heap has no LOCATION, and AddProductionObjects exempts its name from the level object
    // check.
    objects.push_back(w.Group("MILL_FLOUR_HEAP", "KXObjects::CKXMillFlourHeap", kMillX + 100.0f, kMillY + 20.0f, 60.0f,
                              40.0f,
                              {w.Sprite("VIEW", "flour_heap", kMillX + 100.0f, kMillY + 20.0f),
                               w.Box("HIT_TEST", kMillX + 70.0f, kMillY, kMillX + 130.0f, kMillY + 40.0f)}));

    // The weaver, the fire pan and the creamery north of the mill, for sale with their upgrades.
    const auto workshop = [&w](const char* name, const char* className, const char* sprite, float x, float y) {
        return w.Building(name, className, sprite, "workshop_site", x, y,
                          {w.Upgrade("UPG_BUILD", "workshop_up", x - 70.0f, y + 30.0f),
                           w.Upgrade("UPG0_BUILD", "workshop_up", x + 70.0f, y + 30.0f)});
    };
    objects.push_back(workshop("WEAVER", "KXObjects::CKXWeaver", "weaver", 2600.0f, 760.0f));
    objects.push_back(w.Pile("WEAVER_MATER", 2600.0f, 860.0f));
    objects.push_back(workshop("FIREPAN", "KXObjects::CKxFirepan", "firepan", 2330.0f, 540.0f));
    objects.push_back(w.Pile("FIREPAN_MATER", 2440.0f, 600.0f));
    objects.push_back(workshop("CREAMERY", "KXObjects::CKXCreamery", "creamery", 2600.0f, 540.0f));
    objects.push_back(w.Pile("CREAMERY_MATER", 2710.0f, 600.0f));
    return objects;
}

// The science house's parts: two shown from the start, two for the later upgrades and the old base,
// which hides once the new base is bought over it.
void GiveScienceHouseParts(CProductionWriter& w, SObject& house)
{
    // The parts are laid out from the house's own position in the map, so they follow it when the
    // layout moves the house.
    const float x = house.position[0];
    const float y = house.position[1];
    // The house was not made by Group, so it gets its class and traffic point here.
    house.values.values.push_back(w.ClassValue("KXObjects::CKXScienceHouse"));
    house.values.values.push_back(w.TrafficPoint(0.5f, 0.1f));
    // UPG3_BUILD is the one part made by Upgrade and so the one with a MENU_BUY point; the other
    // four are plain stages.
    CProductionWriter::Adopt(house, {w.Stage("UPG_BUILD", "science_part", x - 40.0f, y - 30.0f),
                                     w.Stage("UPG0_BUILD", "science_part", x + 40.0f, y - 30.0f),
                                     w.Stage("UPG1_BUILD", "science_part", x - 40.0f, y + 20.0f),
                                     w.Stage("UPG2_BUILD", "science_part", x + 40.0f, y + 20.0f),
                                     w.Upgrade("UPG3_BUILD", "science_part", x, y + 40.0f)});
}

} // namespace

// Call this once per layout, after the layer "Objects" with its SCIENCE_HOUSE has been filled. The
// sprites go in before the checks, so after an exception the layout is already partly changed and
// should not be written out.
void AddProductionObjects(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SSpriteFile& file : levelMap.spriteFiles) {
        if (file.name == kObjectSprites) {
            for (const std::string& name : GetProductionSpriteNames()) {
                // The ids come from the same SpriteId that the placed objects use, which is how an
                // object finds its picture in the library.
                file.sprites.push_back({SpriteId(name), name});
            }
        }
    }
    // The same writer serves the new objects and the parts given to existing ones further down, so
    // their ids run on without a clash.
    CProductionWriter w(levelMap);
    std::vector<SObject> objects = ProductionObjects(w);
    for (const SObject& object : objects) {
        int32_t id = 0;
        // Names are looked up for the outer objects, not for members such as "MENU_BUY". The id
        // found is not used; the lookup just proves that the game knows the name.
        if (object.name != "MILL_FLOUR_HEAP" && !GetLevelObjectIdNameMap().FindValue(object.name.c_str(), id)) {
            throw CGenerationError("place/LevelMap.place", "the production's '" + object.name + "' is no level object");
        }
    }
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name != "Objects") {
            continue;
        }
        bool houseFound = false;
        // The existing objects are changed before the new ones are appended, so this loop does not
        // run over the production's own objects.
        for (SObject& object : layer.objects) {
            if (object.name == "SCIENCE_HOUSE") {
                GiveScienceHouseParts(w, object);
                // The winery, unlike the science house, may be missing: no flag is kept for it and
                // no error follows.
                houseFound = true;
            } else if (object.name == "WINERY") {
                // The winery's two upgrades beside it, on sale once it stands.
                const float x = object.position[0];
                const float y = object.position[1];
                CProductionWriter::Adopt(object, {w.Upgrade("UPG_BUILD", "workshop_up", x - 90.0f, y + 30.0f),
                                                  w.Upgrade("UPG0_BUILD", "workshop_up", x + 90.0f, y + 30.0f)});
            }
        }
        // Thrown before any new object enters the layer.
        if (!houseFound) {
            throw CGenerationError("place/LevelMap.place", "the level map has no SCIENCE_HOUSE for its parts");
        }
        for (SObject& object : objects) {
            layer.objects.push_back(std::move(object));
        }
        // The first layer of that name takes everything. The objects have been moved out by now,
        // so a second one could not be filled from them.
        return;
    }
    throw CGenerationError("place/LevelMap.place", "the level map has no layer \"Objects\" for the production");
}

// Names come in table order. AddProductionObjects fills the library from this list, so a new row
// in kSprites reaches the map without further changes there.
std::vector<std::string> GetProductionSpriteNames()
{
    std::vector<std::string> names;
    for (const SProductionSprite& sprite : kSprites) {
        names.emplace_back(sprite.name);
    }
    return names;
}

std::vector<CCanvas> MakeProductionFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    const SProductionSprite& look = Look(sprite);
    // Look answers with the mill for an unknown name, so the names are compared: "barn" gets the
    // row "mill", differs from it and returns no frames.
    if (look.name != sprite) {
        return frames;
    }
    const int w = look.width;
    const int h = look.height;
    if (sprite == "flour_heap") {
        // Empty sacks, then a heap growing to the full one.
        for (int frame = 0; frame < kFlourFrames; ++frame) {
            CCanvas canvas(w, h, {0, 0, 0, 0});
            canvas.FillRect(2, h - 8, w - 2, h - 2, {150, 120, 80, 255});
            if (frame > 0) {
                // The radius grows from 11 at frame 1 to 26 at frame 4, a heap 52 pixels wide in a
                // picture of 60. The lower part of the ellipse runs past the bottom edge, which
                // leaves a mound.
                const float radius = 6.0f + 5.0f * static_cast<float>(frame);
                canvas.FillEllipse(w / 2.0f, static_cast<float>(h) - 8.0f, radius, radius * 0.7f, {245, 240, 225, 255});
            }
            frames.push_back(std::move(canvas));
        }
        return frames;
    }
    // The branches below draw a single frame at the table's size. Some coordinates are plain
    // numbers fitted to that size, such as the mill's walls from 20 to 90 in a width of 110, so a
    // resized row needs its drawing adjusted.
    CCanvas canvas(w, h, {0, 0, 0, 0});
    if (sprite == "mill") {
        canvas.FillPolygon({{20.0f, static_cast<float>(h)}, {35.0f, 20.0f}, {75.0f, 20.0f}, {90.0f, static_cast<float>(h)}},
                           {200, 180, 150, 255});
        canvas.FillPolygon({{30.0f, 24.0f}, {55.0f, 0.0f}, {80.0f, 24.0f}}, {140, 60, 40, 255});
        canvas.FillRect(48, h - 30, 62, h, {90, 60, 36, 255});
    } else if (sprite == "mill_site" || sprite == "workshop_site") {
        canvas.FillRect(8, h - 24, w - 8, h - 6, {150, 140, 120, 255});
        // Three posts, each 6 wide: in a picture 110 wide they start at 14, 52 and 90, which
        // leaves 14 pixels free on both sides.
        for (const int post : {14, w / 2 - 3, w - 20}) {
            canvas.FillRect(post, h / 3, post + 6, h - 24, {140, 90, 46, 255});
        }
    } else if (sprite == "mill_blades") {
        canvas.DrawLine(10.0f, 10.0f, w - 10.0f, h - 10.0f, 8.0f, {230, 220, 200, 255});
        canvas.DrawLine(w - 10.0f, 10.0f, 10.0f, h - 10.0f, 8.0f, {230, 220, 200, 255});
        // The hub is drawn last to cover the crossing of the two arms at the centre.
        canvas.FillEllipse(w / 2.0f, h / 2.0f, 8.0f, 8.0f, {90, 60, 36, 255});
    } else if (sprite == "mill_platform") {
        canvas.FillRect(0, 4, w, h - 4, {130, 90, 50, 255});
    } else if (sprite == "bakery" || sprite == "bakery_up") {
        // The wall fills the picture from a third of its height down and the chimney stands in the
        // third above, so both sizes share this code: the wall starts at y 20 for the bakery and
        // at 13 for the smaller upgrade.
        canvas.FillRect(4, h / 3, w - 4, h - 2, {220, 170, 110, 255});
        canvas.FillRect(w / 2 - 6, 0, w / 2 + 6, h / 3, {120, 80, 60, 255});
    } else if (sprite == "weaver" || sprite == "firepan" || sprite == "creamery") {
        // The three workshops share one shape and differ in the colour of the wall; the last case
        // is the creamery.
        const SColor wall = sprite == "weaver" ? SColor{170, 190, 220, 255}
                            : sprite == "firepan" ? SColor{230, 190, 80, 255}
                                                  : SColor{240, 240, 235, 255};
        canvas.FillRect(6, 28, w - 6, h - 2, wall);
        // The roof's base at y 30 overlaps the wall's top at 28, so no gap shows between them.
        canvas.FillPolygon({{0.0f, 30.0f}, {w / 2.0f, 2.0f}, {static_cast<float>(w), 30.0f}}, {120, 70, 50, 255});
        canvas.FillRect(w / 2 - 10, h - 30, w / 2 + 10, h - 2, {80, 50, 30, 255});
    } else if (sprite == "workshop_up" || sprite == "science_part") {
        canvas.FillRoundRect(2, 2, w - 2, h - 2, 4.0f, {120, 150, 110, 255});
        canvas.FrameRect(2, 2, w - 2, h - 2, 2, {70, 90, 60, 255});
    } else if (sprite == "production_pile") {
        for (int board = 0; board < 3; ++board) {
            // Each board is 6 pixels shorter at both ends and 10 higher than the one below: the
            // first spans 4 to 60 across and 24 to 38 down, the third 16 to 48 and 4 to 18. The
            // red value reaches 190 at most, so the cast keeps it.
            canvas.FillRoundRect(4 + 6 * board, 24 - 10 * board, w - 4 - 6 * board, 38 - 10 * board, 4.0f,
                                 {static_cast<uint8_t>(150 + 20 * board), 110, 70, 255});
        }
    }
    // A table row without a branch above would still arrive here and give one fully transparent
    // frame.
    frames.push_back(std::move(canvas));
    return frames;
}

// The place is named like the item without its "SHOP_", except for the science base, which becomes
// "SCIENCE_HOUSE_BASE". The result is a string literal, so the caller must not free it; null means
// that the item is none of these.
const char* GetProductionShopPlace(int32_t shopItem)
{
    switch (shopItem) {
    case EShopItems::SHOP_MILL_BAKERY: return "MILL_BAKERY";
    case EShopItems::SHOP_MILL_BAKERY_UP: return "MILL_BAKERY_UP";
    case EShopItems::SHOP_WEAVER: return "WEAVER";
    case EShopItems::SHOP_WEAVER_UP0: return "WEAVER_UP0";
    case EShopItems::SHOP_WEAVER_UP1: return "WEAVER_UP1";
    case EShopItems::SHOP_FIREPAN: return "FIREPAN";
    case EShopItems::SHOP_FIREPAN_UP0: return "FIREPAN_UP0";
    case EShopItems::SHOP_FIREPAN_UP1: return "FIREPAN_UP1";
    case EShopItems::SHOP_CREAMERY: return "CREAMERY";
    case EShopItems::SHOP_CREAMERY_UP0: return "CREAMERY_UP0";
    case EShopItems::SHOP_CREAMERY_UP1: return "CREAMERY_UP1";
    case EShopItems::SHOP_SCIENCE_BASE: return "SCIENCE_HOUSE_BASE";
    default: return nullptr;
    }
}

std::vector<CCanvas> MakeProductionShopMotif(const std::string& shopItem)
{
    // The same twelve items as in GetProductionShopPlace, here by name; a new item belongs in
    // both. The six upgrades of the workshops share one picture.
    static constexpr struct {
        const char* item;
        const char* sprite;
    } kMotifs[] = {{"SHOP_MILL_BAKERY", "bakery"},          {"SHOP_MILL_BAKERY_UP", "bakery_up"},
                   {"SHOP_WEAVER", "weaver"},               {"SHOP_WEAVER_UP0", "workshop_up"},
                   {"SHOP_WEAVER_UP1", "workshop_up"},      {"SHOP_FIREPAN", "firepan"},
                   {"SHOP_FIREPAN_UP0", "workshop_up"},     {"SHOP_FIREPAN_UP1", "workshop_up"},
                   {"SHOP_CREAMERY", "creamery"},           {"SHOP_CREAMERY_UP0", "workshop_up"},
                   {"SHOP_CREAMERY_UP1", "workshop_up"},    {"SHOP_SCIENCE_BASE", "science_part"}};
    for (const auto& motif : kMotifs) {
        if (shopItem == motif.item) {
            // The picture is drawn afresh at the map sprite's size, so a change in
            // MakeProductionFrames shows in the shop too.
            return MakeProductionFrames(motif.sprite);
        }
    }
    return {};
}

std::vector<SLayoutLayer> GetProductionToolTipLayers()
{
    // Each tip is a panel on the counters' backing with its caption; the balloon draws it alone.
    const auto tip = [](const char* layer, const char* caption) {
        // The layer and its panel share one name. The caption keeps a margin inside the panel of
        // 150 by 44: 6 pixels at the sides, as 6 + 138 + 6 is 150, and 4 above and below.
        return SLayoutLayer{layer,
                            true,
                            {{layer, "spr/game_panels.spr", "counter_back", 0, 0, 150, 44, {Text("class", "CMenuPanel")}},
                             Centred("caption", "CMenuStatic", 100, 6, 4, 138, 36, "small_font", caption)}};
    };
    return {tip("ToolTipMill", "Mill: wheat to flour"), tip("ToolTipWeaver", "Weaver: wool to threads"),
            tip("ToolTipWinery", "Winery: grapes to sugar"), tip("ToolTipFirepan", "Fire pan: sunflower oil")};
}

std::vector<SSoundEntry> GetProductionSoundEntries()
{
    // These paths are repeated in MakeProductionSound, which picks the sound by comparing them;
    // rename a file in both places.
    return {{"game", ESoundKind::Effect, "AMB_MILL", "sounds/amb_mill.wav"},
            {"game", ESoundKind::Effect, "AMB_WEAVER", "sounds/amb_weaver.wav"},
            {"game", ESoundKind::Effect, "AMB_FIREPAN", "sounds/amb_firepan.wav"}};
}

std::vector<uint8_t> MakeProductionSound(const std::string& file)
{
    // Low creaks for the mill, clacks for the loom, a hiss for the pan.
    double from = 0.0;
    double to = 0.0;
    // The mill's branch keeps this sine wave; the other two replace it.
    EWave wave = EWave::Sine;
    if (file == "sounds/amb_mill.wav") {
        from = 90.0;
        to = 70.0;
    } else if (file == "sounds/amb_weaver.wav") {
        wave = EWave::Triangle;
        from = 300.0;
        to = 280.0;
    } else if (file == "sounds/amb_firepan.wav") {
        wave = EWave::Noise;
        from = 2000.0;
        to = 1800.0;
    } else {
        // An unknown path leaves before anything is synthesised and gives no bytes.
        return {};
    }
    // Three beats start at 0, 0.5 and 1.0 seconds. The length is three whole steps of 0.5, so the
    // rhythm stays even when the sound is repeated.
    CSynth synth(22050, 1.5);
    for (int beat = 0; beat < 3; ++beat) {
        synth.AddNote({wave, 0.5 * beat, 0.35, from, to, 0.4, 0.01, 0.1, 0.5, 0.3});
    }
    // Scaled once after the three beats are in, so they keep equal strength; the level of 0.4 is
    // lower than the 0.6 of the pests' effects.
    synth.Normalise(0.4f);
    return EncodeWavPcm16(synth);
}

} // namespace DemoData
