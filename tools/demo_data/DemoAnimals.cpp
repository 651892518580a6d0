/*
 * Places the farm buildings, cows and nesting areas in a level layout, and makes the pictures and
 * sounds that go with them. AddFarmAnimals registers the sprites in the map's library, lets one
 * CFarmWriter build the objects, and then moves them into the layers. The writer numbers objects
 * from a single counter, so its calls fix the saved ids, and reordering them changes those ids.
 * kSprites links the two halves: its names, order and sizes decide library ids and object sizes,
 * while MakeFarmFrames draws pictures under the same names.
 */
#include "tools/demo_data/DemoAnimals.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "tools/demo_data/LayoutDefinitions.h"
#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

using PlaceTool::SObject;

constexpr const char* kObjectSprites = "spr/objects.spr";
// Saved ids of these objects and sprite ids in the map's library, apart from the others'.
constexpr uint32_t kFirstObjectId = 33500;
// A sprite's id is this plus its index in kSprites: "egg" is 200 and "cow" is 204. Inserting a row
// in the middle of the table therefore renumbers the ones after it.
constexpr uint32_t kFirstSpriteId = 200;
// A chicken's sprite: four heading rows of nine frames.
constexpr int kChickenRows = 4;
constexpr int kChickenFrames = 9;

enum EDefinition : int32_t {
    DEF_FARM_CLASS = 3401,
    DEF_FARM_HOVER_ABLE,
};

// The size given to placed objects. MakeFarmFrames states its canvas sizes separately, so a change
// here has to be repeated there, or the object and its picture no longer match.
struct SFarmSprite {
    const char* name;
    int width;
    int height;
};

constexpr SFarmSprite kSprites[] = {
    {"egg", 20, 26}, {"hen_house", 150, 120}, {"korovnik", 260, 150}, {"sheepfold", 200, 130}, {"cow", 70, 48},
};

// An unknown name falls back to the first row, the egg, so a misspelt sprite gets a 20 x 26 object
// instead of an error.
const SFarmSprite& Look(const char* name)
{
    for (const SFarmSprite& sprite : kSprites) {
        if (std::string(sprite.name) == name) {
            return sprite;
        }
    }
    return kSprites[0];
}

uint32_t SpriteId(const char* name)
{
    for (uint32_t index = 0; index < std::size(kSprites); ++index) {
        if (std::string(kSprites[index].name) == name) {
            return kFirstSpriteId + index;
        }
    }
    // Unlike Look, an unknown name gives 0 here, which is not an id of this table.
    return 0;
}

