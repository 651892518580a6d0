/*
 * Adds the palace's repair, explosion and upgrades, the church, the pier and two bridges to the
 * level map, and makes their pictures and sounds. AddPalaceObjects is the entry for the map: it
 * registers the sprites, has one CPalaceWriter build the objects, checks their names, then puts
 * them into the "Objects" layer and the window pieces' places into a layer of their own. The table
 * kSprites ties it together, since sprite ids, object sizes and canvas sizes come from it. The
 * shop and sound functions stand apart and meet the rest through names alone.
 */
#include "tools/demo_data/DemoPalace.h"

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

// AddPalaceObjects adds the sprites to the map's sprite file of exactly this name.
constexpr const char* kObjectSprites = "spr/objects.spr";
// Saved ids of these objects and sprite ids in the map's library, apart from the others'.
constexpr uint32_t kFirstObjectId = 35600;
// A sprite's id is this plus its row in kSprites, so the fifteen rows take 230 to 244.
constexpr uint32_t kFirstSpriteId = 230;
constexpr int kRuinOverlays = 5;

// Ids for the two property definitions the writer asks for in its constructor; the second counts
// on to 3502.
enum EDefinition : int32_t {
    DEF_PALACE_CLASS = 3501,
    DEF_PALACE_HOVER_ABLE,
};

struct SPalaceSprite {
    const char* name;
    int width;
    int height;
};

// A row's size is used for the canvas, for the placed object and for a stage's mouse area, so
// changing it here changes all three together. A row's position sets its sprite id, so a row put
// in the middle renumbers those after it, while one added at the end does not. The first row is
// also what Look falls back on.
constexpr SPalaceSprite kSprites[] = {
    {"palace_ruin", 70, 56},     {"palace_flowers", 120, 24}, {"palace_color", 150, 20}, {"palace_decor", 40, 60},
    {"church", 120, 150},        {"church_site", 120, 150},   {"pier_done", 160, 60},    {"pier_half", 160, 60},
    {"pier_posts", 160, 60},     {"pier_plan", 160, 60},      {"bridge_done", 180, 90},  {"bridge_site", 180, 90},
    {"chest_bridge", 120, 70},   {"site_pile", 64, 40},       {"map_piece", 40, 40},
};

// An unknown name gives the first row instead of an error. A caller that must tell the difference
// compares the name afterwards, as MakePalaceFrames does.
const SPalaceSprite& Look(const std::string& name)
{
    for (const SPalaceSprite& sprite : kSprites) {
        if (name == sprite.name) {
            return sprite;
        }
    }
    return kSprites[0];
}

// "church" is row 4 and gets 234. An unknown name gives 0, unlike Look, which answers with a real
// row.
uint32_t SpriteId(const std::string& name)
{
    for (uint32_t index = 0; index < std::size(kSprites); ++index) {
        if (name == kSprites[index].name) {
            return kFirstSpriteId + index;
        }
    }
    return 0;
}

// Both handles lie on the point itself, so the sides between such points run straight.
PlaceTool::SSplinePoint Corner(float x, float y)
{
    PlaceTool::SSplinePoint point;
    point.position[0] = point.in[0] = point.out[0] = x;
    point.position[1] = point.in[1] = point.out[1] = y;
    return point;
}

// Makes map objects and hands out their saved ids in one rising sequence. A second writer for the
// same map would begin at kFirstObjectId again and repeat ids, so one writer has to make
// everything. After construction it keeps the two definition ids and the counter, not the layout.
// Members are built before the group that takes them, so a group's id is higher than those of its
// members.
class CPalaceWriter {
public:
    // The type numbers given here, 0 for the string and 3 for the bool, must match those Group
    // writes into the values.
    explicit CPalaceWriter(PlaceTool::SLayout& layout)
        : m_class(Definition(layout, "class", 0, DEF_PALACE_CLASS)),
          m_hoverAble(Definition(layout, "bHoverAble", 3, DEF_PALACE_HOVER_ABLE))
    {
    }

