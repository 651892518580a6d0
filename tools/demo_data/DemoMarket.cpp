/*
 * Gives the level map's market its upgrades, queue lines, fill pictures and juice machine, and
 * supplies the matching sprites, murmur and shop pictures. AddMarketObjects needs a map that
 * already has the layers "Objects" and "Helper" and an object MARKET; it registers the sprites,
 * then has one CMarketWriter build everything with running saved ids. CheckMarketLayout later
 * looks for the same names in the document as read back, using the same tables where it can, so a
 * renamed object must change in both. The remaining functions answer by shop item, sprite or file
 * name, with null, false or an empty result for names they do not know.
 */
#include "tools/demo_data/DemoMarket.h"

#include <utility>

#include "engine/sdk/place/PlaceObjects.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/shop/KXShop.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

using PlaceTool::SObject;

// Compared with the names of the map's sprite files; the market's sprites join the entry that
// matches.
constexpr const char* kObjectSprites = "spr/objects.spr";
// Saved ids of these objects and sprite ids in the map's library, apart from the others'.
constexpr uint32_t kFirstObjectId = 36800;
// The library ids run from 320 for "market_tray" to 323 for "juice_machine", by row of kSprites.
constexpr uint32_t kFirstSpriteId = 320;
constexpr int32_t DEF_MARKET_CLASS = 3451;

// The size serves both the drawn canvas and the placed object; the frame count tells
// MakeMarketFrames how many pictures to draw.
struct SMarketSprite {
    const char* name;
    int width;
    int height;
    int frames;
};

constexpr SMarketSprite kSprites[] = {
    {"market_tray", 56, 30, 1}, {"market_label", 30, 22, 1}, {"market_fill", 44, 18, 2}, {"juice_machine", 40, 60, 1}};

// Each tray: where its first customer stands, and where the line ends.
struct STrayLine {
    float x;
    float y;
    float endX;
    float endY;
};
// The first line belongs to no upgrade. The other four start 30 below the trays UPG0 to UPG3: UPG0
// stands at (1620, 1110) and its line starts at (1620, 1140). Moving a tray means moving its line
// too.
constexpr STrayLine kTrayLines[] = {{1700.0f, 1140.0f, 1700.0f, 1260.0f},
                                    {1620.0f, 1140.0f, 1600.0f, 1260.0f},
                                    {1780.0f, 1140.0f, 1800.0f, 1260.0f},
                                    {1570.0f, 1110.0f, 1500.0f, 1230.0f},
                                    {1830.0f, 1110.0f, 1900.0f, 1230.0f}};

// AddMarketObjects picks these by index to give each its own position, so the order main, left,
// right matters.
constexpr const char* kFillPictures[] = {"MarketFill_Main", "MarketFill_Left", "MarketFill_Right"};

// The upgrades in the market's order: the four trays, three labels and the decoration.
struct SUpgrade {
    const char* group;
    // Null for an upgrade without a class; its group is then written without a "class" property.
    const char* className;
    const char* sprite;
    float x;
    float y;
};
constexpr SUpgrade kUpgrades[] = {
    {"UPG0_BUILD", "KXObjects::CMarketUpTray", "market_tray", 1620.0f, 1110.0f},
    {"UPG1_BUILD", "KXObjects::CMarketUpTray", "market_tray", 1780.0f, 1110.0f},
    {"UPG2_BUILD", "KXObjects::CMarketUpTray", "market_tray", 1570.0f, 1080.0f},
    {"UPG3_BUILD", "KXObjects::CMarketUpTray", "market_tray", 1830.0f, 1080.0f},
    {"UPG4_BUILD", nullptr, "market_label", 1640.0f, 1000.0f},
    {"UPG5_BUILD", nullptr, "market_label", 1700.0f, 995.0f},
    {"UPG6_BUILD", nullptr, "market_label", 1760.0f, 1000.0f},
    {"UPG7_BUILD", nullptr, "market_label", 1810.0f, 1030.0f},
};

// Null for an unknown name. MakeMarketFrames relies on that to answer with no frames, while the
// writer's methods need a name that is in the table.
const SMarketSprite* FindLook(const std::string& name)
{
    for (const SMarketSprite& sprite : kSprites) {
        if (name == sprite.name) {
            return &sprite;
        }
    }
    return nullptr;
}