// The definition of that name the layout has already, else a new one.
class CFarmWriter {
public:
    explicit CFarmWriter(PlaceTool::SLayout& layout)
        : m_class(Definition(layout, "class", 0, DEF_FARM_CLASS)),
          m_hoverAble(Definition(layout, "bHoverAble", 3, DEF_FARM_HOVER_ABLE))
    {
    }

    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        const SFarmSprite& look = Look(sprite);
        // The counter moves on with each object made, members included. For the hen house the view
        // takes 33500, the other four members 33501 to 33504, and the group itself 33505, since
        // members are built before their group.
        SObject object = PlaceTool::Placed(1, name, m_nextId++, x, y);
        object.spriteId = SpriteId(sprite);
        object.size[0] = static_cast<float>(look.width);
        object.size[1] = static_cast<float>(look.height);
        return object;
    }
    // A closed outline in map pixels.
    SObject Area(const char* name, float left, float top, float right, float bottom)
    {
        // The outline stands at the origin with no size or pivot, so its points can be given
        // directly as map positions.
        SObject outline = PlaceTool::Placed(2, name, m_nextId++, 0, 0);
        outline.size[0] = 0;
        outline.size[1] = 0;
        outline.pivot[0] = 0;
        outline.pivot[1] = 0;
        outline.shape.closed = true;
        for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {right, bottom}, {left, bottom}}) {
            PlaceTool::SSplinePoint point;
            // Both handles lie on the point itself, which keeps the four edges straight.
            point.position[0] = point.in[0] = point.out[0] = x;
            point.position[1] = point.in[1] = point.out[1] = y;
            outline.shape.points.push_back(point);
        }
        return outline;
    }
    SObject Point(const char* name, float x, float y)
    {
        SObject point = PlaceTool::Placed(5, name, m_nextId++, x, y);
        point.size[0] = 16;
        point.size[1] = 16;
        return point;
    }
    SObject Group(const char* name, const char* className, float x, float y, float width, float height,
                  std::vector<SObject> members)
    {
        SObject group = PlaceTool::Placed(4, name, m_nextId++, x, y);
        group.flags = 0;
        group.size[0] = width;
        group.size[1] = height;
        // A null class name leaves the "class" property out altogether; the upgrade group of the
        // sheep fold is made this way.
        if (className != nullptr) {
            PlaceTool::SValue value;
            value.definitionId = m_class;
            value.name = "class";
            value.typeName = "String";
            value.type = 0;
            value.text = className;
            group.values.values.push_back(value);
        }
        PlaceTool::SValue hover;
        hover.definitionId = m_hoverAble;
        hover.name = "bHoverAble";
        hover.typeName = "bool";
        hover.type = 3;
        hover.boolByte = 1;
        group.values.values.push_back(hover);
        // Members are built before the group has an id, so their parent is filled in here. The
        // inner loop reaches one level further down, to the members of a nested group; anything
        // deeper relies on the Group call that made it.
        for (SObject& member : members) {
            member.parentId = group.savedId;
            for (SObject& inner : member.members) {
                inner.parentId = member.savedId;
            }
        }
        group.members = std::move(members);
        return group;
    }
    // A building: its view, the ground before its door, its blocked plot, the area that takes the
    // mouse and the point its buy button shows at, plus any further members.
    SObject Building(const char* name, const char* className, const char* sprite, float x, float y,
                     std::vector<SObject> more = {})
    {
        const SFarmSprite& look = Look(sprite);
        const float halfWidth = static_cast<float>(look.width) / 2.0f;
        const float halfHeight = static_cast<float>(look.height) / 2.0f;
        // For the hen house, 150 x 120 at (700, 760), the half sizes are 75 and 60. LOCATION
        // becomes x 670 to 730, y 824 to 854, just below the picture; BLOCK x 635 to 765, y 750 to
        // 814, the lower half only; HIT_TEST the whole picture, x 625 to 775, y 700 to 820; and
        // MENU_BUY stands 20 above the top, at (700, 680).
        std::vector<SObject> members = {
            Sprite("VIEW", sprite, x, y),
            Area("LOCATION", x - 30.0f, y + halfHeight + 4.0f, x + 30.0f, y + halfHeight + 34.0f),
            Area("BLOCK", x - halfWidth + 10.0f, y - 10.0f, x + halfWidth - 10.0f, y + halfHeight - 6.0f),
            Area("HIT_TEST", x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight),
            Point("MENU_BUY", x, y - halfHeight - 20.0f),
        };
        // Extra members follow the five fixed ones and keep the order they came in.
        for (SObject& member : more) {
            members.push_back(std::move(member));
        }
        return Group(name, className, x, y, 2.0f * halfWidth, 2.0f * halfHeight + 40.0f, std::move(members));
    }
    // The material pile beside a building: the house's own pile picture.
    SObject Pile(const char* name, float x, float y)
    {
        SObject pile = Group(name, "KXObjects::CKXBuildMaterials", x, y, 64, 40, {Area("HIT_TEST", x - 32, y - 20, x + 32, y + 20)});
        return pile;
    }

private:
    int32_t m_class;
    int32_t m_hoverAble;
    uint32_t m_nextId = kFirstObjectId;
};

