#include "tools/demo_data/DemoVillage.h"

#include <utility>

namespace DemoData {

namespace {

using PlaceTool::SObject;

// Saved ids of the village's objects start here, above those of the map's other layers.
constexpr uint32_t kFirstObjectId = 20000;
// The village's sprites follow the map's own in its sprite library.
constexpr uint32_t kFirstSpriteId = 10;
// The particle object shows the map's emitter of this id ("BookLight").
constexpr int32_t kLightEmitterId = 3;

// The custom properties the village's objects carry.
enum EDefinition : int32_t {
    DEF_CLASS = 3001,
    DEF_VISIBLE,
    DEF_HOVER_ABLE,
    DEF_SORT_POINT,
    DEF_DUMMY,
    DEF_FOOD_TRAFFIC_POS,
};

struct SVillageSprite {
    const char* name;
    int width;
    int height;
};

// In library order: the index plus kFirstSpriteId is the id.
constexpr SVillageSprite kSprites[] = {
    {"house_1", 160, 140},      {"house_2", 160, 140},      {"material_pile", 64, 40}, {"food_storage", 200, 130},
    {"market", 220, 120},       {"gradka_soil", 160, 90},   {"gradka_sprouts", 160, 90}, {"gradka_ripe", 160, 90},
    {"gradka_hat", 160, 90},    {"gradka_sign", 48, 40},    {"water_place", 80, 60},   {"vineyard", 200, 110},
    {"vine_berry", 60, 30},     {"tree", 90, 120},          {"fence", 120, 30},        {"bench", 100, 50},
    {"house_site", 160, 140},   {"house_walls", 160, 140},  {"house_frame", 160, 140}, {"house_decor", 60, 30},
    {"food_storage_big", 240, 150},
    // The crops: the bed's cells, the trees' fruit, the corn and sunflower fields.
    {"gradka_cell", 40, 36},    {"tree_apples", 70, 50},    {"tree_oranges", 70, 50},  {"corn_field", 160, 90},
    {"corn_fruits", 140, 60},   {"sunflower_field", 160, 90},
};

uint32_t SpriteId(const char* name)
{
    for (uint32_t index = 0; index < std::size(kSprites); ++index) {
        if (std::string(kSprites[index].name) == name) {
            return kFirstSpriteId + index;
        }
    }
    return 0;
}

const SVillageSprite* FindSprite(const std::string& name)
{
    for (const SVillageSprite& sprite : kSprites) {
        if (name == sprite.name) {
            return &sprite;
        }
    }
    return nullptr;
}

PlaceTool::SValue Text(EDefinition definition, const char* name, const char* text)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = name;
    value.typeName = "String";
    value.type = 0;
    value.text = text;
    return value;
}

PlaceTool::SValue Flag(EDefinition definition, const char* name, bool on)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = name;
    value.typeName = "bool";
    value.type = 3;
    value.boolByte = on ? 1 : 0;
    return value;
}

PlaceTool::SValue ControlPoint(EDefinition definition, const char* name, float x, float y)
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

