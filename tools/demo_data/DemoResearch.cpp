/*
 * Places the objects of the village's research into the level map and supplies what they need:
 * sprite frames, shop answers and one sound. One sprite table feeds both halves, so the sizes in
 * the layout and the sizes of the drawn canvases agree. While the map is being filled, a single
 * writer builds nested objects and hands out their saved ids; the finished list is checked against
 * the level object names before it goes into the layer "Objects". The remaining functions are
 * stateless lookups by name or id, with an empty result or false for a key they don't know.
 */
#include "tools/demo_data/DemoResearch.h"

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

// Compared with the sprite file names of the layout; a file of another name is passed over and
// gets none of these sprites.
constexpr const char* kObjectSprites = "spr/objects.spr";
// Saved ids of these objects and sprite ids in the map's library, apart from the others'.
constexpr uint32_t kFirstObjectId = 39400;
// The ids follow the order of kSprites: eight entries take 460 to 467, so "figurine" at index 4 is
// 464. A longer table needs free ids after these.
constexpr uint32_t kFirstSpriteId = 460;

// Ids asked for when the value definitions are set up. The values themselves carry whatever id
// Definition returned, which the writer keeps in its members.
enum EDefinition : int32_t {
    DEF_RESEARCH_CLASS = 3901,
    DEF_RESEARCH_VISIBLE,
    DEF_RESEARCH_LAYER,
    DEF_RESEARCH_SUB_SCENE,
};

// Size in pixels, used for the object's box in the layout as well as for the canvas the picture is
// drawn on.
struct SResearchSprite {
    const char* name;
    int width;
    int height;
};

// The order counts: an entry's index gives its sprite id, and the first entry is what Look falls
// back on. Add new sprites at the end to keep the ids of the others.
constexpr SResearchSprite kSprites[] = {
    {"science_kubok", 36, 48}, {"chest_closed", 52, 36},  {"chest_open", 52, 46},    {"grass_figurine", 22, 30},
    {"figurine", 24, 32},      {"figurine_place", 30, 40}, {"fountain", 150, 96},    {"fountain_water", 120, 64},
};

// An unknown name yields the first entry, not an error, so a caller that must tell the two apart
// compares the name of the result, as MakeResearchFrames does.
const SResearchSprite& Look(const std::string& name)
{
    for (const SResearchSprite& sprite : kSprites) {
        if (name == sprite.name) {
            return sprite;
        }
    }
    return kSprites[0];
}

// Returns 0 for a name that is not in the table, unlike Look, which still gives a size for it.
uint32_t SpriteId(const std::string& name)
{
    for (uint32_t index = 0; index < std::size(kSprites); ++index) {
        if (name == kSprites[index].name) {
            return kFirstSpriteId + index;
        }
    }
    return 0;
}

// Builds the objects in memory without adding them to the layout. One writer has to make all
// objects of a map, because the id counter lives in it and a second writer would start again at
// the same first id.
class CResearchWriter {
public:
    // The type numbers here, 0 for the texts and 3 for the visibility, are the ones Text and Hide
    // write into their values; change them together.
    explicit CResearchWriter(PlaceTool::SLayout& layout)
        : m_class(Definition(layout, "class", 0, DEF_RESEARCH_CLASS)),
          m_visible(Definition(layout, "bVisible", 3, DEF_RESEARCH_VISIBLE)),
          m_layer(Definition(layout, "layer", 0, DEF_RESEARCH_LAYER)),
          m_subScene(Definition(layout, "sub_scene", 0, DEF_RESEARCH_SUB_SCENE))
    {
    }