CCanvas Barn(int width, int height, SColor walls, SColor roof)
{
    CCanvas canvas(width, height);
    // The walls start two fifths of the way down: 48 for a height of 120, 60 for 150. The roof is
    // painted after the walls and ends 4 pixels below their top, which hides the upper line of
    // their frame.
    const int wallTop = height * 2 / 5;
    canvas.FillRect(8, wallTop, width - 8, height - 4, walls);
    canvas.FrameRect(8, wallTop, width - 8, height - 4, 2, {70, 40, 20, 255});
    canvas.FillPolygon({{0.0f, static_cast<float>(wallTop + 4)},
                        {static_cast<float>(width) / 2.0f, 4.0f},
                        {static_cast<float>(width), static_cast<float>(wallTop + 4)}},
                       roof);
    canvas.FillRect(width / 2 - 18, height - 52, width / 2 + 18, height - 4, {90, 56, 28, 255});
    return canvas;
}

// A chicken seen from one of four headings, its legs in one of nine steps; pecking bends its head.
CCanvas Chicken(int row, int frame, bool white, bool pecking)
{
    CCanvas canvas(40, 32);
    const SColor body = white ? SColor{245, 245, 235, 255} : SColor{176, 112, 56, 255};
    // Pecking lowers the head by 1.2 pixels a frame, from 0 in the first to 9.6 in the last; a
    // walking chicken keeps its head level.
    const float lean = pecking ? static_cast<float>(frame) * 1.2f : 0.0f;
    // Nine steps of 0.7 add up to 6.3, about one full turn of the sine, so the last frame leads
    // back into the first. The legs take the offset with opposite signs and swing against each
    // other.
    const float step = std::sin(static_cast<float>(frame) * 0.7f) * 3.0f;
    canvas.DrawLine(16.0f, 24.0f, 16.0f + step, 31.0f, 2.0f, {220, 160, 40, 255});
    canvas.DrawLine(24.0f, 24.0f, 24.0f - step, 31.0f, 2.0f, {220, 160, 40, 255});
    canvas.FillEllipse(20.0f, 18.0f, 12.0f, 8.0f, body);
    // The headings differ only in the head's place: it moves 2 pixels left per row, from 28 in row
    // 0 to 22 in row 3.
    const float headX = 28.0f - static_cast<float>(row) * 2.0f + lean * 0.3f;
    const float headY = 10.0f + lean;
    canvas.FillEllipse(headX, headY, 5.0f, 5.0f, body);
    canvas.FillEllipse(headX, headY - 5.0f, 2.0f, 2.0f, {210, 30, 30, 255});
    canvas.FillPolygon({{headX + 4.0f, headY}, {headX + 9.0f, headY + 1.0f}, {headX + 4.0f, headY + 2.0f}},
                       {230, 170, 30, 255});
    return canvas;
}

} // namespace