// Hands out the saved ids in the order objects are made.
class CVillageWriter {
public:
    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        const SVillageSprite* look = FindSprite(sprite);
        SObject object = PlaceTool::Placed(1, name, m_nextId++, x, y);
        object.spriteId = SpriteId(sprite);
        object.size[0] = static_cast<float>(look->width);
        object.size[1] = static_cast<float>(look->height);
        return object;
    }

    // A closed outline in map pixels.
    SObject Outline(const char* name, std::initializer_list<std::pair<float, float>> points)
    {
        SObject outline = PlaceTool::Placed(2, name, m_nextId++, 0, 0);
        outline.size[0] = 0;
        outline.size[1] = 0;
        outline.pivot[0] = 0;
        outline.pivot[1] = 0;
        outline.shape.closed = true;
        for (const auto& [x, y] : points) {
            PlaceTool::SSplinePoint point;
            point.position[0] = point.in[0] = point.out[0] = x;
            point.position[1] = point.in[1] = point.out[1] = y;
            outline.shape.points.push_back(point);
        }
        return outline;
    }

    // The rectangle as a closed outline.
    SObject Box(const char* name, float left, float top, float right, float bottom)
    {
        return Outline(name, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    }

    SObject Point(const char* name, float x, float y)
    {
        SObject point = PlaceTool::Placed(5, name, m_nextId++, x, y);
        point.size[0] = 16;
        point.size[1] = 16;
        return point;
    }

    // A group centred on (x, y) of the size; its members get it as their parent.
    SObject Group(const char* name, const char* className, float x, float y, float width, float height,
                  std::vector<SObject> members)
    {
        SObject group = PlaceTool::Placed(4, name, m_nextId++, x, y);
        group.flags = 0;
        group.size[0] = width;
        group.size[1] = height;
        if (className != nullptr) {
            group.values.values.push_back(Text(DEF_CLASS, "class", className));
        }
        group.values.values.push_back(Flag(DEF_HOVER_ABLE, "bHoverAble", true));
        // Sorted by the building's foot.
        group.values.values.push_back(ControlPoint(DEF_SORT_POINT, "sort_point", 0.5f, 0.9f));
        for (SObject& member : members) {
            member.parentId = group.savedId;
            for (SObject& inner : member.members) {
                inner.parentId = member.savedId;
            }
        }
        group.members = std::move(members);
        return group;
    }

    // A building: its view over the plot, the ground before its door, its blocked plot and the
    // area that takes the mouse, plus any further members.
    SObject Building(const char* name, const char* className, const char* sprite, float x, float y,
                     std::vector<SObject> more = {})
    {
        const SVillageSprite* look = FindSprite(sprite);
        const float halfWidth = static_cast<float>(look->width) / 2.0f;
        const float halfHeight = static_cast<float>(look->height) / 2.0f;
        std::vector<SObject> members = {
            Sprite("VIEW", sprite, x, y),
            Box("LOCATION", x - 30.0f, y + halfHeight + 4.0f, x + 30.0f, y + halfHeight + 34.0f),
            Box("BLOCK", x - halfWidth + 10.0f, y - 10.0f, x + halfWidth - 10.0f, y + halfHeight - 6.0f),
            Box("HIT_TEST", x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight),
        };
        for (SObject& member : more) {
            members.push_back(std::move(member));
        }
        return Group(name, className, x, y, 2.0f * halfWidth, 2.0f * halfHeight + 40.0f, std::move(members));
    }

    // A construction stage of a building: the view with the building's areas, blocking its plot
    // once walls stand.
    SObject Stage(const char* name, const char* sprite, float x, float y, bool blocks)
    {
        const SVillageSprite* look = FindSprite(sprite);
        const float halfWidth = static_cast<float>(look->width) / 2.0f;
        const float halfHeight = static_cast<float>(look->height) / 2.0f;
        SObject stage = PlaceTool::Placed(4, name, m_nextId++, x, y);
        stage.flags = 0;
        stage.size[0] = 2.0f * halfWidth;
        stage.size[1] = 2.0f * halfHeight;
        stage.members = {
            Sprite("VIEW", sprite, x, y),
            Box("LOCATION", x - 30.0f, y + halfHeight + 4.0f, x + 30.0f, y + halfHeight + 34.0f),
            Box("HIT_TEST", x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight),
        };
        if (blocks) {
            stage.members.push_back(
                Box("BLOCK", x - halfWidth + 10.0f, y - 10.0f, x + halfWidth - 10.0f, y + halfHeight - 6.0f));
        }
        for (SObject& member : stage.members) {
            member.parentId = stage.savedId;
        }
        return stage;
    }

    // A house: the progress picks its stage from the site ("BUILD_2") to the house ("BUILD"); the
    // "UPG_" group is its decoration, shown once bought.
    SObject House(const char* name, const char* sprite, float x, float y, std::vector<SObject> more = {})
    {
        more.push_back(Stage("BUILD", sprite, x, y, true));
        more.push_back(Stage("BUILD_0", "house_frame", x, y, true));
        more.push_back(Stage("BUILD_1", "house_walls", x, y, true));
        more.push_back(Stage("BUILD_2", "house_site", x, y, false));
        // The decoration before the door, with the buy button it is sold at just above it.
        SObject decor = State("UPG_BUILD", "house_decor", x - 44.0f, y + 56.0f);
        SObject buy = Point("MENU_BUY", x - 44.0f, y + 26.0f);
        buy.parentId = decor.savedId;
        decor.members.push_back(std::move(buy));
        more.push_back(std::move(decor));
        return Building(name, "KXObjects::CKXHouse", sprite, x, y, std::move(more));
    }

    // A state group of a view only.
    SObject State(const char* name, const char* sprite, float x, float y)
    {
        SObject view = Sprite("VIEW", sprite, x, y);
        SObject state = PlaceTool::Placed(4, name, m_nextId++, x, y);
        state.flags = 0;
        state.size[0] = view.size[0];
        state.size[1] = view.size[1];
        view.parentId = state.savedId;
        state.members = {view};
        return state;
    }

    // A single sprite object of a class (none for a plain object).
    SObject Single(const char* name, const char* className, const char* sprite, float x, float y)
    {
        SObject object = Sprite(name, sprite, x, y);
        if (className != nullptr) {
            object.values.values.push_back(Text(DEF_CLASS, "class", className));
        }
        return object;
    }

private:
    uint32_t m_nextId = kFirstObjectId;
};

