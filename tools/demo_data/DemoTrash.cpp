/*
 * Adds the rubbish to a level map and draws its sprites. AddTrashObjects first enters the sprite
 * names in the map's sprite file, then puts the heaps and the cave's objects in the "Objects"
 * layer, and last appends a layer with the random places. One CTrashWriter makes all the objects
 * of a run and numbers them from a single counter. The sprite table ties the parts together: ids,
 * object sizes and canvas sizes all come from it.
 */
#include "tools/demo_data/DemoTrash.h"

#include <algorithm>
#include <utility>

#include "tools/demo_data/DemoWorkPlaces.h"
#include "tools/demo_data/LayoutDefinitions.h"

namespace DemoData {

namespace {

using PlaceTool::SObject;

constexpr const char* kObjectSprites = "spr/objects.spr";
constexpr uint32_t kFirstObjectId = 38900;
constexpr uint32_t kFirstSpriteId = 410;
// These three ids are handed to Definition; the values written later carry the ids it returns, not
// these constants directly.
constexpr int32_t kOwnClassDefinition = 38890;
constexpr int32_t kOwnVisibleDefinition = 38891;
constexpr int32_t kOwnActiveDefinition = 38892;

// A row's place in the table decides its sprite id, so inserting or moving a row changes the ids
// of the rows after it.
struct STrashSprite {
    const char* name;
    int width;
    int height;
};

// "trash" is the trash manager's bag; the heaps are made of leaves and litter; "random_trash" lies
// on the random places.
constexpr STrashSprite kSprites[] = {
    {"trash", 36, 32}, {"trash_leaves", 44, 28}, {"trash_litter", 40, 30}, {"random_trash", 48, 36}};

// An unknown name gives the first row and not an error. A caller that must tell the difference
// compares the returned name, as MakeTrashFrames does.
const STrashSprite& Look(const char* name)
{
    for (const STrashSprite& sprite : kSprites) {
        if (std::string(sprite.name) == name) {
            return sprite;
        }
    }
    return kSprites[0];
}

// The id is the first id plus the row: "trash" is 410 and "random_trash" 413. An unknown name
// gives 0.
uint32_t SpriteId(const char* name)
{
    for (uint32_t index = 0; index < std::size(kSprites); ++index) {
        if (std::string(kSprites[index].name) == name) {
            return kFirstSpriteId + index;
        }
    }
    return 0;
}

// Makes level objects with running ids and attaches their property values. The counter starts at
// the same id in every new writer, so all objects added to one map in a run must come from the
// same writer, or ids would repeat.
class CTrashWriter {
public:
    explicit CTrashWriter(PlaceTool::SLayout& layout)
        : m_class(Definition(layout, "class", 0, kOwnClassDefinition)),
          m_visible(Definition(layout, "bVisible", 3, kOwnVisibleDefinition)),
          m_active(Definition(layout, "bActive", 3, kOwnActiveDefinition))
    {
    }

    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        // The object takes its size from the sprite table, the same numbers the canvas is made
        // with.
        const STrashSprite& look = Look(sprite);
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
    // A closed outline of the rectangle centred on (x, y): what blocks the walk grid.
    SObject Area(const char* name, float x, float y, float width, float height)
    {
        // The object itself stands at 0, 0 with no size or pivot, because the outline's points
        // below carry the full level coordinates.
        SObject outline = PlaceTool::Placed(2, name, m_nextId++, 0, 0);
        outline.size[0] = 0;
        outline.size[1] = 0;
        outline.pivot[0] = 0;
        outline.pivot[1] = 0;
        outline.shape.closed = true;
        const float left = x - width / 2.0f;
        const float top = y - height / 2.0f;
        for (const auto& [px, py] : {std::pair{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}}) {
            PlaceTool::SSplinePoint point;
            // Both handles lie on the point itself, so the spline runs straight from corner to
            // corner. The corners go round from top left through top right, and the closed flag
            // adds the edge from the last back to the first.
            point.position[0] = point.in[0] = point.out[0] = px;
            point.position[1] = point.in[1] = point.out[1] = py;
            outline.shape.points.push_back(point);
        }
        return outline;
    }
    SObject Group(const char* name, float x, float y, float width, float height, std::vector<SObject> members,
                  uint32_t id = 0)
    {
        // An id of 0 means "take the next one"; a given id is used as it is and leaves the counter
        // alone.
        SObject group = PlaceTool::Placed(4, name, id != 0 ? id : m_nextId++, x, y);
        group.flags = 0;
        group.size[0] = width;
        group.size[1] = height;
        // The members exist before their group, so their parent can only be set here, once the
        // group's id is known. Only direct members are touched: the pieces of a heap point to its
        // "TRASH" group, and that group points to the heap.
        for (SObject& member : members) {
            member.parentId = group.savedId;
        }
        group.members = std::move(members);
        return group;
    }
    // A heap of `pieces` pieces in two rows over (x, y), hidden until the level shows it: the
    // pieces, the area that takes the mouse, where villagers stand, what it blocks and its bar.
    SObject Heap(const char* name, const char* className, float x, float y, int pieces, uint32_t id = 0)
    {
        std::vector<SObject> litter;
        for (int index = 0; index < pieces; ++index) {
            // Half the pieces, rounded up, make a row. With 6 pieces a row has 3, so index 4 falls
            // in column 1 of row 1 and lies at x - 60 + 30 + 12 = x - 18 and y - 10 + 22 = y + 12.
            // With no pieces the loop body never runs, so nothing is divided by zero.
            const int column = index % ((pieces + 1) / 2);
            const int row = index / ((pieces + 1) / 2);
            litter.push_back(Sprite("piece", index % 2 == 0 ? "trash_leaves" : "trash_litter",
                                    x - 60.0f + 30.0f * static_cast<float>(column) + 12.0f * static_cast<float>(row),
                                    y - 10.0f + 22.0f * static_cast<float>(row)));
        }
        // The width follows the longer row: 6 pieces give 30 * 3 + 40 = 130, and 8 give 160. The
        // blocked area is 30 narrower than that.
        const float width = 30.0f * static_cast<float>((pieces + 1) / 2) + 40.0f;
        // Ids are taken from the inside out: the pieces first, then the boxes and the outline,
        // then "TRASH", and the heap last. A heap of 6 pieces uses 12 ids; one of 8 uses 14, or 13
        // when it is given its own id.
        SObject heap = Group(name, x, y, width, 80.0f,
                             {Box("HIT_TEST", x, y, width, 70.0f), Box("LOCATION", x, y + 48.0f, 60.0f, 20.0f),
                              Area("BLOCK", x, y, width - 30.0f, 30.0f), Box("MENU_BAR", x, y - 50.0f, 0.0f, 0.0f),
                              Group("TRASH", x, y, width, 70.0f, std::move(litter))},
                             id);
        Class(heap, className);
        Hide(heap);
        return heap;
    }
    // Appends without looking for an earlier value, as do Hide and Deactivate, so each is meant to
    // be called once per object. The type name and number match those the definition was requested
    // with in the constructor.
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
    // Separate from Hide: it writes "bActive" and leaves "bVisible" alone, so an object can be
    // switched off without being marked hidden.
    void Deactivate(SObject& object) const
    {
        PlaceTool::SValue value;
        value.definitionId = m_active;
        value.name = "bActive";
        value.typeName = "bool";
        value.type = 3;
        value.boolByte = 0;
        object.values.values.push_back(value);
    }

private:
    int32_t m_class;
    int32_t m_visible;
    int32_t m_active;
    uint32_t m_nextId = kFirstObjectId;
};

// Below the waterfall: the cave, the stones its explosion leaves (hidden until then), and the
// branch that lies before the waterfall's own cave, inactive until the level wakes it.
void AddCaveObjects(CTrashWriter& w, PlaceTool::SLayer& layer)
{
    // The heap sits at the cave's own x, 40 below the "CAVE" box, and the branch lies in the same
    // way below "WATERFALL_CAVE". Moving one of these constants moves both objects of its pair.
    constexpr float kCaveX = 2450.0f;
    constexpr float kCaveY = 300.0f;
    constexpr float kBranchX = 2620.0f;
    layer.objects.push_back(w.Box("CAVE", kCaveX, kCaveY - 40.0f, 80.0f, 60.0f));
    layer.objects.push_back(w.Heap("CAVE_TRASH", "KXObjects::CKXCaveBlock", kCaveX, kCaveY, 6));
    SObject hollow = w.Box("WATERFALL_CAVE", kBranchX, kCaveY - 40.0f, 60.0f, 60.0f);
    w.Hide(hollow);
    layer.objects.push_back(std::move(hollow));
    SObject branch = w.Group("TREE_BRANCH", kBranchX, kCaveY, 120.0f, 40.0f, {w.Box("HIT_TEST", kBranchX, kCaveY, 120.0f, 40.0f)});
    w.Class(branch, "KXObjects::CKXTreeBranch");
    w.Deactivate(branch);
    layer.objects.push_back(std::move(branch));
}

} // namespace

// Meant to run once per map: a second run would enter the sprites again and hand out the same
// object ids from 38900 on.
void AddTrashObjects(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SSpriteFile& file : levelMap.spriteFiles) {
        if (file.name == kObjectSprites) {
            for (const std::string& name : GetTrashSpriteNames()) {
                // The id written here is the one CTrashWriter::Sprite puts in its objects, since
                // both ask SpriteId; that is how an object finds its picture.
                file.sprites.push_back({SpriteId(name.c_str()), name});
            }
        }
    }
    CTrashWriter w(levelMap);
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name != "Objects") {
            continue;
        }
        // The well's litter, a plain hidden point so far, becomes its heap under the same id.
        uint32_t wellId = 0;
        const auto well = std::find_if(layer.objects.begin(), layer.objects.end(),
                                       [](const SObject& object) { return object.name == "WELL_TRASH"; });
        if (well != layer.objects.end()) {
            // The id must be read before the erase, which invalidates the iterator. If the map has
            // no such point, the id stays 0 and the heap gets a new one.
            wellId = well->savedId;
            layer.objects.erase(well);
        }
        layer.objects.push_back(w.Heap("WELL_TRASH", "KXObjects::CTrashOnObjectCom", 1300.0f, 1130.0f, 8, wellId));
        layer.objects.push_back(w.Heap("SCIENCE_HOUSE_TRASH", "KXObjects::CTrashOnObjectCom", kScienceHouseX,
                                        kScienceHouseY + 60.0f, 6));
        layer.objects.push_back(w.Heap("FOUNTAIN_TRASH", "KXObjects::CTrashOnObjectCom", 1450.0f, 960.0f, 6));
        layer.objects.push_back(w.Heap("PALACE_TRASH", "KXObjects::CKXPalaceTrash", 1850.0f, 1450.0f, 8));
        AddCaveObjects(w, layer);
        // Only the first layer called "Objects" receives the heaps.
        break;
    }
    PlaceTool::SLayer places;
    uint32_t layerId = 0;
    // The new layer's id is one above the highest in use; a map without layers would give it 1.
    for (const PlaceTool::SLayer& layer : levelMap.layers) {
        layerId = std::max(layerId, layer.savedId);
    }
    places.savedId = layerId + 1;
    places.name = "RandomTrash";
    const std::pair<float, float> spots[] = {{1000.0f, 1000.0f}, {1150.0f, 1250.0f}, {1400.0f, 1300.0f},
                                             {1600.0f, 1000.0f}, {1200.0f, 850.0f},  {1550.0f, 1200.0f}};
    int index = 1;
    for (const auto& [x, y] : spots) {
        places.objects.push_back(w.Sprite(("RANDOM_TRASH_" + std::to_string(index++)).c_str(), "random_trash", x, y));
    }
    // Appended only after the loops over the layers are done, because growing the vector while
    // walking it would invalidate the references.
    levelMap.layers.push_back(std::move(places));
}

