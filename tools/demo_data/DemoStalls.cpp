/*
 * Puts the service places (cloakroom, snack bar, two machines, well and the material piles) on the
 * level map and draws their pictures. AddStallObjects registers the sprites, builds each place as
 * a group with CStallWriter, checks the names against the level's object ids and then moves the
 * groups into the layer "Objects". The table kSprites ties it together: its sizes shape the map
 * objects and the canvases, and its order gives the sprite ids. The remaining functions let the
 * shop reuse the pictures and check that the places' texts are there.
 */
#include "tools/demo_data/DemoStalls.h"

#include <algorithm>
#include <utility>

#include "game/world/level/LevelObjectID.h"
#include "game/world/shop/KXShop.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/LayoutDefinitions.h"

namespace DemoData {

namespace {

using PlaceTool::SObject;

// AddStallObjects looks for the sprite file by exactly this name in the map's library.
constexpr const char* kObjectSprites = "spr/objects.spr";
// Saved ids of these objects and sprite ids in the map's library, apart from the others'.
constexpr uint32_t kFirstObjectId = 33100;
// A sprite's id is this number plus its index in kSprites, so the eight sprites take 230 to 237.
constexpr uint32_t kFirstSpriteId = 230;

// Definitions of their own for the properties the map does not define yet.
enum EDefinition : int32_t {
    // The names after this one count up, to 3404 for the traffic position. New ones belong at the
    // end, so that the others keep their numbers.
    DEF_STALL_CLASS = 3401,
    DEF_STALL_HOVER_ABLE,
    DEF_STALL_SORT_POINT,
    DEF_STALL_TRAFFIC_POS,
};

// Width and height in pixels, used both for the canvas and for the object's size on the map.
struct SStallSprite {
    const char* name;
    int width;
    int height;
};

// The position in this table is part of a sprite's id, so moving or inserting an entry renumbers
// those after it. The first entry is also what Look returns for an unknown name.
constexpr SStallSprite kSprites[] = {
    {"cloakroom", 100, 80},     {"snack_bar", 120, 90},   {"stall_site", 120, 90}, {"stall_frame", 120, 90},
    {"coffee_machine", 40, 60}, {"game_machine", 50, 70}, {"well", 80, 60},       {"stall_pile", 64, 40},
};

// Never fails: an unknown name yields the first entry, the cloakroom. A caller that has to tell
// unknown names apart must compare the returned name with its own, as MakeStallFrames does.
const SStallSprite& Look(const std::string& name)
{
    for (const SStallSprite& sprite : kSprites) {
        if (name == sprite.name) {
            return sprite;
        }
    }
    return kSprites[0];
}

// "well" has index 6 and so gets 236. An unknown name gives 0, which lies outside the range used
// here.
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
    // Both handles lie on the point itself, so the outline has sharp corners and straight sides.
    point.position[0] = point.in[0] = point.out[0] = x;
    point.position[1] = point.in[1] = point.out[1] = y;
    return point;
}

// Makes the map objects and numbers them. Every object, nested ones included, takes the next id
// from one counter, so ids are unique only among the objects of one writer; a second writer would
// start at the same number again. It keeps the definitions' ids but not the layout, and the
// finished groups go back to the caller.
class CStallWriter {
public:
    // The numbers 0, 3 and 4 are the property types, and must agree with those that Text, Flag and
    // ControlPoint write into their values.
    explicit CStallWriter(PlaceTool::SLayout& layout)
        : m_class(Definition(layout, "class", 0, DEF_STALL_CLASS)),
          m_hoverAble(Definition(layout, "bHoverAble", 3, DEF_STALL_HOVER_ABLE)),
          m_sortPoint(Definition(layout, "sort_point", 4, DEF_STALL_SORT_POINT)),
          m_trafficPos(Definition(layout, "traffic_pos", 4, DEF_STALL_TRAFFIC_POS))
    {
    }