    // Here x and y are the centre of the picture, so a caller that knows the ground point takes
    // off half the height first.
    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        const SResearchSprite& look = Look(sprite);
        SObject object = PlaceTool::Placed(1, name, m_nextId++, x, y);
        object.spriteId = SpriteId(sprite);
        object.size[0] = static_cast<float>(look.width);
        object.size[1] = static_cast<float>(look.height);
        return object;
    }
    SObject Box(const char* name, float x, float y, float width, float height)
    {
        SObject box = PlaceTool::Placed(5, name, m_nextId++, x, y);
        box.size[0] = width;
        box.size[1] = height;
        return box;
    }
    // Takes finished members and links them to the new group. Members are built before the group
    // and so have lower ids; a nested group has already linked its own members, which is why one
    // level is enough here.
    SObject Group(const char* name, float x, float y, float width, float height, std::vector<SObject> members)
    {
        SObject group = PlaceTool::Placed(4, name, m_nextId++, x, y);
        group.flags = 0;
        group.size[0] = width;
        group.size[1] = height;
        for (SObject& member : members) {
            member.parentId = group.savedId;
        }
        group.members = std::move(members);
        return group;
    }
    // The view and hit area of a sprite standing on (x, y), where villagers stand in front of it,
    // and with `panels` the buy button and the study bar above it.
    std::vector<SObject> Members(const char* sprite, float x, float y, bool panels)
    {
        const SResearchSprite& look = Look(sprite);
        const auto w = static_cast<float>(look.width);
        const auto h = static_cast<float>(look.height);
        std::vector<SObject> members = {Sprite("VIEW", sprite, x, y - h / 2.0f), Box("HIT_TEST", x, y - h / 2.0f, w, h),
                                        Box("LOCATION", x, y + 24.0f, 40.0f, 16.0f)};
        // The panels have no size and give just a position. For the trophy, 48 high and standing
        // at y 1010, the view is centred at 986, the bar lies at 950, the buy button at 932 and
        // the location at 1034.
        if (panels) {
            members.push_back(Box("MENU_BUY", x, y - h - 30.0f, 0.0f, 0.0f));
            members.push_back(Box("MENU_BAR", x, y - h - 12.0f, 0.0f, 0.0f));
        }
        return members;
    }
    // Takes the ground point, not the centre: the group is moved up by half the sprite's height so
    // that it covers the same area as its view and hit box.
    SObject Standing(const char* name, const char* className, const char* sprite, float x, float y, bool panels)
    {
        const float h = static_cast<float>(Look(sprite).height);
        SObject object = Group(name, x, y - h / 2.0f, static_cast<float>(Look(sprite).width), h, Members(sprite, x, y, panels));
        Text(object, m_class, "class", className);
        return object;
    }
    // Appends without looking for a value of the same name, so call it once for a name on one
    // object.
    void Text(SObject& object, int32_t definition, const char* name, const char* text) const
    {
        PlaceTool::SValue value;
        value.definitionId = definition;
        value.name = name;
        value.typeName = "String";
        value.type = 0;
        value.text = text;
        object.values.values.push_back(value);
    }
    // Writes a false "bVisible" on this object alone; its members get no value of their own.
    void Hide(SObject& object) const
    {
        PlaceTool::SValue value;
        value.definitionId = m_visible;
        value.name = "bVisible";
        value.typeName = "bool";
        value.type = 3;
        value.boolByte = 0;
        object.values.values.push_back(value);
    }
    int32_t ClassDefinition() const noexcept { return m_class; }
    int32_t LayerDefinition() const noexcept { return m_layer; }
    int32_t SubSceneDefinition() const noexcept { return m_subScene; }

private:
    int32_t m_class;
    int32_t m_visible;
    int32_t m_layer;
    int32_t m_subScene;
    // Grows by one for each sprite, box and group. The trophy comes first: its five members take
    // 39400 to 39404 and its group 39405.
    uint32_t m_nextId = kFirstObjectId;
};

// Both pairs of coordinates are ground points, as Standing expects them: first the figurine's own,
// then that of its place.
struct SFigurine {
    const char* name;
    const char* place;
    float x;
    float y;
    float placeX;
    float placeY;
};

// In the grass around the village; the second stands before the well, so that while it is studied
// a villager dropped on the well goes to it, and the third lies inside the chest. Their places stand
// in an arc behind the fountain.
constexpr float kChestX = 1880.0f;
constexpr float kChestY = 960.0f;
// The places mirror each other about x 1450, the fountain's centre: 1360 pairs with 1540, 1395
// with 1505 and 1430 with 1470. The fountain's position is a constant of its own in
// AddResearchObjects, so moving it means moving these too.
constexpr SFigurine kFigurines[] = {
    {"FIGURINE_1", "FIGURINE_1_PLACE", 1160.0f, 1240.0f, 1360.0f, 860.0f},
    {"FIGURINE_2", "FIGURINE_2_PLACE", 1300.0f, 1112.0f, 1395.0f, 835.0f},
    {"FIGURINE_3", "FIGURINE_3_PLACE", kChestX, kChestY + 30.0f, 1430.0f, 822.0f},
    {"FIGURINE_4", "FIGURINE_4_PLACE", 1960.0f, 1220.0f, 1470.0f, 822.0f},
    {"FIGURINE_5", "FIGURINE_5_PLACE", 1120.0f, 1000.0f, 1505.0f, 835.0f},
    {"FIGURINE_6", "FIGURINE_6_PLACE", 1760.0f, 860.0f, 1540.0f, 860.0f},
};

} // namespace