// The food storage: its signs rise from over its roof; its three stages are groups of their own,
// each with the buy button of its shop item at the same place, so that the storage upgrades are on
// sale there one after the other.
SObject FoodStorage(CVillageWriter& w)
{
    const auto stage = [&w](const char* name, const char* sprite, float x, float y) {
        SObject group = w.State(name, sprite, x, y);
        SObject buy = w.Point("MENU_BUY", 1530, 810);
        buy.parentId = group.savedId;
        group.members.push_back(std::move(buy));
        return group;
    };
    SObject storage = w.Building("FOOD_STORAGE", "KXObjects::CKXFoodStorage", "food_storage", 1530, 890,
                                 {stage("UPG_BUILD", "house_decor", 1590, 950),
                                  stage("UPG0_BUILD", "material_pile", 1410, 930),
                                  stage("UPG1_BUILD", "food_storage_big", 1530, 870)});
    storage.values.values.push_back(ControlPoint(DEF_FOOD_TRAFFIC_POS, "FoodTrafficPos", 0.5f, 0.1f));
    return storage;
}

// The soil as the bed's view, the ground before it and the area that takes the mouse.
SObject GardenBed(CVillageWriter& w)
{
    constexpr float x = 1160.0f;
    constexpr float y = 960.0f;
    SObject bed = w.Group("GRADKA_1", "KXObjects::CKXGradka", x, y, 160.0f, 130.0f,
                          {w.Sprite("VIEW", "gradka_soil", x, y), w.Box("LOCATION", x - 30.0f, y + 49.0f, x + 30.0f, y + 79.0f),
                           w.Box("HIT_TEST", x - 80.0f, y - 45.0f, x + 80.0f, y + 45.0f)});
    bed.values.values.push_back(Flag(DEF_VISIBLE, "bVisible", true));
    return bed;
}

// A tree: the trunk and crown, and its fruit as a sprite of four frames from full to one piece.
SObject FruitTree(CVillageWriter& w, const char* name, const char* className, const char* fruits, float x, float y)
{
    return w.Group(name, className, x, y, 90.0f, 120.0f,
                   {w.Sprite("VIEW", "tree", x, y), w.Sprite("FRUITS", fruits, x, y - 16.0f),
                    w.Box("LOCATION", x - 30.0f, y + 64.0f, x + 30.0f, y + 94.0f),
                    w.Box("HIT_TEST", x - 45.0f, y - 60.0f, x + 45.0f, y + 60.0f)});
}