// Counts rows from 320, so "market_fill" at index 2 is 322; an unknown name gives 0. Reordering
// kSprites changes the ids in the library and in the objects together, as both come from here.
uint32_t SpriteId(const std::string& name)
{
    for (uint32_t index = 0; index < std::size(kSprites); ++index) {
        if (name == kSprites[index].name) {
            return kFirstSpriteId + index;
        }
    }
    return 0;
}

// Reuses the map's own "class" definition when there is one, so the property is not defined twice;
// otherwise adds it under the market's id. Callers must use the returned id, which need not be
// DEF_MARKET_CLASS.
int32_t ClassDefinition(PlaceTool::SLayout& layout)
{
    for (const PlaceTool::SDefinition& definition : layout.definitions) {
        if (definition.name == "class") {
            return definition.id;
        }
    }
    layout.definitions.push_back({DEF_MARKET_CLASS, "class", 0});
    return DEF_MARKET_CLASS;
}

// The type number 0 and the type name "String" have to agree with the definition the id refers to,
// which ClassDefinition creates with the same 0.
PlaceTool::SValue ClassValue(int32_t definition, const char* className)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = "class";
    value.typeName = "String";
    value.type = 0;
    value.text = className;
    return value;
}

// Builds the market's objects and numbers them in the order of the calls. It touches no layout
// itself: the caller puts each returned object where it belongs.
class CMarketWriter {
public:
    // The sprite must be a name from kSprites, as its row supplies the size.
    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        const SMarketSprite* look = FindLook(sprite);
        SObject object = PlaceTool::Placed(1, name, m_nextId++, x, y);
        object.spriteId = SpriteId(sprite);
        object.size[0] = static_cast<float>(look->width);
        object.size[1] = static_cast<float>(look->height);
        return object;
    }
    SObject Point(const char* name, float x, float y)
    {
        SObject point = PlaceTool::Placed(5, name, m_nextId++, x, y);
        point.size[0] = 16.0f;
        point.size[1] = 16.0f;
        return point;
    }
    // An open line from the tray out to where its queue ends; the handles lie on the line, a third
    // of the way in from each end, so that places along it are evenly spaced.
    SObject Line(const char* name, const STrayLine& line)
    {
        // Zero position, size and pivot let the two spline points be plain map coordinates.
        SObject spline = PlaceTool::Placed(2, name, m_nextId++, 0, 0);
        spline.size[0] = 0;
        spline.size[1] = 0;
        spline.pivot[0] = 0;
        spline.pivot[1] = 0;
        spline.shape.closed = false;
        // For the first line, from (1700, 1140) to (1700, 1260), dx is 0 and dy is 40, so the
        // handles lie at y 1180 and 1220.
        const float dx = (line.endX - line.x) / 3.0f;
        const float dy = (line.endY - line.y) / 3.0f;
        PlaceTool::SSplinePoint from;
        // The handle on the outer side of each end coincides with its point, as the line does not
        // continue there.
        from.position[0] = from.in[0] = line.x;
        from.position[1] = from.in[1] = line.y;
        from.out[0] = line.x + dx;
        from.out[1] = line.y + dy;
        PlaceTool::SSplinePoint to;
        to.position[0] = to.out[0] = line.endX;
        to.position[1] = to.out[1] = line.endY;
        to.in[0] = line.endX - dx;
        to.in[1] = line.endY - dy;
        from.inKind = from.outKind = to.inKind = to.outKind = 0;
        spline.shape.points = {from, to};
        return spline;
    }
    // An upgrade's stage group: its view and its buy button above it.
    SObject Upgrade(const SUpgrade& upgrade, int32_t classDefinition)
    {
        // The sprite's size also sets the group's size and the height of the buy button: for a
        // tray of height 30 at y 1110 the button stands at y 1080.
        const SMarketSprite* look = FindLook(upgrade.sprite);
        // The group takes its id before its members, so UPG0_BUILD is 36800, its VIEW 36801 and
        // its MENU_BUY 36802. Each upgrade uses three ids.
        SObject group = PlaceTool::Placed(4, upgrade.group, m_nextId++, upgrade.x, upgrade.y);
        group.flags = 0;
        group.size[0] = static_cast<float>(look->width);
        group.size[1] = static_cast<float>(look->height);
        group.members = {Sprite("VIEW", upgrade.sprite, upgrade.x, upgrade.y),
                         Point("MENU_BUY", upgrade.x, upgrade.y - static_cast<float>(look->height))};
        // Links the members to the group by saved id; the link from the group to the market is
        // made by AddMarketObjects.
        for (SObject& member : group.members) {
            member.parentId = group.savedId;
        }
        // Trays carry a class, labels and the decoration do not.
        if (upgrade.className != nullptr) {
            group.values.values.push_back(ClassValue(classDefinition, upgrade.className));
        }
        return group;
    }
    // A machine sold in the shop: its view and buy button.
    SObject Machine(const char* name, const char* className, int32_t classDefinition, float x, float y)
    {
        SObject group = PlaceTool::Placed(4, name, m_nextId++, x, y);
        group.flags = 0;
        // Equal to the size of the "juice_machine" row in kSprites; another machine picture would
        // need its own size here.
        group.size[0] = 40.0f;
        group.size[1] = 60.0f;
        // The button's point lies 50 above the centre, 20 above the top edge of the 60 high view.
        group.members = {Sprite("VIEW", "juice_machine", x, y), Point("MENU_BUY", x, y - 50.0f)};
        for (SObject& member : group.members) {
            member.parentId = group.savedId;
        }
        group.values.values.push_back(ClassValue(classDefinition, className));
        return group;
    }