// Meant to run once on a layout: another run would add the sprites again and create objects with
// the same saved ids.
void AddResearchObjects(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SSpriteFile& file : levelMap.spriteFiles) {
        if (file.name == kObjectSprites) {
            for (const std::string& name : GetResearchSpriteNames()) {
                file.sprites.push_back({SpriteId(name), name});
            }
        }
    }
    CResearchWriter w(levelMap);
    std::vector<SObject> objects;

    // The trophy and the chest wait hidden for their buy buttons.
    SObject kubok = w.Standing("KUBOK_SCIENCE", "KXObjects::CKXKubokScience", "science_kubok", 1250.0f, 1010.0f, true);
    w.Hide(kubok);
    objects.push_back(std::move(kubok));
    // The chest's state 0 is open, state 1 closed; the buy button and bar belong to the closed one.
    SObject open = w.Group("STATE_0", kChestX, kChestY - 23.0f, 52.0f, 46.0f, w.Members("chest_open", kChestX, kChestY, false));
    // The offsets are half the sprite heights, 46 / 2 = 23 for the open chest and 36 / 2 = 18 for
    // this one. They are written out by hand, so a new size in kSprites has to be carried over
    // here.
    SObject closed = w.Group("STATE_1", kChestX, kChestY - 18.0f, 52.0f, 36.0f, w.Members("chest_closed", kChestX, kChestY, true));
    SObject chest = w.Group("CHEST", kChestX, kChestY - 20.0f, 52.0f, 46.0f, {std::move(open), std::move(closed)});
    w.Text(chest, w.ClassDefinition(), "class", "KXObjects::CKXChestObj");
    w.Hide(chest);
    objects.push_back(std::move(chest));

    // Adds a figurine and its place in turn. The third gets no panels of its own because its shop
    // item is offered on the chest, whose closed state has them.
    for (const SFigurine& figurine : kFigurines) {
        const bool inChest = std::string(figurine.name) == "FIGURINE_3";
        SObject object = w.Standing(figurine.name, "KXObjects::CKXGrassFigurine", "grass_figurine", figurine.x, figurine.y,
                                    !inChest);
        // Hidden until bought; the third, hidden and active, until the chest opens.
        w.Hide(object);
        objects.push_back(std::move(object));
        objects.push_back(w.Standing(figurine.place, "KXObjects::CKXFigurinePlace", "figurine_place", figurine.placeX,
                                     figurine.placeY, false));
    }

    // The fountain, dry under its trash; its water is the upgrade shown once it flows.
    constexpr float kFountainX = 1450.0f;
    constexpr float kFountainY = 940.0f;
    // The water's picture spans y 864 to 928 and so stays inside the fountain's, 844 to 940. It
    // sits in a group of its own, which keeps its "VIEW" apart from the fountain's member of the
    // same name.
    SObject water = w.Group("UPG_WATER", kFountainX, kFountainY - 40.0f, 120.0f, 64.0f,
                            {w.Sprite("VIEW", "fountain_water", kFountainX, kFountainY - 44.0f)});
    SObject fountain = w.Group("FOUNTAIN", kFountainX, kFountainY - 48.0f, 150.0f, 96.0f,
                               {w.Sprite("VIEW", "fountain", kFountainX, kFountainY - 48.0f),
                                w.Box("HIT_TEST", kFountainX, kFountainY - 48.0f, 150.0f, 96.0f),
                                w.Box("LOCATION", kFountainX, kFountainY + 30.0f, 80.0f, 20.0f), std::move(water)});
    w.Text(fountain, w.ClassDefinition(), "class", "KXObjects::CKXFountain");
    objects.push_back(std::move(fountain));
    // Its start scene: the map's fireworks, which nothing else plays.
    SObject scene = w.Box("SCENE_ANIM_FOUNTAIN", kFountainX, kFountainY - 120.0f, 16.0f, 16.0f);
    w.Text(scene, w.ClassDefinition(), "class", "KXObjects::CKXSceneLayerAnim");
    w.Text(scene, w.LayerDefinition(), "layer", "Fireworks");
    w.Text(scene, w.SubSceneDefinition(), "sub_scene", "Fireworks");
    objects.push_back(std::move(scene));

    // Runs before any layer is changed, so a wrong name stops the work with the layers as they
    // were; the sprites are already registered by then. Names of members such as "VIEW" are not
    // looked up.
    for (const SObject& object : objects) {
        int32_t id = 0;
        if (!GetLevelObjectIdNameMap().FindValue(object.name.c_str(), id)) {
            throw CGenerationError("place/LevelMap.place", "the research object '" + object.name + "' is no level object");
        }
    }
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name != "Objects") {
            continue;
        }
        // The fountain replaces the leisure point that stood for it; the well becomes the well.
        std::erase_if(layer.objects, [](const SObject& object) { return object.name == "FOUNTAIN"; });
        // Rewrites the text of an existing "class" value; a well without one stays as it is.
        for (SObject& object : layer.objects) {
            if (object.name != "WELL") {
                continue;
            }
            for (PlaceTool::SValue& value : object.values.values) {
                if (value.name == "class") {
                    value.text = "KXObjects::CKXWell";
                }
            }
        }
        // Must come after the removal above, which goes by name and would take the new fountain
        // out as well. The objects are moved from the list, so this counts on a single layer
        // called "Objects".
        for (SObject& object : objects) {
            layer.objects.push_back(std::move(object));
        }
    }
}