// A field without cells: its view, its crop's sprite when it has one, its ground and mouse area.
SObject Field(CVillageWriter& w, const char* name, const char* className, const char* view, float x, float y,
              const char* fruits)
{
    std::vector<SObject> members = {w.Sprite("VIEW", view, x, y),
                                    w.Box("LOCATION", x - 30.0f, y + 49.0f, x + 30.0f, y + 79.0f),
                                    w.Box("HIT_TEST", x - 80.0f, y - 45.0f, x + 80.0f, y + 45.0f)};
    if (fruits != nullptr) {
        members.push_back(w.Sprite("FRUITS", fruits, x, y));
    }
    return w.Group(name, className, x, y, 160.0f, 130.0f, std::move(members));
}

// The bed's six plant spots, in two rows over its soil.
std::vector<SObject> GardenBedCells(CVillageWriter& w)
{
    std::vector<SObject> cells;
    for (int index = 0; index < 6; ++index) {
        const std::string name = "GRADKA_1_CELL_" + std::to_string(index + 1);
        cells.push_back(w.Sprite(name.c_str(), "gradka_cell", 1110.0f + 50.0f * static_cast<float>(index % 3),
                                 938.0f + 44.0f * static_cast<float>(index / 3)));
    }
    return cells;
}

std::vector<SObject> VillageObjects(CVillageWriter& w)
{
    std::vector<SObject> objects;
    // The houses stand on their plots of the map's "Block" layer, their material piles beside them.
    objects.push_back(w.House("HOUSE_1", "house_1", 1260, 720));
    objects.push_back(w.Building("HOUSE_1_MATER", "KXObjects::CKXBuildMaterials", "material_pile", 1380, 800));
    objects.push_back(
        w.House("HOUSE_2", "house_2", 1800, 720, {w.Point("MENU_BUY", 1800, 640), w.Point("MENU_BAR", 1800, 810)}));
    objects.push_back(w.Building("HOUSE_2_MATER", "KXObjects::CKXBuildMaterials", "material_pile", 1920, 800));
    objects.push_back(FoodStorage(w));
    objects.push_back(w.Building("MARKET", "KXObjects::CMarket", "market", 1700, 1060));

    // The garden bed, above the river, draws the cells of its layer "GRADKA_1" itself, not its
    // views: its soil is a plain picture beneath, sorted before the bed. Villagers stand among the
    // cells, so the bed blocks no ground. It is shown from the start, its cover lifted, as when
    // bought.
    SObject soil = w.Single("GRADKA_1_SOIL", nullptr, "gradka_soil", 1160, 960);
    soil.values.values.push_back(ControlPoint(DEF_SORT_POINT, "sort_point", 0.5f, 0.0f));
    objects.push_back(soil);
    objects.push_back(GardenBed(w));
    // The cover lies over the bed: it sorts below the bed's foot.
    SObject cover = w.Single("GRADKA_HAT_1", nullptr, "gradka_hat", 1160, 960);
    cover.values.values.push_back(ControlPoint(DEF_SORT_POINT, "sort_point", 0.5f, 1.2f));
    cover.values.values.push_back(Flag(DEF_VISIBLE, "bVisible", false));
    objects.push_back(cover);
    objects.push_back(w.Single("GRADKA_TABL_1", nullptr, "gradka_sign", 1060, 905));
    objects.push_back(w.Building("CROPS_WATER_PLACE", nullptr, "water_place", 1350, 1180));

    SObject vineyard = w.Building("VINEYARD_1", "KXObjects::CKXGrapeVineyard", "vineyard", 2050, 900,
                                  {w.Sprite("BERRY", "vine_berry", 2050, 880)});
    vineyard.values.values.push_back(Flag(DEF_VISIBLE, "bVisible", true));
    objects.push_back(vineyard);

    objects.push_back(FruitTree(w, "APPLE_TREE_1", "KXObjects::CAppleTree", "tree_apples", 980, 900));
    objects.push_back(w.Single("tree_1", nullptr, "tree", 1450, 620));
    objects.push_back(w.Single("tree_2", nullptr, "tree", 2250, 1050));
    objects.push_back(w.Single("fence_1", nullptr, "fence", 1100, 1190));
    objects.push_back(w.Single("fence_2", nullptr, "fence", 1220, 1190));
    // The bench shows once bought from its buy panel, on sale from the start.
    objects.push_back(w.Building("BENCH_1", "KXObjects::CKXBench", "bench", 1420, 1030,
                                 {w.Point("MENU_BUY", 1420, 975)}));

    // A glow over the first house's window.
    SObject light = w.Point("HOUSE_1_LIGHT", 1230, 690);
    light.kind = 6;
    light.size[0] = 64;
    light.size[1] = 64;
    light.emitterId = kLightEmitterId;
    light.values.values.push_back(Text(DEF_CLASS, "class", "KXObjects::CKXPlaceGlintObject"));
    objects.push_back(light);

    // The other crops beside the garden bed.
    objects.push_back(FruitTree(w, "ORANGE_TREE", "KXObjects::COrangeTree", "tree_oranges", 870, 880));
    objects.push_back(Field(w, "GRADKA_CORN", "KXObjects::CGradkaCorn", "corn_field", 1330, 960, "corn_fruits"));
    objects.push_back(Field(w, "GRADKA_SUNFLOWER", "KXObjects::CKXGradkaSunflower", "sunflower_field", 820, 1000, nullptr));

    // A note for the map's makers, which the game does not create.
    SObject note = w.Point("makers_note", 1500, 1000);
    note.values.values.push_back(Flag(DEF_DUMMY, "dummy", true));
    objects.push_back(note);
    return objects;
}