    // The size comes from the sprite's table row, so an object is shown at the size its picture is
    // drawn in.
    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        const SPalaceSprite& look = Look(sprite);
        SObject object = PlaceTool::Placed(1, name, m_nextId++, x, y);
        object.spriteId = SpriteId(sprite);
        object.size[0] = static_cast<float>(look.width);
        object.size[1] = static_cast<float>(look.height);
        return object;
    }
    // A closed outline of the rectangle centred on (x, y).
    SObject Box(const char* name, float x, float y, float width, float height)
    {
        // The outline itself sits at the origin with no size or pivot, because its points already
        // hold map coordinates. A 160 by 60 box at (2420, 1420) runs from (2340, 1390) to (2500,
        // 1450).
        SObject outline = PlaceTool::Placed(2, name, m_nextId++, 0, 0);
        outline.size[0] = 0;
        outline.size[1] = 0;
        outline.pivot[0] = 0;
        outline.pivot[1] = 0;
        outline.shape.closed = true;
        const float l = x - width / 2.0f;
        const float t = y - height / 2.0f;
        // The corners go round the rectangle in order from the top left. As the shape is closed,
        // the first one is not repeated at the end.
        for (const auto& [px, py] : {std::pair{l, t}, {l + width, t}, {l + width, t + height}, {l, t + height}}) {
            outline.shape.points.push_back(Corner(px, py));
        }
        return outline;
    }
    // A marker of a fixed 16 by 16, used for the places of the buy button and the progress bar.
    SObject Point(const char* name, float x, float y)
    {
        SObject point = PlaceTool::Placed(5, name, m_nextId++, x, y);
        point.size[0] = 16;
        point.size[1] = 16;
        return point;
    }
    // A group centred on (x, y); its members, and theirs, get their parents.
    SObject Group(const char* name, const char* className, float x, float y, float width, float height,
                  std::vector<SObject> members)
    {
        SObject group = PlaceTool::Placed(4, name, m_nextId++, x, y);
        group.flags = 0;
        group.size[0] = width;
        group.size[1] = height;
        // Needs the group's saved id, so it comes after Placed.
        Adopt(group, std::move(members));
        // Stages and the repair's "BUILD_STATES" pass null and get neither value: the class and
        // the hover flag are written together or not at all.
        if (className != nullptr) {
            PlaceTool::SValue value;
            value.definitionId = m_class;
            value.name = "class";
            value.typeName = "String";
            value.type = 0;
            value.text = className;
            group.values.values.push_back(value);
            PlaceTool::SValue hover;
            hover.definitionId = m_hoverAble;
            hover.name = "bHoverAble";
            hover.typeName = "bool";
            hover.type = 3;
            hover.boolByte = 1;
            group.values.values.push_back(hover);
        }
        return group;
    }
    // A construction stage: its view with the areas that take the mouse and where villagers stand,
    // blocking its plot when it says so.
    SObject Stage(const char* name, const char* sprite, float x, float y, bool blocks)
    {
        // The picture's size decides everything in the stage. For the church, 150 high at y 760,
        // the picture ends at 835 and "LOCATION" spans 841 to 865, six below it.
        const SPalaceSprite& look = Look(sprite);
        const auto w = static_cast<float>(look.width);
        const auto h = static_cast<float>(look.height);
        std::vector<SObject> members = {Sprite("VIEW", sprite, x, y), Box("HIT_TEST", x, y, w, h),
                                        Box("LOCATION", x, y + h / 2.0f + 18.0f, 60.0f, 24.0f)};
        // The blocking area covers the lower half of the picture, drawn in a little: for the
        // church it is 100 wide and runs from 763 to 832, leaving the upper half free.
        if (blocks) {
            members.push_back(Box("BLOCK", x, y + h / 4.0f, w - 20.0f, h / 2.0f - 6.0f));
        }
        return Group(name, nullptr, x, y, w, h, std::move(members));
    }
    // A building of stages, "BUILD" the finished one, with a buy button and a progress bar above it.
    SObject Building(const char* name, const char* className, float x, float y, std::vector<SObject> stages)
    {
        // The building is as large as its widest and its tallest stage. For the church that puts
        // "MENU_BUY" at 760 - 75 - 20 = 665 and "MENU_BAR" at 760 + 75 + 6 = 841. The 40 added to
        // the height make the group reach from 665 to 855, so both points lie within it.
        float width = 0.0f;
        float height = 0.0f;
        for (const SObject& stage : stages) {
            width = std::max(width, stage.size[0]);
            height = std::max(height, stage.size[1]);
        }
        stages.push_back(Point("MENU_BUY", x, y - height / 2.0f - 20.0f));
        stages.push_back(Point("MENU_BAR", x, y + height / 2.0f + 6.0f));
        return Group(name, className, x, y, width, height + 40.0f, std::move(stages));
    }
    SObject Pile(const char* name, float x, float y)
    {
        // The 64 by 40 repeats the table's size of "site_pile"; a change there has to be made here
        // as well.
        return Group(name, "KXObjects::CKXBuildMaterials", x, y, 64.0f, 40.0f,
                     {Sprite("VIEW", "site_pile", x, y), Box("HIT_TEST", x, y, 64.0f, 40.0f),
                      Box("LOCATION", x, y + 34.0f, 50.0f, 20.0f)});
    }
    // Sets the parent of the direct members only; deeper ones got theirs when their own group was
    // made. New members go behind those already there, so it also serves for a group that came
    // with the map. The group must have its saved id by now.
    static void Adopt(SObject& group, std::vector<SObject> members)
    {
        for (SObject& member : members) {
            member.parentId = group.savedId;
        }
        for (SObject& member : members) {
            group.members.push_back(std::move(member));
        }
    }