private:
    // One writer must serve the whole map, because a second one would hand out the same ids from
    // 36800 again.
    uint32_t m_nextId = kFirstObjectId;
};

// The pointer leads into the layout's vector of layers and holds only until that vector grows.
// AddMarketObjects adds objects to the layers but no layer, so its two pointers last.
PlaceTool::SLayer* FindLayer(PlaceTool::SLayout& layout, const char* name)
{
    for (PlaceTool::SLayer& layer : layout.layers) {
        if (layer.name == name) {
            return &layer;
        }
    }
    return nullptr;
}

// Searches the given list alone and does not descend into groups, so members of MARKET have to be
// looked up in its children.
const PlaceSDK::CPlaceObject* FindIn(const std::vector<PlaceSDK::CPlaceObject*>& objects, const std::string& name)
{
    for (const PlaceSDK::CPlaceObject* object : objects) {
        if (name == object->m_name.c_str()) {
            return object;
        }
    }
    return nullptr;
}

} // namespace

void AddMarketObjects(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SSpriteFile& file : levelMap.spriteFiles) {
        if (file.name == kObjectSprites) {
            for (const std::string& name : GetMarketSpriteNames()) {
                file.sprites.push_back({SpriteId(name), name});
            }
        }
    }
    // Fetched once, as the upgrades with a class and the machine share the one definition.
    const int32_t classDefinition = ClassDefinition(levelMap);
    PlaceTool::SLayer* objects = FindLayer(levelMap, "Objects");
    PlaceTool::SLayer* helper = FindLayer(levelMap, "Helper");
    if (objects == nullptr || helper == nullptr) {
        throw CGenerationError("place/LevelMap.place", "the level map lacks the layers \"Objects\" and \"Helper\"");
    }
    // Points into the "Objects" layer's vector, so nothing may be added to that layer while it is
    // in use.
    SObject* market = nullptr;
    for (SObject& object : objects->objects) {
        if (object.name == "MARKET") {
            market = &object;
        }
    }
    if (market == nullptr) {
        throw CGenerationError("place/LevelMap.place", "the level map has no MARKET for its upgrades");
    }
    CMarketWriter w;
    for (const SUpgrade& upgrade : kUpgrades) {
        SObject group = w.Upgrade(upgrade, classDefinition);
        // Makes the upgrade a member of the market in both directions: the parent id here and the
        // entry in the market's members below.
        group.parentId = market->savedId;
        for (SObject& member : group.members) {
            member.parentId = group.savedId;
        }
        market->members.push_back(std::move(group));
    }
    // Comes after the upgrades on purpose: this push_back may move the layer's objects in memory,
    // and the market pointer would no longer be valid.
    objects->objects.push_back(w.Machine("JUICE_MACHINE", "KXObjects::CSellMachine", classDefinition, 1480.0f, 1080.0f));

    for (size_t index = 0; index < std::size(kTrayLines); ++index) {
        // The names count from 1 while the table counts from 0: kTrayLines[0] becomes
        // TRAY_SPLINE_1 and the last row TRAY_SPLINE_5.
        const std::string name = "TRAY_SPLINE_" + std::to_string(index + 1);
        helper->objects.push_back(w.Line(name.c_str(), kTrayLines[index]));
    }
    // The pictures go to the "Helper" layer beside the lines, not into the MARKET group.
    helper->objects.push_back(w.Sprite(kFillPictures[0], "market_fill", 1700.0f, 1085.0f));
    helper->objects.push_back(w.Sprite(kFillPictures[1], "market_fill", 1620.0f, 1100.0f));
    helper->objects.push_back(w.Sprite(kFillPictures[2], "market_fill", 1780.0f, 1100.0f));
}