// The outlines the buildings' hints run along.
std::vector<SObject> HintOutlines(CVillageWriter& w)
{
    return {
        w.Box("HOUSE_1", 1170, 640, 1350, 810),
        w.Box("HOUSE_2", 1710, 640, 1890, 810),
        w.Box("FOOD_STORAGE", 1420, 815, 1640, 975),
        w.Box("MARKET", 1580, 990, 1820, 1140),
        w.Box("GRADKA_1", 1070, 905, 1250, 1025),
    };
}

// A house: walls, a roof, a door and a window.
CCanvas House(int width, int height, SColor roof)
{
    CCanvas canvas(width, height);
    const int wallTop = height * 2 / 5;
    canvas.FillRect(12, wallTop, width - 12, height - 4, {222, 196, 150, 255});
    canvas.FrameRect(12, wallTop, width - 12, height - 4, 2, {92, 60, 30, 255});
    canvas.FillPolygon({{2.0f, static_cast<float>(wallTop + 4)},
                        {static_cast<float>(width) / 2.0f, 4.0f},
                        {static_cast<float>(width - 2), static_cast<float>(wallTop + 4)}},
                       roof);
    canvas.FillRect(width / 2 - 14, height - 48, width / 2 + 14, height - 4, {110, 70, 36, 255});
    canvas.FillRect(24, wallTop + 16, 52, wallTop + 40, {150, 200, 230, 255});
    canvas.FrameRect(24, wallTop + 16, 52, wallTop + 40, 2, {92, 60, 30, 255});
    return canvas;
}

CCanvas Bed(int width, int height, SColor plants, int rows)
{
    CCanvas canvas(width, height);
    canvas.FillRoundRect(0, 0, width, height, 10, {100, 66, 36, 255});
    for (int row = 0; row < rows; ++row) {
        const float y = 16.0f + static_cast<float>(row) * 20.0f;
        for (int plant = 0; plant < 7; ++plant) {
            canvas.FillEllipse(16.0f + static_cast<float>(plant) * 21.0f, y, 7.0f, 6.0f, plants);
        }
    }
    return canvas;
}