std::vector<std::string> GetResearchSpriteNames()
{
    std::vector<std::string> names;
    for (const SResearchSprite& sprite : kSprites) {
        names.emplace_back(sprite.name);
    }
    return names;
}

// Gives one frame for a known sprite and an empty vector for any other name. Shapes are placed
// from the table's width and height, with y growing downwards, and later shapes lie over earlier
// ones.
std::vector<CCanvas> MakeResearchFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    const SResearchSprite& look = Look(sprite);
    // Look answers an unknown name with the first sprite; without this test such a name would get
    // a blank canvas of the trophy's size.
    if (look.name != sprite) {
        return frames;
    }
    const int w = look.width;
    const int h = look.height;
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    CCanvas canvas(w, h);
    const SColor gold{222, 180, 60, 255};
    const SColor stone{190, 186, 176, 255};
    const SColor wood{130, 84, 44, 255};
    if (sprite == "science_kubok") {
        canvas.FillRect(w / 4, h - 8, w - w / 4, h, {110, 80, 40, 255});
        canvas.FillRect(w / 2 - 3, h / 2, w / 2 + 3, h - 8, gold);
        canvas.FillEllipse(fw / 2.0f, fh / 3.0f, fw / 2.0f - 2.0f, fh / 4.0f, gold);
        canvas.FillEllipse(fw / 2.0f, fh / 5.0f, fw / 3.0f, fh / 10.0f, {150, 110, 30, 255});
    } else if (sprite == "chest_closed" || sprite == "chest_open") {
        // Serves as the height of the raised lid and as the flag for the open chest. The body is
        // 26 high from the bottom edge in both pictures, so it stays in place when the state
        // changes; the open one, 46 high, has its body from 20 down and its lid from 0 to 14.
        const int lid = sprite == "chest_open" ? 14 : 0;
        canvas.FillRoundRect(2, h - 26, w - 2, h, 3.0f, wood);
        canvas.FillRect(2, h - 16, w - 2, h - 12, gold);
        if (lid > 0) {
            canvas.FillRoundRect(4, 0, w - 4, lid, 3.0f, {100, 64, 34, 255});
            canvas.FillEllipse(fw / 2.0f, fh - 24.0f, 6.0f, 5.0f, {90, 200, 120, 255});
        } else {
            canvas.FillRoundRect(2, h - 36, w - 2, h - 24, 4.0f, {150, 98, 52, 255});
        }
    } else if (sprite == "grass_figurine" || sprite == "figurine") {
        const SColor jade{80, 190, 130, 255};
        canvas.FillEllipse(fw / 2.0f, fh * 0.75f, fw / 2.0f - 1.0f, fh / 4.0f - 1.0f, jade);
        canvas.FillEllipse(fw / 2.0f, fh * 0.45f, fw / 3.0f, fh / 5.0f, jade);
        canvas.FillEllipse(fw / 2.0f, fh * 0.2f, fw / 4.0f, fh / 6.0f, {120, 220, 160, 255});
    } else if (sprite == "figurine_place") {
        canvas.FillRect(2, h - 14, w - 2, h, stone);
        canvas.FillEllipse(fw / 2.0f, fh * 0.45f, fw / 3.0f, fh / 4.0f, {80, 190, 130, 255});
        canvas.FillEllipse(fw / 2.0f, fh * 0.2f, fw / 4.0f, fh / 7.0f, {120, 220, 160, 255});
    } else if (sprite == "fountain") {
        // The basin comes first, then its darker inside, then the column and the upper bowl, which
        // have to cover both. With a height of 96 the basin reaches down to about 95 and just fits
        // the canvas.
        canvas.FillEllipse(fw / 2.0f, fh * 0.7f, fw / 2.0f - 1.0f, fh * 0.3f - 1.0f, stone);
        canvas.FillEllipse(fw / 2.0f, fh * 0.68f, fw / 2.0f - 10.0f, fh * 0.22f, {120, 116, 108, 255});
        canvas.FillRect(w / 2 - 8, h / 6, w / 2 + 8, h * 2 / 3, stone);
        canvas.FillEllipse(fw / 2.0f, fh / 6.0f, 24.0f, 8.0f, stone);
    } else if (sprite == "fountain_water") {
        canvas.FillEllipse(fw / 2.0f, fh * 0.75f, fw / 2.0f - 2.0f, fh / 4.0f - 2.0f, {90, 160, 230, 220});
        canvas.DrawLine(fw / 2.0f, fh * 0.1f, fw / 2.0f - 30.0f, fh * 0.7f, 3.0f, {160, 210, 255, 200});
        canvas.DrawLine(fw / 2.0f, fh * 0.1f, fw / 2.0f + 30.0f, fh * 0.7f, 3.0f, {160, 210, 255, 200});
        canvas.FillEllipse(fw / 2.0f, fh * 0.1f, 8.0f, 5.0f, {200, 230, 255, 230});
    }
    frames.push_back(std::move(canvas));
    return frames;
}