    // The object takes its size from the table, so it matches the picture that MakeStallFrames
    // draws.
    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        const SStallSprite& look = Look(sprite);
        SObject object = PlaceTool::Placed(1, name, m_nextId++, x, y);
        object.spriteId = SpriteId(sprite);
        object.size[0] = static_cast<float>(look.width);
        object.size[1] = static_cast<float>(look.height);
        return object;
    }
    SObject Box(const char* name, float left, float top, float right, float bottom)
    {
        // The corners are given in map coordinates, so the object itself sits at the origin with
        // no size and no pivot that could shift them.
        SObject outline = PlaceTool::Placed(2, name, m_nextId++, 0, 0);
        outline.size[0] = 0;
        outline.size[1] = 0;
        outline.pivot[0] = 0;
        outline.pivot[1] = 0;
        outline.shape.closed = true;
        // The first corner names std::pair to give the list its element type; the others follow
        // from it. The corners go round the box in order, as the closed outline needs.
        for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {right, bottom}, {left, bottom}}) {
            outline.shape.points.push_back(Corner(x, y));
        }
        return outline;
    }
    SObject Point(const char* name, float x, float y, float size = 16.0f)
    {
        SObject point = PlaceTool::Placed(5, name, m_nextId++, x, y);
        point.size[0] = size;
        point.size[1] = size;
        return point;
    }

    // The group of a place: its view over (x, y), the ground before it, the area that takes the
    // mouse, and any further members. Nothing blocks the walk grid: the places stand on open ground
    // the villagers cross.
    SObject Place(const char* name, const char* className, const char* sprite, float x, float y,
                  std::vector<SObject> more = {})
    {
        // Half the sprite's size, since (x, y) is the middle of the place. The cloakroom, 100 by
        // 80 at (1600, 1310), takes the mouse from (1550, 1270) to (1650, 1350), and its ground
        // reaches from (1576, 1354) to (1624, 1380).
        const SStallSprite& look = Look(sprite);
        const float w = static_cast<float>(look.width) / 2.0f;
        const float h = static_cast<float>(look.height) / 2.0f;
        std::vector<SObject> members = {
            Sprite("VIEW", sprite, x, y),
            Box("LOCATION", x - 24.0f, y + h + 4.0f, x + 24.0f, y + h + 30.0f),
            Box("HIT_TEST", x - w, y - h, x + w, y + h),
        };
        for (SObject& member : more) {
            members.push_back(std::move(member));
        }
        return Group(name, className, x, y, 2.0f * w, 2.0f * h, std::move(members));
    }

    // A construction stage: the view with the place's areas.
    SObject Stage(const char* name, const char* sprite, float x, float y, std::vector<SObject> more = {})
    {
        const SStallSprite& look = Look(sprite);
        const float w = static_cast<float>(look.width) / 2.0f;
        const float h = static_cast<float>(look.height) / 2.0f;
        // The stage takes its id before its members are made, unlike in Group, where the members
        // come first.
        SObject stage = PlaceTool::Placed(4, name, m_nextId++, x, y);
        stage.flags = 0;
        stage.size[0] = 2.0f * w;
        stage.size[1] = 2.0f * h;
        stage.members = {Sprite("VIEW", sprite, x, y),
                         Box("LOCATION", x - 24.0f, y + h + 4.0f, x + 24.0f, y + h + 30.0f),
                         Box("HIT_TEST", x - w, y - h, x + w, y + h)};
        for (SObject& member : more) {
            stage.members.push_back(std::move(member));
        }
        // Links the members to the stage. The stage's own parent is set later, when Group takes it
        // in.
        for (SObject& member : stage.members) {
            member.parentId = stage.savedId;
        }
        return stage;
    }

    // A building bought on its site: the stages from the site ("BUILD_2") to the whole ("BUILD"),
    // the buy button over it and the progress bar under it; the finished building shows the
    // further members of its own.
    SObject Building(const char* name, const char* className, const char* sprite, float x, float y,
                     std::vector<SObject> more = {}, std::vector<SObject> finished = {})
    {
        // The button and the bar are placed by the finished building's height, not by that of the
        // construction pictures. For the cloakroom the button comes to 1310 - 40 - 20 = 1250 and
        // the bar to 1310 + 40 + 10 = 1360.
        const float h = static_cast<float>(Look(sprite).height) / 2.0f;
        // The finished members go into this stage alone; what the caller passes in "more" belongs
        // to the group itself and comes before the stages.
        more.push_back(Stage("BUILD", sprite, x, y, std::move(finished)));
        // The construction stages have the size of their own pictures, 120 by 90, so the
        // cloakroom's areas are larger while it is being built than when it is done.
        more.push_back(Stage("BUILD_0", "stall_frame", x, y));
        more.push_back(Stage("BUILD_1", "stall_frame", x, y));
        more.push_back(Stage("BUILD_2", "stall_site", x, y));
        more.push_back(Point("MENU_BUY", x, y - h - 20.0f));
        more.push_back(Point("MENU_BAR", x, y + h + 10.0f));
        return Place(name, className, sprite, x, y, std::move(more));
    }

    // Ties a place together. The members already exist and have ids when the group gets its own,
    // so their parent can only be set here, and before they are moved into the group. The links go
    // two levels deep: the members and, for the stages, their members.
    SObject Group(const char* name, const char* className, float x, float y, float width, float height,
                  std::vector<SObject> members)
    {
        SObject group = PlaceTool::Placed(4, name, m_nextId++, x, y);
        group.flags = 0;
        group.size[0] = width;
        group.size[1] = height;
        for (SObject& member : members) {
            member.parentId = group.savedId;
            for (SObject& inner : member.members) {
                inner.parentId = member.savedId;
            }
        }
        group.members = std::move(members);
        // A null class name leaves the property out instead of writing an empty one.
        if (className != nullptr) {
            group.values.values.push_back(Text(m_class, "class", className));
        }
        group.values.values.push_back(Flag(m_hoverAble, "bHoverAble", true));
        // Sorted by the foot.
        group.values.values.push_back(ControlPoint(m_sortPoint, "sort_point", 0.5f, 0.9f));
        return group;
    }

    // The stall's money signs rise from its counter.
    void AddTrafficPoint(SObject& group, float x, float y) const
    {
        // Adds to a finished group, so call it before the group is moved into the list of objects.
        group.values.values.push_back(ControlPoint(m_trafficPos, "traffic_pos", x, y));
    }