// The crops' pictures of several frames; none for another name.
std::vector<CCanvas> CropFrames(const std::string& name, int w, int h)
{
    std::vector<CCanvas> frames;
    if (name == "gradka_cell") {
        // Seeded, sprouting, growing, ripe.
        for (int stage = 0; stage < 4; ++stage) {
            CCanvas cell(w, h);
            cell.FillEllipse(20.0f, 28.0f, 16.0f, 6.0f, {80, 50, 26, 255});
            if (stage == 0) {
                for (int seed = 0; seed < 3; ++seed) {
                    cell.FillEllipse(12.0f + 8.0f * static_cast<float>(seed), 28.0f, 2.0f, 2.0f, {230, 210, 160, 255});
                }
            } else {
                const float leaf = 3.0f + 4.0f * static_cast<float>(stage);
                cell.FillEllipse(20.0f, 26.0f - leaf / 2.0f, leaf, leaf, {90, static_cast<uint8_t>(150 + 25 * stage), 60, 255});
            }
            if (stage == 3) {
                cell.FillEllipse(12.0f, 29.0f, 5.0f, 4.0f, {200, 160, 90, 255});
                cell.FillEllipse(28.0f, 29.0f, 5.0f, 4.0f, {200, 160, 90, 255});
            }
            frames.push_back(std::move(cell));
        }
    } else if (name == "tree_apples" || name == "tree_oranges" || name == "corn_fruits") {
        // From full to a single piece.
        const SColor colour = name == "tree_apples"    ? SColor{210, 40, 40, 255}
                              : name == "tree_oranges" ? SColor{240, 150, 30, 255}
                                                       : SColor{240, 210, 60, 255};
        for (int frame = 0; frame < 4; ++frame) {
            CCanvas fruit(w, h);
            const int pieces = 8 - 2 * frame - (frame == 3 ? 1 : 0);
            for (int piece = 0; piece < pieces; ++piece) {
                fruit.FillEllipse(10.0f + static_cast<float>((piece * 17) % (w - 20)), 12.0f + static_cast<float>((piece * 11) % (h - 24)),
                                  5.0f, 5.0f, colour);
            }
            frames.push_back(std::move(fruit));
        }
    } else if (name == "vine_berry") {
        // From full to empty.
        for (int frame = 0; frame < 5; ++frame) {
            CCanvas berries(w, h);
            for (int berry = 0; berry < 4 - frame; ++berry) {
                berries.FillEllipse(8.0f + 14.0f * static_cast<float>(berry), 15.0f, 6.0f, 6.0f, {120, 40, 140, 255});
            }
            frames.push_back(std::move(berries));
        }
    } else if (name == "corn_field" || name == "sunflower_field") {
        CCanvas field = Bed(w, h, {0, 0, 0, 0}, 0);
        const SColor stalk = name == "corn_field" ? SColor{110, 170, 60, 255} : SColor{90, 150, 50, 255};
        for (int plant = 0; plant < 7; ++plant) {
            const float px = 16.0f + static_cast<float>(plant) * 21.0f;
            field.FillRect(static_cast<int>(px) - 2, 20, static_cast<int>(px) + 2, h - 8, stalk);
            if (name == "sunflower_field") {
                field.FillEllipse(px, 22.0f, 8.0f, 8.0f, {250, 210, 40, 255});
                field.FillEllipse(px, 22.0f, 3.0f, 3.0f, {90, 60, 30, 255});
            }
        }
        frames.push_back(std::move(field));
    }
    return frames;
}

} // namespace

std::vector<PlaceTool::SLibrarySprite> GetVillageSprites()
{
    std::vector<PlaceTool::SLibrarySprite> sprites;
    for (const SVillageSprite& sprite : kSprites) {
        PlaceTool::SLibrarySprite entry;
        entry.id = SpriteId(sprite.name);
        entry.name = sprite.name;
        sprites.push_back(entry);
    }
    return sprites;
}