// Leaves the item untouched when it returns false, so read it after a true result.
bool FindResearchShopItem(int32_t id, SResearchShopItem& item)
{
    switch (id) {
    case EShopItems::SHOP_KUBOK_SCIENCE:
        item = {"KUBOK_SCIENCE", 30, 2};
        return true;
    case EShopItems::SHOP_FIGURINE_3:
        item = {"CHEST", 25, 2};
        return true;
    case EShopItems::SHOP_FIGURINE_1:
    case EShopItems::SHOP_FIGURINE_2:
    case EShopItems::SHOP_FIGURINE_4:
    case EShopItems::SHOP_FIGURINE_5:
    case EShopItems::SHOP_FIGURINE_6: {
        // Indexed by the distance from SHOP_FIGURINE_1, which relies on the six ids being
        // consecutive: SHOP_FIGURINE_4 gives index 3 and "FIGURINE_4". The third slot is not read,
        // since the case above answers that id.
        static const char* const kPlaces[] = {"FIGURINE_1", "FIGURINE_2", "", "FIGURINE_4", "FIGURINE_5", "FIGURINE_6"};
        item = {kPlaces[id - EShopItems::SHOP_FIGURINE_1], 10, 1};
        return true;
    }
    default:
        return false;
    }
}

std::vector<CCanvas> MakeResearchShopMotif(const std::string& shopSprite)
{
    if (shopSprite == "SHOP_KUBOK_SCIENCE") {
        return MakeResearchFrames("science_kubok");
    }
    // Has to stand before the prefix test below, which would match this name too and show the
    // grass figurine in place of the chest.
    if (shopSprite == "SHOP_FIGURINE_3") {
        return MakeResearchFrames("chest_closed");
    }
    // With a start position of 0, rfind can match at the beginning only, so this is a prefix test;
    // it accepts any ending, not just the known numbers.
    if (shopSprite.rfind("SHOP_FIGURINE_", 0) == 0) {
        return MakeResearchFrames("grass_figurine");
    }
    return {};
}

std::vector<SSoundEntry> GetResearchSoundEntries()
{
    return {{"game", ESoundKind::Effect, "AMB_FOUNTAIN", "sounds/fountain_water.wav"}};
}

// The path has to be the same as in GetResearchSoundEntries; any other gives an empty result.
std::vector<uint8_t> MakeResearchSound(const std::string& file)
{
    if (file != "sounds/fountain_water.wav") {
        return {};
    }
    // Running water: a soft noise with a slow swell.
    CSynth synth(22050, 2.0);
    synth.AddNote({EWave::Noise, 0.0, 2.0, 1200.0, 900.0, 0.3, 0.3, 0.3, 0.7, 0.5});
    synth.Normalise(0.35f);
    return EncodeWavPcm16(synth);
}

} // namespace DemoData