private:
    int32_t m_class;
    int32_t m_hoverAble;
    // Sprite, Box, Point and Group each take one number per call.
    uint32_t m_nextId = kFirstObjectId;
};

// The palace's middle: the walk-and-talk's palace stands there with its door.
constexpr float kPalaceX = 1850.0f;
constexpr float kPalaceY = 1360.0f;

// Everything is in map coordinates, members included. The objects returned are top-level ones, and
// AddPalaceObjects accepts them only if their names are known level objects.
std::vector<SObject> PalaceSites(CPalaceWriter& w)
{
    std::vector<SObject> objects;
    // The repair: its ruins over the palace, the last one only ever hidden behind the others, one
    // of them marked hidden so that the explosion's smoke alone shows at its place while it plays.
    std::vector<SObject> ruins;
    // Five overlays in steps of 30 from 60 left to 60 right of the middle, the odd ones 12 lower:
    // RUIN_3 lies at (1880, 1352).
    for (int index = 0; index < kRuinOverlays; ++index) {
        const std::string name = "RUIN_" + std::to_string(index);
        SObject ruin = w.Sprite(name.c_str(), "palace_ruin", kPalaceX - 60.0f + 30.0f * static_cast<float>(index),
                                kPalaceY - 20.0f + 12.0f * static_cast<float>(index % 2));
        if (index == 1) {
            // Sets the lowest bit and keeps whatever other flags the object has.
            ruin.flags |= 1u;
        }
        ruins.push_back(std::move(ruin));
    }
    // The ruins form a group inside the repair, which is put together by hand here because it has
    // no stages for Building to measure.
    SObject states = w.Group("BUILD_STATES", nullptr, kPalaceX, kPalaceY, 180.0f, 80.0f, std::move(ruins));
    objects.push_back(w.Group("PALACE_REPAIR", "KXObjects::CKXPalaceRepair", kPalaceX, kPalaceY, 180.0f, 140.0f,
                              {w.Box("HIT_TEST", kPalaceX, kPalaceY, 170.0f, 120.0f),
                               w.Box("LOCATION", kPalaceX, kPalaceY + 80.0f, 60.0f, 24.0f),
                               w.Point("MENU_BUY", kPalaceX, kPalaceY - 90.0f),
                               w.Point("MENU_BAR", kPalaceX, kPalaceY + 72.0f), std::move(states)}));
    // A pile carries its building's name with "_MATER" added. It is an object of its own beside
    // the building, not a member of it, so its name has to pass the level object check too.
    objects.push_back(w.Pile("PALACE_REPAIR_MATER", kPalaceX + 120.0f, kPalaceY + 60.0f));
    // The explosion's object: it draws the map's layer of its name and nothing of its own.
    objects.push_back(w.Group("PALACE_EXPLOSION", "KXObjects::CKXPalaceExplosion", kPalaceX, kPalaceY, 40.0f, 40.0f,
                              {w.Box("LOCATION", kPalaceX, kPalaceY, 20.0f, 20.0f)}));

    // The church on the meadow west of the village, built in two stages.
    objects.push_back(w.Building("CHURCH", "KXObjects::CKXChurch", 700.0f, 760.0f,
                                 {w.Stage("BUILD", "church", 700.0f, 760.0f, true),
                                  w.Stage("BUILD_0", "church_site", 700.0f, 760.0f, false)}));
    objects.push_back(w.Pile("CHURCH_MATER", 800.0f, 840.0f));
    // The pier on the pond's east shore: its plan before construction, posts, half and done.
    objects.push_back(w.Building("PIER", "KXObjects::CKXPier", 2420.0f, 1420.0f,
                                 {w.Stage("BUILD", "pier_done", 2420.0f, 1420.0f, false),
                                  w.Stage("BUILD_0", "pier_half", 2420.0f, 1420.0f, false),
                                  w.Stage("BUILD_1", "pier_posts", 2420.0f, 1420.0f, false),
                                  w.Stage("BUILD_2", "pier_plan", 2420.0f, 1420.0f, false)}));
    objects.push_back(w.Pile("PIER_MATER", 2530.0f, 1360.0f));
    // The bridge over the gap in the east river, which villagers cross in every state.
    objects.push_back(w.Building("BRIDGE", "KXObjects::CKXBridge", 2900.0f, 1000.0f,
                                 {w.Stage("BUILD", "bridge_done", 2900.0f, 1000.0f, true),
                                  w.Stage("BUILD_0", "bridge_site", 2900.0f, 1000.0f, true)}));
    objects.push_back(w.Pile("BRIDGE_MATER", 2760.0f, 1060.0f));
    // The chest bridge over the north river, standing as soon as it is bought.
    objects.push_back(w.Building("CHEST_BRIDGE", "KXObjects::CKXChestBridge", 2900.0f, 700.0f,
                                 {w.Stage("BUILD", "chest_bridge", 2900.0f, 700.0f, false)}));
    objects.push_back(w.Pile("CHEST_BRIDGE_MATER", 2760.0f, 760.0f));
    return objects;
}