std::vector<std::string> GetMarketSpriteNames()
{
    std::vector<std::string> names;
    for (const SMarketSprite& sprite : kSprites) {
        names.emplace_back(sprite.name);
    }
    return names;
}

// The canvas has the size of the sprite's row, and shapes are mostly placed relative to it. A new
// row in kSprites also needs a branch here, or its frames stay undrawn.
std::vector<CCanvas> MakeMarketFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    const SMarketSprite* look = FindLook(sprite);
    if (look == nullptr) {
        return frames;
    }
    const int w = look->width;
    const int h = look->height;
    for (int frame = 0; frame < look->frames; ++frame) {
        CCanvas canvas(w, h);
        if (sprite == "market_tray") {
            canvas.FillRect(2, 8, w - 2, h - 2, {170, 110, 60, 255});
            canvas.FillRect(0, 4, w, 10, {220, 200, 150, 255});
        } else if (sprite == "market_label") {
            canvas.FillRoundRect(1, 1, w - 1, h - 1, 3.0f, {240, 230, 200, 255});
            canvas.FrameRect(1, 1, w - 1, h - 1, 2, {120, 80, 40, 255});
        } else if (sprite == "market_fill") {
            // A few goods on the counter, then a full row.
            const int goods = frame == 0 ? 2 : 5;
            // Goods sit 8 apart with radius 4, so neighbours touch. Two goods reach x 18, five
            // reach x 42 of the 44 available. The red rises by 10 for each, from 200 to 240,
            // within a byte.
            for (int good = 0; good < goods; ++good) {
                canvas.FillEllipse(6.0f + 8.0f * static_cast<float>(good), h / 2.0f, 4.0f, 4.0f,
                                   {static_cast<uint8_t>(200 + 10 * good), 80, 40, 255});
            }
        } else if (sprite == "juice_machine") {
            canvas.FillRoundRect(2, 2, w - 2, h - 2, 4.0f, {240, 150, 30, 255});
            canvas.FillRect(8, 10, w - 8, 28, {250, 220, 120, 255});
            canvas.FillEllipse(w / 2.0f, 44.0f, 6.0f, 6.0f, {250, 120, 20, 255});
        }
        frames.push_back(std::move(canvas));
    }
    return frames;
}

// Maps a shop item to the name of its place, with null for items that do not belong to the market,
// so callers must test the result. The labels and the decoration have places too, although
// IsMarketItemOnSale answers false for them.
const char* GetMarketShopPlace(int32_t shopItem)
{
    switch (shopItem) {
    case EShopItems::SHOP_MARKET_UP_1:
        return "MARKET_TRAY_1";
    case EShopItems::SHOP_MARKET_UP_2:
        return "MARKET_TRAY_2";
    case EShopItems::SHOP_MARKET_UP_3:
        return "MARKET_TRAY_3";
    case EShopItems::SHOP_MARKET_UP_4:
        return "MARKET_TRAY_4";
    case EShopItems::SHOP_MARKET_UP_5:
        return "MARKET_LABEL_1";
    case EShopItems::SHOP_MARKET_UP_6:
        return "MARKET_LABEL_2";
    case EShopItems::SHOP_MARKET_UP_7:
        return "MARKET_LABEL_3";
    case EShopItems::SHOP_MARKET_UP_DECOR:
        return "MARKET_DECOR";
    case EShopItems::SHOP_JUICE_MACHINE:
        return "JUICE_MACHINE";
    default:
        return nullptr;
    }
}

// The range test relies on the four tray items having consecutive values in the enumeration.
// Labels and decoration fall outside it.
bool IsMarketItemOnSale(int32_t shopItem)
{
    return (shopItem >= EShopItems::SHOP_MARKET_UP_1 && shopItem <= EShopItems::SHOP_MARKET_UP_4) ||
           shopItem == EShopItems::SHOP_JUICE_MACHINE;
}

// The path must stay the same as the one MakeMarketSound compares with, or the entry would have no
// sound data made here.
std::vector<SSoundEntry> GetMarketSoundEntries()
{
    return {{"game", ESoundKind::Effect, "AMB_MARKET", "sounds/market_murmur.wav"}};
}