// The hen house west of the village with its nesting areas before it, the cow house and the sheep
// fold on the meadows east of it; all outside the new game's first view and hidden until bought.
void AddFarmAnimals(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SSpriteFile& file : levelMap.spriteFiles) {
        if (file.name == kObjectSprites) {
            for (const std::string& name : GetFarmObjectSpriteNames()) {
                // The id stored here is the one CFarmWriter::Sprite puts in an object's spriteId;
                // both come from SpriteId, so the reference holds.
                file.sprites.push_back({SpriteId(name.c_str()), name});
            }
        }
    }
    CFarmWriter w(levelMap);
    std::vector<SObject> objects;
    objects.push_back(w.Building("HEN_HOUSE", "KXObjects::CKXHenHouse", "hen_house", 700, 760));
    objects.push_back(w.Pile("HEN_HOUSE_MATER", 800, 840));
    objects.push_back(w.Point("CHICKEN_BUY", 620, 700));

    // The cows stand in the front of the house, within its hit area: a click on a cow is the
    // house's to hear.
    std::vector<SObject> places;
    for (int place = 0; place < 3; ++place) {
        // The places are 80 apart around the house's centre: x is 2480, 2560 and 2640.
        const float x = 2560.0f + 80.0f * static_cast<float>(place - 1);
        places.push_back(w.Sprite(("COW_" + std::to_string(place)).c_str(), "cow", x, 690));
        places.push_back(w.Area(("COW_LOC_" + std::to_string(place)).c_str(), x - 20.0f, 770, x + 20.0f, 790));
    }
    objects.push_back(w.Building("KOROVNIK", "KXObjects::CKXKorovnik", "korovnik", 2560, 640, std::move(places)));
    objects.push_back(w.Pile("KOROVNIK_MATER", 2720, 700));
    objects.push_back(w.Point("BUY_COW_PLACE_1", 2520, 560));
    objects.push_back(w.Point("BUY_COW_PLACE_2", 2600, 560));

    // Made before the building so that it can be passed in as a member; Building's Group call then
    // sets its parent.
    SObject upgrade = w.Group("UPG_BUILD", nullptr, 2700, 1260, 60, 40, {w.Sprite("VIEW", "egg", 2700, 1260)});
    objects.push_back(w.Building("SHEEPFOLD", "KXObjects::CKXSheepFold", "sheepfold", 2640, 1200, {std::move(upgrade)}));
    objects.push_back(w.Pile("SHEEPFOLD_MATER", 2780, 1260));

    // With no "Objects" layer the buildings are dropped, yet the nesting layer below is still
    // added.
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name == "Objects") {
            for (SObject& object : objects) {
                layer.objects.push_back(std::move(object));
            }
        }
    }
    PlaceTool::SLayer nests;
    // The new layer takes the highest layer id plus one: layers 1, 2 and 7 give 8, and a layout
    // without layers gives 1.
    uint32_t layerId = 0;
    for (const PlaceTool::SLayer& layer : levelMap.layers) {
        layerId = std::max(layerId, layer.savedId);
    }
    nests.savedId = layerId + 1;
    nests.name = "ChickenNesting";
    nests.objects = {w.Area("nest_west", 600, 880, 680, 930), w.Area("nest_east", 740, 880, 820, 930)};
    levelMap.layers.push_back(std::move(nests));
}

std::vector<std::string> GetFarmObjectSpriteNames()
{
    std::vector<std::string> names;
    for (const SFarmSprite& sprite : kSprites) {
        names.emplace_back(sprite.name);
    }
    return names;
}

std::vector<std::string> GetChickenSpriteNames()
{
    return {"chick_walk", "chickW_walk", "chick_kluv", "chickW_kluv"};
}

// Buildings and the egg have one frame, the cow three and each chicken sprite 36. An unknown name
// yields an empty list.
std::vector<CCanvas> MakeFarmFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    if (sprite == "egg") {
        CCanvas egg(20, 26);
        egg.FillEllipse(10.0f, 14.0f, 8.0f, 11.0f, {250, 244, 228, 255});
        egg.FillEllipse(7.0f, 10.0f, 2.0f, 3.0f, {255, 255, 255, 255});
        frames.push_back(std::move(egg));
    } else if (sprite == "hen_house") {
        frames.push_back(Barn(150, 120, {214, 180, 120, 255}, {170, 60, 40, 255}));
    } else if (sprite == "korovnik") {
        frames.push_back(Barn(260, 150, {190, 60, 50, 255}, {120, 110, 100, 255}));
    } else if (sprite == "sheepfold") {
        frames.push_back(Barn(200, 130, {200, 200, 190, 255}, {90, 110, 70, 255}));
    } else if (sprite == "cow") {
        // Standing, lowering its head, grazing.
        for (int pose = 0; pose < 3; ++pose) {
            CCanvas cow(70, 48);
            cow.FillRoundRect(8, 10, 54, 34, 8.0f, {245, 245, 245, 255});
            cow.FillEllipse(24.0f, 20.0f, 7.0f, 5.0f, {30, 30, 30, 255});
            for (int leg = 0; leg < 4; ++leg) {
                cow.FillRect(12 + leg * 12, 32, 16 + leg * 12, 46, {60, 60, 60, 255});
            }
            // The head sinks by 8 pixels a pose: 14, 22, then 30.
            const float headY = 14.0f + 8.0f * static_cast<float>(pose);
            cow.FillEllipse(60.0f, headY, 8.0f, 7.0f, {240, 240, 240, 255});
            frames.push_back(std::move(cow));
        }
    } else if (sprite == "chick_walk" || sprite == "chickW_walk" || sprite == "chick_kluv" || sprite == "chickW_kluv") {
        // With a start position of 0, rfind tests the beginning of the name only, so this is a
        // prefix check.
        const bool white = sprite.rfind("chickW_", 0) == 0;
        const bool pecking = sprite.find("kluv") != std::string::npos;
        // Frames are stored row by row: row 2, frame 4 is at index 2 * 9 + 4 = 22.
        for (int row = 0; row < kChickenRows; ++row) {
            for (int frame = 0; frame < kChickenFrames; ++frame) {
                frames.push_back(Chicken(row, frame, white, pecking));
            }
        }
    }
    return frames;
}