// The palace's three upgrades: flowers before it, a new colour and a decoration.
std::vector<SObject> PalaceUpgrades(CPalaceWriter& w)
{
    // Plain stages without a class that do not block; AddPalaceObjects makes them members of the
    // map's palace. Their places follow from the palace's middle, the flowers at (1850, 1426) for
    // one.
    return {w.Stage("UPG_BUILD", "palace_flowers", kPalaceX, kPalaceY + 66.0f, false),
            w.Stage("UPG0_BUILD", "palace_color", kPalaceX, kPalaceY - 56.0f, false),
            w.Stage("UPG1_BUILD", "palace_decor", kPalaceX + 70.0f, kPalaceY - 30.0f, false)};
}

// Where the pieces of the window lie after the explosion: around the palace and along the road.
std::vector<SObject> VitrazhPlaces(CPalaceWriter& w)
{
    // Bare outlines without a picture. The first reaches from (1720, 1470) to (1980, 1550), below
    // the palace's middle.
    return {w.Box("vitrazh_palace", kPalaceX, kPalaceY + 150.0f, 260.0f, 80.0f),
            w.Box("vitrazh_square", 1500.0f, 1300.0f, 160.0f, 80.0f),
            w.Box("vitrazh_road", 1650.0f, 1000.0f, 120.0f, 60.0f)};
}

} // namespace