std::vector<CCanvas> MakeVillageFrames(const std::string& name)
{
    const SVillageSprite* sprite = FindSprite(name);
    if (sprite == nullptr) {
        return {};
    }
    const int w = sprite->width;
    const int h = sprite->height;
    if (std::vector<CCanvas> frames = CropFrames(name, w, h); !frames.empty()) {
        return frames;
    }
    CCanvas canvas(w, h);
    if (name == "house_1") {
        canvas = House(w, h, {178, 52, 40, 255});
    } else if (name == "house_2") {
        canvas = House(w, h, {60, 90, 160, 255});
    } else if (name == "house_site" || name == "house_walls" || name == "house_frame") {
        // The plot's foundation, then the walls, then the roof's beams.
        canvas.FillRect(8, h - 26, w - 8, h - 8, {150, 140, 120, 255});
        canvas.FrameRect(8, h - 26, w - 8, h - 8, 2, {100, 90, 70, 255});
        if (name != "house_site") {
            canvas.FillRect(20, 60, w - 20, h - 26, {200, 170, 120, 255});
            canvas.FrameRect(20, 60, w - 20, h - 26, 3, {120, 90, 50, 255});
        }
        if (name == "house_frame") {
            canvas.DrawLine(14.0f, 62.0f, static_cast<float>(w) / 2.0f, 12.0f, 4.0f, {120, 72, 30, 255});
            canvas.DrawLine(static_cast<float>(w) / 2.0f, 12.0f, static_cast<float>(w - 14), 62.0f, 4.0f, {120, 72, 30, 255});
        }
    } else if (name == "house_decor") {
        canvas.FillRect(2, 16, w - 2, h - 2, {150, 96, 52, 255});
        for (int flower = 0; flower < 5; ++flower) {
            canvas.FillEllipse(8.0f + 11.0f * static_cast<float>(flower), 12.0f, 5.0f, 5.0f,
                               {static_cast<uint8_t>(200 + 10 * flower), 80, 140, 255});
        }
    } else if (name == "material_pile") {
        for (int log = 0; log < 3; ++log) {
            canvas.FillRoundRect(4 + 6 * log, 24 - 10 * log, w - 4 - 6 * log, 38 - 10 * log, 6,
                                 {static_cast<uint8_t>(140 + 20 * log), 96, 52, 255});
        }
    } else if (name == "food_storage" || name == "food_storage_big") {
        canvas.FillRect(6, 30, w - 6, h - 2, {170, 120, 70, 255});
        canvas.FillRect(0, 10, w, 36, {120, 80, 40, 255});
        canvas.FillRect(w / 2 - 24, h - 60, w / 2 + 24, h - 2, {90, 56, 28, 255});
        canvas.FrameRect(6, 30, w - 6, h - 2, 3, {70, 42, 16, 255});
    } else if (name == "market") {
        for (int stripe = 0; stripe < 11; ++stripe) {
            const SColor colour = stripe % 2 == 0 ? SColor{220, 60, 60, 255} : SColor{245, 240, 225, 255};
            canvas.FillRect(stripe * 20, 0, stripe * 20 + 20, 36, colour);
        }
        canvas.FillRect(10, 36, w - 10, h - 2, {190, 150, 100, 255});
        canvas.FillRect(20, 60, w - 20, 76, {120, 80, 40, 255});
        canvas.FrameRect(10, 36, w - 10, h - 2, 3, {90, 56, 28, 255});
    } else if (name == "gradka_soil") {
        canvas = Bed(w, h, {100, 66, 36, 255}, 0);
    } else if (name == "gradka_sprouts") {
        canvas = Bed(w, h, {120, 200, 80, 255}, 4);
    } else if (name == "gradka_ripe") {
        canvas = Bed(w, h, {230, 190, 50, 255}, 4);
    } else if (name == "gradka_hat") {
        canvas.FillRoundRect(0, 0, w, h, 14, {200, 220, 235, 140});
        canvas.FrameRect(0, 0, w, h, 2, {120, 140, 160, 255});
    } else if (name == "gradka_sign") {
        canvas.FillRect(w / 2 - 3, 18, w / 2 + 3, h, {110, 70, 36, 255});
        canvas.FillRect(2, 2, w - 2, 22, {222, 196, 150, 255});
        canvas.FrameRect(2, 2, w - 2, 22, 2, {92, 60, 30, 255});
    } else if (name == "water_place") {
        canvas.FillEllipse(40.0f, 34.0f, 36.0f, 22.0f, {120, 120, 130, 255});
        canvas.FillEllipse(40.0f, 32.0f, 28.0f, 15.0f, {60, 130, 210, 255});
    } else if (name == "vineyard") {
        for (int row = 0; row < 4; ++row) {
            const int y = 16 + row * 24;
            canvas.DrawLine(4.0f, static_cast<float>(y), static_cast<float>(w - 4), static_cast<float>(y), 3.0f,
                            {110, 70, 36, 255});
            for (int leaf = 0; leaf < 9; ++leaf) {
                canvas.FillEllipse(14.0f + 21.0f * static_cast<float>(leaf), static_cast<float>(y - 5), 9.0f, 7.0f,
                                   {70, 150, 60, 255});
            }
        }
    } else if (name == "tree") {
        canvas.FillRect(w / 2 - 8, h - 44, w / 2 + 8, h, {110, 70, 36, 255});
        canvas.FillEllipse(static_cast<float>(w) / 2.0f, 44.0f, 42.0f, 42.0f, {60, 140, 60, 255});
    } else if (name == "bench") {
        canvas.FillRect(6, 18, w - 6, 26, {150, 100, 56, 255});
        canvas.FillRect(6, 30, w - 6, 38, {130, 86, 46, 255});
        canvas.FillRect(12, 38, 18, h, {90, 60, 30, 255});
        canvas.FillRect(w - 18, 38, w - 12, h, {90, 60, 30, 255});
    } else if (name == "fence") {
        for (int post = 0; post < 6; ++post) {
            canvas.FillRect(4 + post * 22, 2, 12 + post * 22, h, {180, 140, 90, 255});
        }
        canvas.FillRect(0, 8, w, 13, {150, 110, 70, 255});
        canvas.FillRect(0, 20, w, 25, {150, 110, 70, 255});
    }
    std::vector<CCanvas> frames;
    frames.push_back(std::move(canvas));
    return frames;
}