private:
    static PlaceTool::SValue Text(int32_t definition, const char* name, const char* text)
    {
        // Text, Flag and ControlPoint each fill only the member that belongs to their type. The
        // type's number and its name describe the same thing and have to change together.
        PlaceTool::SValue value;
        value.definitionId = definition;
        value.name = name;
        value.typeName = "String";
        value.type = 0;
        value.text = text;
        return value;
    }
    static PlaceTool::SValue Flag(int32_t definition, const char* name, bool on)
    {
        PlaceTool::SValue value;
        value.definitionId = definition;
        value.name = name;
        value.typeName = "bool";
        value.type = 3;
        value.boolByte = on ? 1 : 0;
        return value;
    }
    static PlaceTool::SValue ControlPoint(int32_t definition, const char* name, float x, float y)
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

    int32_t m_class;
    int32_t m_hoverAble;
    int32_t m_sortPoint;
    int32_t m_trafficPos;
    // The places take 68 ids, from 33100 to 33167. A new place or member shifts the ids of all
    // objects made after it, so it disturbs the fewest when added last.
    uint32_t m_nextId = kFirstObjectId;
};

} // namespace

// Meant to run once on a map: a second run would add the same sprites and objects again under the
// same ids. It throws if a place's name is not a level object or if the map has no layer
// "Objects".
void AddStallObjects(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SSpriteFile& file : levelMap.spriteFiles) {
        if (file.name == kObjectSprites) {
            for (const std::string& name : GetStallSpriteNames()) {
                file.sprites.push_back({SpriteId(name), name});
            }
        }
    }
    // The definitions are looked up in the map here, before any object is built, because the
    // properties refer to them by id.
    CStallWriter w(levelMap);
    std::vector<SObject> objects;

    // The cloakroom where customers and villagers change clothes, with the door they go in by.
    objects.push_back(w.Building("CLOAKROOM", "KXObjects::CKXCloakroom", "cloakroom", 1600.0f, 1310.0f,
                                 {w.Point("DOOR", 1600.0f, 1340.0f, 20.0f)}, {w.Point("DOOR", 1600.0f, 1340.0f, 20.0f)}));
    objects.push_back(w.Place("CLOAKROOM_MATER", "KXObjects::CKXBuildMaterials", "stall_pile", 1690.0f, 1340.0f));

    // The snack bar east of the market; its signs rise from the middle of its counter.
    SObject stall = w.Building("FAST_FOOD", "KXObjects::CKXFastFood", "snack_bar", 1900.0f, 1060.0f);
    // Three tenths of the snack bar's 90 pixels is 27, just where its awning ends and the counter
    // begins.
    w.AddTrafficPoint(stall, 0.5f, 0.3f);
    objects.push_back(std::move(stall));
    objects.push_back(w.Place("FAST_FOOD_MATER", "KXObjects::CKXBuildMaterials", "stall_pile", 1830.0f, 1150.0f));

    // The two machines in the first view, each with its buy button above it.
    objects.push_back(w.Place("COFFE_MACHINE", "KXObjects::CKXCoffeMachine", "coffee_machine", 1420.0f, 1150.0f,
                              {w.Point("MENU_BUY", 1420.0f, 1100.0f)}));
    objects.push_back(w.Place("GAME_MACHINE", "KXObjects::CKXGameMachine", "game_machine", 1520.0f, 980.0f,
                              {w.Point("MENU_BUY", 1520.0f, 925.0f)}));

    // The well by the square, where thirsty villagers drink.
    objects.push_back(w.Place("WELL", "KXObjects::CKXWaterDrinkPlace", "well", 1300.0f, 1100.0f));

    // All names are checked before the first object is moved, so a wrong name cannot leave the
    // layer with only some of the places. Only the success of the lookup counts; the id itself is
    // not used.
    for (const SObject& object : objects) {
        int32_t id = 0;
        if (!GetLevelObjectIdNameMap().FindValue(object.name.c_str(), id)) {
            throw CGenerationError("place/LevelMap.place", "the place '" + object.name + "' is no level object");
        }
    }
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name == "Objects") {
            for (SObject& object : objects) {
                // The objects are moved out of the list, which is why the function returns after
                // the first matching layer: a second one would receive empty objects.
                layer.objects.push_back(std::move(object));
            }
            return;
        }
    }
    throw CGenerationError("place/LevelMap.place", "the level map has no layer \"Objects\" for the service places");
}