// Expects a map that already has a "PALACE" in its "Objects" layer. The sprites are added before
// the first check and the new objects before the second, so after a throw the map is partly
// changed and should not be used further.
void AddPalaceObjects(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SSpriteFile& file : levelMap.spriteFiles) {
        if (file.name == kObjectSprites) {
            // The pieces draw their own sprite; the layout's objects show the others.
            for (const std::string& name : GetPalaceSpriteNames()) {
                if (name != "map_piece") {
                    // The id comes from the same function the writer uses, which is how a placed
                    // object finds its picture.
                    file.sprites.push_back({SpriteId(name), name});
                }
            }
        }
    }
    CPalaceWriter w(levelMap);
    std::vector<SObject> objects = PalaceSites(w);
    for (const SObject& object : objects) {
        // The id found is not used; the lookup proves that the name is known. Only the top-level
        // names are checked, not members such as "VIEW". This happens before the objects are moved
        // into the layer, while their names are still there to read.
        int32_t id = 0;
        if (!GetLevelObjectIdNameMap().FindValue(object.name.c_str(), id)) {
            throw CGenerationError("place/LevelMap.place", "the palace's '" + object.name + "' is no level object");
        }
    }
    bool palaceFound = false;
    uint32_t nextLayerId = 1;
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        // Stands before the test of the name because the new layer's id must lie above those of
        // all layers, not just of "Objects". With layers 3 and 7 it ends as 8.
        nextLayerId = std::max(nextLayerId, layer.savedId + 1);
        if (layer.name != "Objects") {
            continue;
        }
        for (SObject& object : layer.objects) {
            if (object.name == "PALACE") {
                // The walk-and-talk's palace keeps its door; it becomes the palace building.
                SObject named = w.Group("PALACE", "KXObjects::CKXPalace", 0, 0, 0, 0, {});
                // The group "named" is a throwaway, made for its class and hover values, which are
                // added behind the palace's own; the id it took stays unused.
                object.values.values.insert(object.values.values.end(), named.values.values.begin(),
                                            named.values.values.end());
                // Appends to the members, so the door the palace came with is kept, and the
                // upgrades get the saved id of the map's palace as their parent.
                CPalaceWriter::Adopt(object, PalaceUpgrades(w));
                palaceFound = true;
            }
        }
        // Runs after the search loop has ended, as adding to the layer inside it could move the
        // very objects it walks over.
        for (SObject& object : objects) {
            layer.objects.push_back(std::move(object));
        }
    }
    if (!palaceFound) {
        throw CGenerationError("place/LevelMap.place", "the map has no PALACE for its upgrades");
    }
    // Added once the loop over the layers is done, for the same reason: growing that list within
    // the loop would invalidate it.
    PlaceTool::SLayer places;
    places.savedId = nextLayerId;
    places.name = "VitrazhPlaces";
    places.objects = VitrazhPlaces(w);
    levelMap.layers.push_back(std::move(places));
}

// Names the whole table, "map_piece" included, although AddPalaceObjects does not register that
// one in the map.
std::vector<std::string> GetPalaceSpriteNames()
{
    std::vector<std::string> names;
    for (const SPalaceSprite& sprite : kSprites) {
        names.emplace_back(sprite.name);
    }
    return names;
}