void AddVillageLayers(PlaceTool::SLayout& layout, uint32_t& nextLayerId)
{
    layout.definitions.push_back({DEF_CLASS, "class", 0});
    layout.definitions.push_back({DEF_VISIBLE, "bVisible", 3});
    layout.definitions.push_back({DEF_HOVER_ABLE, "bHoverAble", 3});
    layout.definitions.push_back({DEF_SORT_POINT, "sort_point", 4});
    layout.definitions.push_back({DEF_DUMMY, "dummy", 3});
    layout.definitions.push_back({DEF_FOOD_TRAFFIC_POS, "FoodTrafficPos", 4});
    CVillageWriter writer;
    PlaceTool::SLayer objects;
    objects.savedId = nextLayerId++;
    objects.name = "Objects";
    objects.objects = VillageObjects(writer);
    layout.layers.push_back(std::move(objects));
    PlaceTool::SLayer hints;
    hints.savedId = nextLayerId++;
    hints.name = "HintObjects";
    hints.objects = HintOutlines(writer);
    layout.layers.push_back(std::move(hints));
    // The garden bed's cells, in a layer the bed reads by its own name.
    PlaceTool::SLayer cells;
    cells.savedId = nextLayerId++;
    cells.name = "GRADKA_1";
    cells.objects = GardenBedCells(writer);
    layout.layers.push_back(std::move(cells));
}

} // namespace DemoData