std::vector<uint8_t> MakeMarketSound(const std::string& file)
{
    // Another file name gives an empty result, which tells the caller that the sound is not the
    // market's.
    if (file != "sounds/market_murmur.wav") {
        return {};
    }
    // A low chatter of voices.
    CSynth synth(22050, 2.0);
    // One noise note lies under two triangle notes of different pitch; levels are normalised after
    // all three are added, so the mix is scaled as a whole.
    synth.AddNote({EWave::Noise, 0.0, 2.0, 500.0, 300.0, 0.25, 0.2, 0.2, 0.6, 0.4});
    synth.AddNote({EWave::Triangle, 0.3, 0.5, 220.0, 200.0, 0.2, 0.02, 0.1, 0.4, 0.2});
    synth.AddNote({EWave::Triangle, 1.1, 0.5, 260.0, 240.0, 0.2, 0.02, 0.1, 0.4, 0.2});
    synth.Normalise(0.4f);
    return EncodeWavPcm16(synth);
}

// Shop pictures reuse the map's sprites: all four trays share one picture. The names covered are
// those of the items IsMarketItemOnSale accepts; others get no frames.
std::vector<CCanvas> MakeMarketShopMotif(const std::string& shopSprite)
{
    if (shopSprite == "SHOP_JUICE_MACHINE") {
        return MakeMarketFrames("juice_machine");
    }
    for (const char* tray : {"SHOP_MARKET_UP_1", "SHOP_MARKET_UP_2", "SHOP_MARKET_UP_3", "SHOP_MARKET_UP_4"}) {
        if (shopSprite == tray) {
            return MakeMarketFrames("market_tray");
        }
    }
    return {};
}

// Looks at the document as loaded, not at the tables that wrote it, and throws at the first thing
// it misses. Layers come first, since the later lookups search in them.
void CheckMarketLayout(const std::string& layoutName, const PlaceSDK::CPlaceDoc& document)
{
    const PlaceSDK::CPlaceLayer* helper = nullptr;
    const PlaceSDK::CPlaceLayer* objects = nullptr;
    for (const PlaceSDK::CPlaceLayer* layer : document.GetLayers()) {
        const std::string name = layer->m_name.c_str();
        if (name == "Helper") {
            helper = layer;
        } else if (name == "Objects") {
            objects = layer;
        }
    }
    if (helper == nullptr || objects == nullptr) {
        throw CGenerationError(layoutName, "lacks the layers 'Helper' and 'Objects' of the market");
    }
    // The bound 5 is the number of rows in kTrayLines; a further line needs both changed to be
    // checked.
    for (int index = 1; index <= 5; ++index) {
        const std::string name = "TRAY_SPLINE_" + std::to_string(index);
        const PlaceSDK::CPlaceObject* line = FindIn(helper->GetObjects(), name);
        // The order of the tests matters: the kind and the mask are asked for only once the object
        // is found, and the points only once there is a mask. Line writes exactly two points, the
        // least accepted.
        if (line == nullptr || line->GetKind() != PlaceSDK::PlaceObjectSpline || line->GetSplineMask() == nullptr ||
            line->GetSplineMask()->GetPointCount() < 2) {
            throw CGenerationError(layoutName, "'Helper' lacks the tray line " + name + " of at least two points");
        }
    }
    for (const char* name : kFillPictures) {
        const PlaceSDK::CPlaceObject* picture = FindIn(helper->GetObjects(), name);
        if (picture == nullptr || picture->GetKind() != PlaceSDK::PlaceObjectSprite) {
            throw CGenerationError(layoutName, std::string("'Helper' lacks the fill picture ") + name);
        }
    }
    const PlaceSDK::CPlaceObject* market = FindIn(objects->GetObjects(), "MARKET");
    if (market == nullptr || !market->IsGroup()) {
        throw CGenerationError(layoutName, "lacks the group MARKET");
    }
    // Searches the market's children, so an upgrade placed loose in the layer "Objects" does not
    // count.
    for (const SUpgrade& upgrade : kUpgrades) {
        if (FindIn(market->GetChildren(), upgrade.group) == nullptr) {
            throw CGenerationError(layoutName, std::string("MARKET lacks its upgrade ") + upgrade.group);
        }
    }
    if (FindIn(objects->GetObjects(), "JUICE_MACHINE") == nullptr) {
        throw CGenerationError(layoutName, "lacks the juice machine JUICE_MACHINE");
    }
}

} // namespace DemoData