std::vector<CCanvas> MakePalaceFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    const SPalaceSprite& look = Look(sprite);
    // Look answers an unknown name with the first row, so without this test such a name would get
    // a frame of that size instead of none.
    if (look.name != sprite) {
        return frames;
    }
    const int w = look.width;
    const int h = look.height;
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    // One canvas in the table's size; the branches below draw on it and it becomes the sprite's
    // single frame.
    CCanvas canvas(w, h);
    const SColor stone{184, 176, 160, 255};
    const SColor dark{96, 84, 70, 255};
    const SColor wood{150, 104, 58, 255};
    const SColor woodDark{100, 66, 34, 255};
    if (sprite == "palace_ruin") {
        // A heap of broken stones with a beam sticking out.
        canvas.FillPolygon({{4.0f, fh - 4.0f}, {fw * 0.3f, fh * 0.35f}, {fw * 0.6f, fh * 0.5f}, {fw - 4.0f, fh - 4.0f}},
                           stone);
        canvas.FillEllipse(fw * 0.3f, fh * 0.75f, 10.0f, 7.0f, dark);
        canvas.FillEllipse(fw * 0.7f, fh * 0.8f, 9.0f, 6.0f, dark);
        canvas.DrawLine(fw * 0.2f, fh * 0.2f, fw * 0.75f, fh * 0.7f, 4.0f, woodDark);
    } else if (sprite == "palace_flowers") {
        canvas.FillRect(0, h / 2, w, h, {90, 140, 60, 255});
        // A width of 120 gives ten flowers, their red rising from 200 to 245. The value has to fit
        // a byte, which holds for up to twelve flowers, or a width below 156.
        for (int flower = 0; flower < w / 12; ++flower) {
            canvas.FillEllipse(6.0f + 12.0f * static_cast<float>(flower), fh / 2.0f, 4.0f, 4.0f,
                               {static_cast<uint8_t>(200 + 5 * flower), 90, 160, 255});
        }
    } else if (sprite == "palace_color") {
        canvas.FillRect(0, 0, w, h, {210, 170, 90, 255});
        canvas.FrameRect(0, 0, w, h, 2, {140, 100, 40, 255});
    } else if (sprite == "palace_decor") {
        canvas.FillRect(w / 2 - 2, 10, w / 2 + 2, h, woodDark);
        canvas.FillPolygon({{fw / 2.0f, 4.0f}, {fw - 4.0f, 14.0f}, {fw / 2.0f, 24.0f}}, {200, 50, 50, 255});
    } else if (sprite == "church" || sprite == "church_site") {
        canvas.FillRect(14, h / 3, w - 14, h - 4, sprite == "church" ? SColor{236, 228, 210, 255} : SColor{0, 0, 0, 0});
        // The site and the finished church share this frame, from (14, 50) to (106, 146), so the
        // walls keep their place when one picture replaces the other.
        canvas.FrameRect(14, h / 3, w - 14, h - 4, 3, dark);
        if (sprite == "church") {
            canvas.FillPolygon({{8.0f, fh / 3.0f + 4.0f}, {fw / 2.0f, 8.0f}, {fw - 8.0f, fh / 3.0f + 4.0f}},
                               {90, 90, 120, 255});
            canvas.FillRect(w / 2 - 3, 0, w / 2 + 3, 20, {220, 190, 60, 255});
            canvas.FillRect(w / 2 - 12, h - 44, w / 2 + 12, h - 4, woodDark);
        } else {
            canvas.FillRect(6, h - 20, w - 6, h - 4, stone);
        }
    } else if (sprite.rfind("pier_", 0) == 0) {
        // The plan is pegs on the shore; posts, then half the planks, then all of them.
        const int planks = sprite == "pier_done" ? 8 : sprite == "pier_half" ? 4 : 0;
        const bool posts = sprite != "pier_plan";
        // Four posts in steps of 46 end at 154 of the 160 pixels. They begin at 30, while the
        // plan's pegs show just the bottom 10 pixels.
        for (int post = 0; post < 4; ++post) {
            const int x = 8 + post * 46;
            canvas.FillRect(x, posts ? 30 : h - 10, x + 8, h, woodDark);
        }
        // Planks 18 wide in steps of 20 leave gaps of 2: eight fill the 160 pixels and four reach
        // the middle.
        for (int plank = 0; plank < planks; ++plank) {
            canvas.FillRect(plank * 20, 8, plank * 20 + 18, 36, wood);
        }
    } else if (sprite == "bridge_done" || sprite == "bridge_site") {
        for (const int rail : {6, h - 12}) {
            canvas.FillRect(0, rail, w, rail + 6, woodDark);
        }
        // With a width of 180 the finished bridge gets 12 planks and the site 4. The site's step
        // of 42 is three times 14, so its planks lie where every third one of the finished bridge
        // does.
        const int planks = sprite == "bridge_done" ? w / 14 : w / 42;
        for (int plank = 0; plank < planks; ++plank) {
            const int x = sprite == "bridge_done" ? plank * 14 : plank * 42;
            canvas.FillRect(x, 12, x + 12, h - 12, wood);
        }
    } else if (sprite == "chest_bridge") {
        canvas.FillRoundRect(0, 10, w, h - 10, 8.0f, wood);
        canvas.FrameRect(0, 10, w, h - 10, 3, woodDark);
        canvas.FillRect(w / 2 - 8, h / 2 - 6, w / 2 + 8, h / 2 + 6, {220, 190, 60, 255});
    } else if (sprite == "site_pile") {
        // Within this loop "stone" is the counter and hides the colour of that name, so the
        // colours are written out. The stones lie at 12, 25, 38 and 51, the odd ones six higher.
        for (int stone = 0; stone < 4; ++stone) {
            canvas.FillEllipse(12.0f + 13.0f * static_cast<float>(stone), fh - 12.0f - 6.0f * static_cast<float>(stone % 2),
                               10.0f, 8.0f, stone % 2 == 0 ? SColor{170, 160, 150, 255} : SColor{150, 104, 58, 255});
        }
    } else if (sprite == "map_piece") {
        // A shard of coloured glass in a lead frame.
        canvas.FillPolygon({{fw / 2.0f, 2.0f}, {fw - 3.0f, fh * 0.45f}, {fw * 0.6f, fh - 3.0f}, {3.0f, fh * 0.6f}},
                           {60, 40, 30, 255});
        // The smaller glass is painted over the dark shape, which leaves a rim of it as the frame;
        // in the other order the glass would be covered.
        canvas.FillPolygon({{fw / 2.0f, 7.0f}, {fw - 9.0f, fh * 0.45f}, {fw * 0.58f, fh - 9.0f}, {9.0f, fh * 0.58f}},
                           {80, 150, 230, 255});
        canvas.FillEllipse(fw * 0.45f, fh * 0.45f, 6.0f, 5.0f, {230, 80, 90, 255});
    }
    frames.push_back(std::move(canvas));
    return frames;
}