// Lists the names in table order; AddStallObjects pairs each with its id through SpriteId.
std::vector<std::string> GetStallSpriteNames()
{
    std::vector<std::string> names;
    for (const SStallSprite& sprite : kSprites) {
        names.emplace_back(sprite.name);
    }
    return names;
}

// Draws the one frame of a sprite, or returns an empty list for a name not in the table. Many
// coordinates are fixed numbers that fit the present sizes, so a new size in kSprites also needs
// changes here.
std::vector<CCanvas> MakeStallFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    const SStallSprite& look = Look(sprite);
    // Compares the text, not the pointers, because one side is a std::string. Without this test an
    // unknown name would be drawn on a canvas of the cloakroom's size.
    if (look.name != sprite) {
        return frames;
    }
    const int w = look.width;
    const int h = look.height;
    CCanvas canvas(w, h);
    if (sprite == "cloakroom") {
        canvas.FillRect(6, 24, w - 6, h - 2, {160, 120, 190, 255});
        // The roof is drawn after the wall and covers its top edge, which starts at 24, four
        // pixels above the eaves.
        canvas.FillPolygon({{0.0f, 28.0f}, {w / 2.0f, 2.0f}, {static_cast<float>(w), 28.0f}}, {90, 60, 120, 255});
        canvas.FillRect(w / 2 - 10, h - 34, w / 2 + 10, h - 2, {70, 44, 90, 255});
        // A coat hanger over the door.
        canvas.DrawLine(w / 2.0f - 14.0f, 40.0f, w / 2.0f, 32.0f, 2.0f, {250, 240, 220, 255});
        canvas.DrawLine(w / 2.0f, 32.0f, w / 2.0f + 14.0f, 40.0f, 2.0f, {250, 240, 220, 255});
    } else if (sprite == "snack_bar") {
        // Six stripes of 20 pixels make up exactly the width of 120.
        for (int stripe = 0; stripe < 6; ++stripe) {
            const SColor colour = stripe % 2 == 0 ? SColor{240, 180, 40, 255} : SColor{250, 245, 230, 255};
            canvas.FillRect(stripe * 20, 0, stripe * 20 + 20, 28, colour);
        }
        canvas.FillRect(8, 28, w - 8, h - 2, {200, 110, 60, 255});
        canvas.FillRect(8, 40, w - 8, 50, {120, 60, 30, 255});
        canvas.FillEllipse(30.0f, 64.0f, 10.0f, 8.0f, {230, 200, 90, 255});
        // The border comes last so that it lies over the counter's band.
        canvas.FrameRect(8, 28, w - 8, h - 2, 3, {100, 50, 24, 255});
    } else if (sprite == "stall_site" || sprite == "stall_frame") {
        // The bare site and the frame share this foundation; only the frame gets posts and a beam
        // on top of it.
        canvas.FillRect(6, h - 22, w - 6, h - 6, {150, 140, 120, 255});
        canvas.FrameRect(6, h - 22, w - 6, h - 6, 2, {100, 90, 70, 255});
        if (sprite == "stall_frame") {
            // At a width of 120 the posts start at 12, 57 and 102. Each is 6 wide, which leaves 12
            // pixels free on either side. They end where the foundation begins.
            for (const int post : {12, w / 2 - 3, w - 18}) {
                canvas.FillRect(post, 20, post + 6, h - 22, {140, 90, 46, 255});
            }
            // Drawn after the posts, whose tops at 20 it covers.
            canvas.FillRect(8, 18, w - 8, 26, {140, 90, 46, 255});
        }
    } else if (sprite == "coffee_machine") {
        canvas.FillRoundRect(2, 2, w - 2, h - 2, 4.0f, {60, 40, 30, 255});
        canvas.FillRect(8, 10, w - 8, 24, {180, 220, 240, 255});
        canvas.FillRect(14, 34, w - 14, 48, {30, 20, 14, 255});
        canvas.FillEllipse(w / 2.0f, 44.0f, 5.0f, 4.0f, {245, 245, 240, 255});
    } else if (sprite == "game_machine") {
        canvas.FillRoundRect(2, 2, w - 2, h - 2, 4.0f, {40, 60, 150, 255});
        canvas.FillRect(8, 8, w - 8, 34, {20, 200, 120, 255});
        canvas.FillEllipse(16.0f, 48.0f, 5.0f, 5.0f, {230, 40, 40, 255});
        canvas.FillEllipse(32.0f, 48.0f, 5.0f, 5.0f, {240, 220, 40, 255});
    } else if (sprite == "well") {
        canvas.FillEllipse(40.0f, 40.0f, 36.0f, 18.0f, {120, 120, 130, 255});
        // The water is smaller than the stone ring and sits two pixels higher, so the rim shows 4
        // pixels wide at the back and 8 at the front, which gives it depth.
        canvas.FillEllipse(40.0f, 38.0f, 28.0f, 12.0f, {60, 130, 210, 255});
        canvas.FillRect(8, 4, 12, 40, {110, 70, 36, 255});
        canvas.FillRect(w - 12, 4, w - 8, 40, {110, 70, 36, 255});
        canvas.FillRect(6, 2, w - 6, 8, {150, 96, 52, 255});
    } else if (sprite == "stall_pile") {
        for (int board = 0; board < 3; ++board) {
            // Each board is 12 pixels narrower than the one below, lies 10 higher and is a little
            // redder. The tops are at 24, 14 and 4, and since a board is 14 high, each overlaps
            // the one below by 4. The cast is needed because braces do not allow an int to narrow
            // to a byte.
            canvas.FillRoundRect(4 + 6 * board, 24 - 10 * board, w - 4 - 6 * board, 38 - 10 * board, 4.0f,
                                 {static_cast<uint8_t>(150 + 20 * board), 110, 70, 255});
        }
    }
    frames.push_back(std::move(canvas));
    return frames;
}