std::vector<SSoundEntry> GetFarmSoundEntries()
{
    // The paths have to match the names MakeFarmSound compares with; a path it does not know
    // yields no bytes.
    return {{"game", ESoundKind::Effect, "AMB_HEN_HOUSE", "sounds/amb_hen_house.wav"},
            {"game", ESoundKind::Effect, "AMB_SHEEPFOLD", "sounds/amb_sheepfold.wav"},
            {"game", ESoundKind::Effect, "CHICKEN_CLICK", "sounds/chicken_click.wav"},
            {"game", ESoundKind::Effect, "CHICKEN_EGG", "sounds/chicken_egg.wav"},
            {"game", ESoundKind::Effect, "COW_MOO", "sounds/cow_moo.wav"}};
}

std::vector<uint8_t> MakeFarmSound(const std::string& file)
{
    // Short notes: a cluck is a quick falling chirp, the moo a long low slide, the ambiences a
    // murmur of either that loops.
    const auto cluck = [](CSynth& synth, double at, double pitch) {
        // The pitch slides down to 0.7 of its start: 900 ends at 630.
        synth.AddNote({EWave::Square, at, 0.08, pitch, pitch * 0.7, 0.3, 0.005, 0.03, 0.6, 0.04});
    };
    if (file == "sounds/chicken_click.wav") {
        CSynth synth(22050, 0.4);
        cluck(synth, 0.0, 900.0);
        cluck(synth, 0.15, 1100.0);
        synth.Normalise(0.6f);
        return EncodeWavPcm16(synth);
    }
    if (file == "sounds/chicken_egg.wav") {
        CSynth synth(22050, 0.6);
        cluck(synth, 0.0, 700.0);
        cluck(synth, 0.12, 700.0);
        cluck(synth, 0.3, 1200.0);
        synth.Normalise(0.6f);
        return EncodeWavPcm16(synth);
    }
    if (file == "sounds/cow_moo.wav") {
        CSynth synth(22050, 1.2);
        synth.AddNote({EWave::Triangle, 0.0, 1.1, 140.0, 110.0, 0.5, 0.1, 0.3, 0.7, 0.3});
        synth.Normalise(0.6f);
        return EncodeWavPcm16(synth);
    }
    if (file == "sounds/amb_hen_house.wav") {
        CSynth synth(22050, 2.0);
        for (int note = 0; note < 5; ++note) {
            // The clucks start at 0.3, 0.65, 1.0, 1.35 and 1.7 with pitches 650, 740, 830, 650 and
            // 740. The last is over before the two seconds end, so the loop does not cut into it.
            cluck(synth, 0.3 + 0.35 * note, 650.0 + 90.0 * (note % 3));
        }
        // The ambiences are normalised to half the level of the clicks and the moo, as they play
        // on in the background.
        synth.Normalise(0.3f);
        return EncodeWavPcm16(synth);
    }
    if (file == "sounds/amb_sheepfold.wav") {
        CSynth synth(22050, 2.0);
        synth.AddNote({EWave::Triangle, 0.2, 0.6, 320.0, 300.0, 0.3, 0.05, 0.1, 0.7, 0.2});
        synth.AddNote({EWave::Triangle, 1.1, 0.6, 360.0, 330.0, 0.3, 0.05, 0.1, 0.7, 0.2});
        synth.Normalise(0.3f);
        return EncodeWavPcm16(synth);
    }
    return {};
}

} // namespace DemoData