// The names must match those PalaceSites gives its objects. They are literals, so the pointer
// stays valid for the caller.
const char* GetPalaceShopPlace(int32_t shopItem)
{
    switch (shopItem) {
    case EShopItems::SHOP_PALACE_REPAIR: return "PALACE_REPAIR";
    case EShopItems::SHOP_CHURCH: return "CHURCH";
    case EShopItems::SHOP_PIER: return "PIER";
    case EShopItems::SHOP_BRIDGE: return "BRIDGE";
    case EShopItems::SHOP_CHEST_BRIDGE: return "CHEST_BRIDGE";
    default: return nullptr;
    }
}

// Goes by the item's name, where GetPalaceShopPlace goes by its number, so a new item needs an
// entry in both. The second of each pair has to be a name from kSprites. The repair shows the
// ruin, the other items their finished picture.
const char* GetPalaceShopMotif(const std::string& shopItem)
{
    static const std::pair<const char*, const char*> motifs[] = {
        {"SHOP_PALACE_REPAIR", "palace_ruin"}, {"SHOP_CHURCH", "church"},          {"SHOP_PIER", "pier_done"},
        {"SHOP_BRIDGE", "bridge_done"},        {"SHOP_CHEST_BRIDGE", "chest_bridge"},
    };
    for (const auto& [item, sprite] : motifs) {
        if (shopItem == item) {
            return sprite;
        }
    }
    return nullptr;
}

// The file names are repeated in MakePalaceSound, which makes the data for them; a spelling that
// differs there yields no sound.
std::vector<SSoundEntry> GetPalaceSoundEntries()
{
    return {{"game", ESoundKind::Effect, "CASTLE_EXPLOSION", "sounds/castle_explosion.wav"},
            {"game", ESoundKind::Effect, "AMB_CHURCH", "sounds/church_bells.wav"},
            {"game", ESoundKind::Effect, "JING_HIDDEN_OBJECT_FINDED", "sounds/piece_found.wav"}};
}

// Picks the sound by its full file name and returns no bytes for any other.
std::vector<uint8_t> MakePalaceSound(const std::string& file)
{
    if (file == "sounds/castle_explosion.wav") {
        // A bang that rumbles away.
        CSynth synth(22050, 2.0);
        synth.AddNote({EWave::Noise, 0.0, 1.9, 900.0, 80.0, 0.9, 0.005, 0.6, 0.4, 1.2});
        synth.AddNote({EWave::Sine, 0.0, 1.5, 70.0, 35.0, 0.6, 0.01, 0.4, 0.5, 0.9});
        // Comes after both notes so that it acts on their mix.
        synth.Normalise(0.85f);
        return EncodeWavPcm16(synth);
    }
    if (file == "sounds/church_bells.wav") {
        CSynth synth(22050, 2.4);
        // Three strokes 0.8 seconds apart, each five semitones below the one before: about 440,
        // 330 and 247 Hz. Start and end pitch are the same, so a stroke does not slide as the
        // notes of the explosion do.
        for (int bell = 0; bell < 3; ++bell) {
            synth.AddNote({EWave::Sine, 0.8 * bell, 1.4, SemitonesToHz(440.0, -5 * bell), SemitonesToHz(440.0, -5 * bell),
                           0.5, 0.005, 0.2, 0.4, 1.0});
        }
        synth.Normalise(0.5f);
        return EncodeWavPcm16(synth);
    }
    if (file == "sounds/piece_found.wav") {
        CSynth synth(22050, 0.7);
        // The offsets are semitones of a major chord with the octave on top, so it climbs from 660
        // to 1320 Hz.
        synth.AddArpeggio(EWave::Triangle, 0.0, 0.12, 660.0, {0, 4, 7, 12}, 0.5);
        synth.Normalise(0.6f);
        return EncodeWavPcm16(synth);
    }
    return {};
}

} // namespace DemoData