// The names returned are those AddStallObjects gives its places. Items without a place here yield
// null, so the caller has to test the result; the texts are literals and need no freeing.
const char* GetStallShopPlace(int32_t shopItem)
{
    switch (shopItem) {
    case EShopItems::SHOP_COFFE_MACHINE:
        return "COFFE_MACHINE";
    case EShopItems::SHOP_CLOAKROOM:
        return "CLOAKROOM";
    case EShopItems::SHOP_FAST_FOOD:
        return "FAST_FOOD";
    case EShopItems::SHOP_GAME_MACHINE:
        return "GAME_MACHINE";
    default:
        return nullptr;
    }
}

// Finds the picture by the shop item's name, because the two differ: "SHOP_FAST_FOOD" shows
// "snack_bar". The frame comes back in its map size, and an empty list means the item is not one
// of these.
std::vector<CCanvas> MakeStallShopMotif(const std::string& shopSprite)
{
    static constexpr struct {
        const char* item;
        const char* sprite;
    } kMotifs[] = {{"SHOP_COFFE_MACHINE", "coffee_machine"},
                   {"SHOP_CLOAKROOM", "cloakroom"},
                   {"SHOP_FAST_FOOD", "snack_bar"},
                   {"SHOP_GAME_MACHINE", "game_machine"}};
    for (const auto& motif : kMotifs) {
        if (shopSprite == motif.item) {
            return MakeStallFrames(motif.sprite);
        }
    }
    return {};
}

// The list is built once and shared, so the reference stays valid for the whole run. A key added
// here becomes required by CheckStallTexts.
const std::vector<std::string>& GetStallTextKeys()
{
    static const std::vector<std::string> keys = {
        "SAY_I_DONT_NEED_THIS", "SAY_I_DRANK_COFFE",    "SAY_I_CANT_DRINK_COFFE", "ACT_BUILD_CLOACKROOM",
        "ACT_CLOAKROOM_DRESSUP", "ACT_DRINK_COFFE",     "ACT_PLAY_ON_GAME_MACHINE", "ACT_BUILD_FAST_FOOD",
        "ACT_EAT_FAST_FOOD",    "ACT_DRINK_WATER",
    };
    return keys;
}

// Throws at the first key that is absent or has an empty text, naming the key and the given file,
// so one run reports one missing text.
void CheckStallTexts(const CStringTable& strings, const std::string& fileName)
{
    for (const std::string& key : GetStallTextKeys()) {
        const auto found =
            std::find_if(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; });
        // The end has to be tested first, since only a found entry may be read.
        if (found == strings.end() || found->second.empty()) {
            throw CGenerationError(fileName, "the service places' text '" + key + "' is missing");
        }
    }
}

} // namespace DemoData