std::vector<std::string> GetTrashSpriteNames()
{
    std::vector<std::string> names;
    for (const STrashSprite& sprite : kSprites) {
        names.emplace_back(sprite.name);
    }
    return names;
}

std::vector<CCanvas> MakeTrashFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    const STrashSprite& look = Look(sprite.c_str());
    // Look falls back to the first row for an unknown name, so this comparison keeps a foreign
    // sprite from being drawn as the bag; it gets no frames at all.
    if (sprite != look.name) {
        return frames;
    }
    CCanvas canvas(look.width, look.height);
    if (sprite == "trash") {
        canvas.FillEllipse(18.0f, 19.0f, 15.0f, 12.0f, {60, 62, 58, 255});
        canvas.FillRect(14, 2, 22, 9, {80, 82, 76, 255});
    } else if (sprite == "trash_leaves") {
        canvas.FillEllipse(22.0f, 16.0f, 20.0f, 11.0f, {120, 92, 40, 255});
        canvas.FillEllipse(14.0f, 12.0f, 8.0f, 5.0f, {170, 120, 50, 255});
        canvas.FillEllipse(30.0f, 18.0f, 7.0f, 4.0f, {140, 150, 60, 255});
    } else if (sprite == "trash_litter") {
        canvas.FillEllipse(20.0f, 18.0f, 18.0f, 10.0f, {96, 84, 70, 255});
        canvas.FillRect(8, 8, 18, 16, {200, 196, 180, 255});
        canvas.FillRect(24, 12, 34, 20, {150, 60, 50, 255});
    } else {
        // Only "random_trash" is left here, as the check above lets through just the table's
        // names. A new row in the table needs its own branch, or it would be drawn like this one.
        canvas.FillEllipse(24.0f, 22.0f, 21.0f, 12.0f, {90, 80, 66, 255});
        canvas.FillRect(10, 10, 22, 20, {210, 210, 200, 255});
        canvas.FillRect(26, 14, 38, 24, {60, 110, 160, 255});
        canvas.FillEllipse(34.0f, 10.0f, 5.0f, 5.0f, {190, 170, 60, 255});
    }
    frames.push_back(std::move(canvas));
    return frames;
}

} // namespace DemoData
