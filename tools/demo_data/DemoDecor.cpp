/*
 * Places the decorations in the level map, draws their pictures and synthesises their sounds. The
 * table kSprites ties the first two together: its order gives the sprite ids, and its sizes serve
 * both the placed objects and the canvases that MakeDecorFrames paints. AddDecorObjects registers
 * the sprites in the map's library, builds the objects through one CDecorWriter, checks their
 * names and only then moves them into the map. The picture and sound makers return an empty result
 * for a name they do not know.
 */
#include "tools/demo_data/DemoDecor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/world/level/LevelObjectID.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/LayoutDefinitions.h"
#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

using PlaceTool::SObject;

constexpr const char* kObjectSprites = "spr/objects.spr";
// Saved ids of these objects and sprite ids in the map's library, apart from the others'.
constexpr uint32_t kFirstObjectId = 31700;
// Row n of kSprites gets the id 140 + n, so its seventeen rows take 140 to 156.
constexpr uint32_t kFirstSpriteId = 140;
// Has to match the "vase_" rows of kSprites. A kind without a row would be placed with sprite id 0
// and the size of the first row.
constexpr int kVaseKinds = 7;
// Where the first vase's model stands, on the square's south edge.
constexpr float kVaseSellerX = 1560.0f;
constexpr float kVaseSellerY = 1280.0f;

enum EDefinition : int32_t {
    DEF_DECOR_CLASS = 3301,
    DEF_DECOR_VISIBLE,
    DEF_DECOR_HOVER_ABLE,
};

struct SDecorSprite {
    const char* name;
    int width;
    int height;
};

// The row order is part of the data: a row put in the middle shifts the sprite id of each row
// after it, so new sprites belong at the end. A new row also needs a branch in MakeDecorFrames, or
// it gets no frames.
constexpr SDecorSprite kSprites[] = {
    {"rain_spot", 3, 22},       {"rain_splash", 24, 10},    {"statue_eagle", 48, 72},   {"statue_venus", 40, 80},
    {"statue_flamingo", 40, 72}, {"statue_cat", 44, 52},     {"statue_gnome", 36, 48},   {"square_flowers", 96, 40},
    {"flower_fence", 120, 32},         {"flower_patch", 64, 36},   {"vase_1", 28, 40},         {"vase_2", 28, 40},
    {"vase_3", 28, 40},         {"vase_4", 28, 40},         {"vase_5", 28, 40},         {"vase_6", 28, 40},
    {"vase_7", 28, 40},
};

// An unknown name yields the first row instead of an error, so a caller that must tell the
// difference compares the returned name with its own, as MakeDecorFrames does.
const SDecorSprite& Look(const std::string& name)
{
    for (const SDecorSprite& sprite : kSprites) {
        if (name == sprite.name) {
            return sprite;
        }
    }
    return kSprites[0];
}

// Counts from the row's index, so "statue_eagle" in row 2 gets 142 and "vase_1" in row 10 gets
// 150. An unknown name gives 0, which is outside the range of these ids.
uint32_t SpriteId(const std::string& name)
{
    for (uint32_t index = 0; index < std::size(kSprites); ++index) {
        if (name == kSprites[index].name) {
            return kFirstSpriteId + index;
        }
    }
    return 0;
}

// Both handles lie on the point itself, which leaves the spline no curve: the outline runs
// straight from corner to corner.
PlaceTool::SSplinePoint Corner(float x, float y)
{
    PlaceTool::SSplinePoint point;
    point.position[0] = point.in[0] = point.out[0] = x;
    point.position[1] = point.in[1] = point.out[1] = y;
    return point;
}

// Makes the map objects and numbers them from one running id, in the order of the calls. A group's
// members are made before the group, so they hold the lower ids: the first river's outlines take
// 31700 and 31701 and its group 31702. Making another object in between renumbers the later ones,
// and a second writer would start at 31700 again.
class CDecorWriter {
public:
    // The type numbers 0 and 3 given here must stay the same as those that Group and Flag write
    // into their values.
    explicit CDecorWriter(PlaceTool::SLayout& layout)
        : m_class(Definition(layout, "class", 0, DEF_DECOR_CLASS)),
          m_visible(Definition(layout, "bVisible", 3, DEF_DECOR_VISIBLE)),
          m_hoverAble(Definition(layout, "bHoverAble", 3, DEF_DECOR_HOVER_ABLE))
    {
    }

    SObject Sprite(const char* name, const char* sprite, float x, float y)
    {
        const SDecorSprite& look = Look(sprite);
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
    // A closed outline through the map points.
    SObject Outline(const char* name, const std::vector<std::pair<float, float>>& points)
    {
        // The outline sits at the origin without size or pivot because its points are map
        // coordinates already; a position of its own would count as a second offset.
        SObject outline = PlaceTool::Placed(2, name, m_nextId++, 0, 0);
        outline.size[0] = 0;
        outline.size[1] = 0;
        outline.pivot[0] = 0;
        outline.pivot[1] = 0;
        outline.shape.closed = true;
        for (const auto& [x, y] : points) {
            outline.shape.points.push_back(Corner(x, y));
        }
        return outline;
    }
    // Takes the members over and makes them children of the new group. Only members passed in here
    // get their parentId; one added to the group afterwards must have it set by hand, as is done
    // for "MENU_BUY".
    SObject Group(const char* name, const char* className, float x, float y, float width, float height,
                  std::vector<SObject> members)
    {
        SObject group = PlaceTool::Placed(4, name, m_nextId++, x, y);
        group.flags = 0;
        group.size[0] = width;
        group.size[1] = height;
        for (SObject& member : members) {
            member.parentId = group.savedId;
        }
        group.members = std::move(members);
        PlaceTool::SValue value;
        value.definitionId = m_class;
        value.name = "class";
        value.typeName = "String";
        value.type = 0;
        value.text = className;
        group.values.values.push_back(value);
        return group;
    }
    // A sprite standing on its base line at (x, y): the view, a hit area over it and, for the
    // movable kinds, the footprint under it.
    SObject Standing(const char* name, const char* className, const char* sprite, float x, float y, bool footprint)
    {
        const SDecorSprite& look = Look(sprite);
        const float w = static_cast<float>(look.width);
        const float h = static_cast<float>(look.height);
        // Positions are centres, so the base line y is raised by half the height: an eagle 72 high
        // on 1380 is centred at 1344 and reaches from 1308 to 1380.
        std::vector<SObject> members = {Sprite("VIEW", sprite, x, y - h / 2.0f), Box("HIT_TEST", x, y - h / 2.0f, w, h)};
        if (footprint) {
            // The footprint covers the lowest 12 pixels: for a base line of 1280 it is centred at
            // 1274 and spans 1268 to 1280.
            members.push_back(Box("PLACE", x, y - 6.0f, w, 12.0f));
        }
        return Group(name, className, x, y - h / 2.0f, w, h, std::move(members));
    }
    // Tells just two names apart: "bVisible" takes its own definition and any other name takes
    // that of "bHoverAble". A third flag would need a definition and a case here.
    void Flag(SObject& object, const char* name, bool on) const
    {
        PlaceTool::SValue value;
        value.definitionId = std::string(name) == "bVisible" ? m_visible : m_hoverAble;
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
    uint32_t m_nextId = kFirstObjectId;
};

// A band 60 pixels high along the terrain's river from x0 to x1, the river's line being
// (x0, y0) to (x1, y1) with one bend at (xm, ym).
std::vector<std::pair<float, float>> RiverBand(float x0, float y0, float xm, float ym, float x1, float y1)
{
    // The upper edge runs from left to right and the lower one back from right to left, so that
    // the closed outline does not cross itself.
    return {{x0, y0 - 30.0f}, {xm, ym - 30.0f}, {x1, y1 - 30.0f}, {x1, y1 + 30.0f}, {xm, ym + 30.0f}, {x0, y0 + 30.0f}};
}

} // namespace

void AddDecorObjects(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SSpriteFile& file : levelMap.spriteFiles) {
        if (file.name == kObjectSprites) {
            // The rain draws its own two; the layout's objects show the others.
            for (const std::string& name : GetDecorSpriteNames()) {
                // A name starting with "rain_" is left out but still uses up its id, so the
                // registered ids run from 142 to 156.
                if (name.rfind("rain_", 0) != 0) {
                    file.sprites.push_back({SpriteId(name), name});
                }
            }
        }
    }
    CDecorWriter w(levelMap);
    std::vector<SObject> objects;

    // The stretches of the river the terrain draws across the map, which the rain rings.
    const struct {
        const char* name;
        std::vector<std::pair<float, float>> band;
    } rivers[] = {
        {"RIVER_WATER_1", RiverBand(900.0f, 1149.0f, 1075.0f, 1126.0f, 1400.0f, 1219.0f)},
        {"RIVER_WATER_2", RiverBand(1500.0f, 1247.0f, 1800.0f, 1333.0f, 2100.0f, 1419.0f)},
        {"RIVER_WATER_3", RiverBand(2200.0f, 1422.0f, 2500.0f, 1356.0f, 2800.0f, 1289.0f)},
    };
    for (const auto& river : rivers) {
        // The group needs a centre and a size, which are taken from the box around the band. The
        // first river spans x 900 to 1400 and y 1096 to 1249, giving the centre (1150, 1172.5) and
        // the size 500 x 153.
        float left = 1.0e9f;
        float top = 1.0e9f;
        float right = -1.0e9f;
        float bottom = -1.0e9f;
        for (const auto& [x, y] : river.band) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        objects.push_back(w.Group(river.name, "KXObjects::CKXRiverWater", (left + right) / 2.0f, (top + bottom) / 2.0f,
                                  right - left, bottom - top,
                                  {w.Outline("VIEW", river.band), w.Outline("HIT_TEST", river.band)}));
    }

    // The statues in a row south of the square, hidden until bought or shown; the square's flowers
    // beside them.
    const struct {
        const char* name;
        const char* sprite;
    } statues[] = {{"STATUE_EAGLE_LEFT", "statue_eagle"},   {"STATUE_VENERA_LEFT", "statue_venus"},
                   {"STATUE_FLAMINGO_LEFT", "statue_flamingo"}, {"STATUE_CAT", "statue_cat"},
                   {"STATUE_FLAMINGO_RIGHT", "statue_flamingo"}, {"STATUE_VENERA_RIGHT", "statue_venus"},
                   {"STATUE_EAGLE_RIGHT", "statue_eagle"}};
    // Seven statues 80 apart end at x = 1700. The flowers, 96 wide around 1800, begin at 1752,
    // clear of the last eagle, which ends at 1724.
    float x = 1220.0f;
    for (const auto& statue : statues) {
        SObject object = w.Standing(statue.name, "KXObjects::CKXStatueStatic", statue.sprite, x, 1380.0f, false);
        w.Flag(object, "bVisible", false);
        objects.push_back(std::move(object));
        x += 80.0f;
    }
    SObject flowers = w.Standing("SQUARE_FLOWERS", "KXObjects::CKXDecorObj", "square_flowers", 1800.0f, 1380.0f, false);
    objects.push_back(std::move(flowers));

    // The statue the player moves: the crocodile on free ground south of the square.
    objects.push_back(w.Standing("BEACH_KRAKODILE", "KXObjects::CKXStatue", "statue_gnome", 1560.0f, 1720.0f, true));

    // The models a vase purchase copies, hidden: the first by the square, where its buy button
    // sells the vases, the others in the map's far corner.
    for (int kind = 1; kind <= kVaseKinds; ++kind) {
        const std::string name = "VAZON_" + std::to_string(kind);
        const std::string sprite = "vase_" + std::to_string(kind);
        const bool seller = kind == 1;
        // Kinds 2 to 7 stand at x = 180 to 380 in steps of 40, which leaves 12 pixels between
        // vases 28 wide.
        const float vaseX = seller ? kVaseSellerX : 100.0f + 40.0f * static_cast<float>(kind);
        const float vaseY = seller ? kVaseSellerY : 1960.0f;
        SObject vase = w.Standing(name.c_str(), "KXObjects::CKXFlowersVazon", sprite.c_str(), vaseX, vaseY, true);
        if (seller) {
            // The button's box is centred 60 above the base line, so it spans y 1212 to 1228 and
            // stays clear of the vase, whose top is at 1240. The vase's group exists by now, hence
            // the parentId set here.
            SObject buy = w.Box("MENU_BUY", vaseX, vaseY - 60.0f, 16.0f, 16.0f);
            buy.parentId = vase.savedId;
            vase.members.push_back(std::move(buy));
        }
        w.Flag(vase, "bVisible", false);
        objects.push_back(std::move(vase));
    }

    // Fences with flowers, hidden until bought, and a duck by the pond that only stands there.
    SObject fence = w.Standing("FENCE_FLOWERS", "KXObjects::CKXDecorObj", "flower_fence", 1260.0f, 860.0f, false);
    objects.push_back(std::move(fence));
    objects.push_back(w.Standing("BEACH_DUCK", "KXObjects::CKXDummyObject", "flower_patch", 2000.0f, 1660.0f, false));

    // Each top-level name must be known to the engine's table of level objects; members such as
    // "VIEW" are not looked up. The check comes before the layers are touched, so a failure leaves
    // no decoration in them, though the sprites and definitions have been added by then. The id
    // found is not used.
    for (const SObject& object : objects) {
        int32_t id = 0;
        if (!GetLevelObjectIdNameMap().FindValue(object.name.c_str(), id)) {
            throw CGenerationError("place/LevelMap.place", "the decoration '" + object.name + "' is no level object");
        }
    }
    // The objects are moved out of the list, so this counts on the map having one layer named
    // "Objects".
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name == "Objects") {
            for (SObject& object : objects) {
                layer.objects.push_back(std::move(object));
            }
        }
    }
}

std::vector<std::string> GetDecorSpriteNames()
{
    std::vector<std::string> names;
    for (const SDecorSprite& sprite : kSprites) {
        names.emplace_back(sprite.name);
    }
    return names;
}

std::vector<CCanvas> MakeDecorFrames(const std::string& sprite)
{
    std::vector<CCanvas> frames;
    const SDecorSprite& look = Look(sprite);
    // Look falls back to the first row, so without this test an unknown name would go on with the
    // size of "rain_spot".
    if (look.name != sprite) {
        return frames;
    }
    const int w = look.width;
    const int h = look.height;
    if (sprite == "rain_spot") {
        // A long streak and a short one.
        for (int variant = 0; variant < 2; ++variant) {
            CCanvas streak(w, h);
            // Both streaks end at the bottom of the frame and differ in where they start: the long
            // one at y = 1, the short one, 13.2 long, at y = 8.8. Both lean one pixel to the left
            // on the way down.
            const float length = variant == 0 ? static_cast<float>(h - 1) : static_cast<float>(h) * 0.6f;
            streak.DrawLine(static_cast<float>(w) - 1.0f, static_cast<float>(h) - length, 1.0f,
                            static_cast<float>(h) - 1.0f, 1.5f, {200, 220, 255, 170});
            frames.push_back(std::move(streak));
        }
    } else if (sprite == "rain_splash") {
        // A ring that widens and fades over seventeen frames.
        for (int frame = 0; frame < 17; ++frame) {
            CCanvas splash(w, h);
            const float grow = static_cast<float>(frame + 1) / 17.0f;
            // Falls from 218 in the first frame to 30 in the last, so the ring is still faintly
            // visible when the frames end.
            const auto alpha = static_cast<uint8_t>(200.0f * (1.0f - grow) + 30.0f);
            splash.FillEllipse(w / 2.0f, h / 2.0f, 2.0f + grow * (w / 2.0f - 2.0f), 1.0f + grow * (h / 2.0f - 1.0f),
                               {210, 230, 255, alpha});
            // The hole relies on the clear colour replacing the pixels below; blended over them it
            // would leave a filled disc. Its radii stay smaller than the outer ones: 9 x 3 inside
            // 12 x 5 in the last frame.
            splash.FillEllipse(w / 2.0f, h / 2.0f, grow * (w / 2.0f - 3.0f), grow * (h / 2.0f - 2.0f), {0, 0, 0, 0});
            frames.push_back(std::move(splash));
        }
    } else if (sprite.rfind("statue_", 0) == 0) {
        CCanvas statue(w, h);
        const SColor stone = sprite == "statue_flamingo" ? SColor{236, 140, 170, 255}
                             : sprite == "statue_gnome"  ? SColor{150, 150, 140, 255}
                                                         : SColor{200, 196, 186, 255};
        // The statues share one build scaled by the sprite's size: a plinth 12 high, a body
        // standing on it and a head at a quarter of the height. The eagle and the cat then get
        // their own shapes in the same stone colour.
        statue.FillRect(2, h - 12, w - 2, h, {120, 116, 110, 255});
        statue.FillRoundRect(w / 4, h / 3, w - w / 4, h - 12, 5.0f, stone);
        statue.FillEllipse(w / 2.0f, h / 4.0f, w / 5.0f, h / 7.0f, stone);
        if (sprite == "statue_eagle") {
            statue.FillPolygon({{2.0f, h / 3.0f}, {w / 4.0f, h / 2.0f}, {w / 4.0f, h / 3.0f}}, stone);
            statue.FillPolygon({{w - 2.0f, h / 3.0f}, {w - w / 4.0f, h / 2.0f}, {w - w / 4.0f, h / 3.0f}}, stone);
        } else if (sprite == "statue_cat") {
            // The ears' tips at y = 2 rise above the head, whose top is at about 5.6 in the frame
            // of 44 x 52.
            statue.FillPolygon({{w / 3.0f, h / 8.0f}, {w / 2.5f, 2.0f}, {w / 2.0f, h / 8.0f}}, stone);
            statue.FillPolygon({{w / 2.0f, h / 8.0f}, {w - w / 2.5f, 2.0f}, {w - w / 3.0f, h / 8.0f}}, stone);
        }
        frames.push_back(std::move(statue));
    } else if (sprite == "square_flowers" || sprite == "flower_patch") {
        CCanvas bed(w, h);
        bed.FillEllipse(w / 2.0f, h * 0.6f, w / 2.0f - 1.0f, h * 0.4f - 1.0f, {90, 140, 60, 255});
        // One flower for every 10 pixels of width: nine for the 96 of "square_flowers", six for
        // the 64 of "flower_patch". Odd ones sit 6 lower, and the three colours take turns.
        for (int flower = 0; flower < w / 10; ++flower) {
            const SColor petal = flower % 3 == 0   ? SColor{230, 80, 90, 255}
                                 : flower % 3 == 1 ? SColor{250, 220, 80, 255}
                                                   : SColor{240, 240, 250, 255};
            bed.FillEllipse(6.0f + 10.0f * static_cast<float>(flower), h * 0.45f + static_cast<float>(flower % 2) * 6.0f,
                            4.0f, 4.0f, petal);
        }
        frames.push_back(std::move(bed));
    } else if (sprite == "flower_fence") {
        CCanvas fence(w, h);
        fence.FillRect(0, h / 3, w, h / 3 + 4, {150, 110, 60, 255});
        fence.FillRect(0, 2 * h / 3, w, 2 * h / 3 + 4, {150, 110, 60, 255});
        // The posts are drawn after the rails and so stand in front of them. A width of 120 gives
        // six, the last from x = 102 to 108.
        for (int post = 0; post < w; post += 20) {
            fence.FillRect(post + 2, 0, post + 8, h, {170, 126, 70, 255});
        }
        frames.push_back(std::move(fence));
    } else if (sprite.rfind("vase_", 0) == 0) {
        // Reads only the last character, so "vase_1" gives 0 and "vase_7" gives 6; a number of two
        // digits would be misread. The body's red reaches 222 at 6 and would pass 255 at 8, where
        // the cast to a byte wraps it round.
        const int kind = sprite.back() - '1';
        CCanvas vase(w, h);
        const SColor body{static_cast<uint8_t>(90 + 22 * kind), static_cast<uint8_t>(60 + 10 * kind),
                          static_cast<uint8_t>(200 - 20 * kind), 255};
        vase.FillRoundRect(6, h / 2, w - 6, h, 6.0f, body);
        vase.FillEllipse(w / 2.0f, h / 3.0f, w / 3.0f, h / 6.0f, {230, static_cast<uint8_t>(90 + 20 * (kind % 3)), 120, 255});
        vase.FillEllipse(w / 2.0f, h / 5.0f, w / 5.0f, h / 8.0f, {250, 230, 90, 255});
        frames.push_back(std::move(vase));
    }
    return frames;
}

std::vector<SSoundEntry> GetDecorSoundEntries()
{
    return {{"game", ESoundKind::Effect, "RAIN", "sounds/rain.wav"},
            {"game", ESoundKind::Effect, "RAIN_THUNDER", "sounds/rain_thunder.wav"},
            {"game", ESoundKind::Effect, "RIVER_WATER_CLICK_SPLASH", "sounds/river_splash.wav"}};
}

// The paths compared here must stay the same as those in GetDecorSoundEntries, because a path that
// matches none of them gives an empty result, not an error.
std::vector<uint8_t> MakeDecorSound(const std::string& file)
{
    if (file == "sounds/rain.wav") {
        // A steady hiss that loops.
        CSynth synth(22050, 2.0);
        // The note fills the whole two seconds and keeps one pitch, so the end runs into the start
        // without a gap or a jump in tone.
        synth.AddNote({EWave::Noise, 0.0, 2.0, 5000.0, 5000.0, 0.25, 0.0, 0.0, 1.0, 0.0});
        synth.Normalise(0.35f);
        return EncodeWavPcm16(synth);
    }
    if (file == "sounds/rain_thunder.wav") {
        CSynth synth(22050, 1.6);
        // Noise falling from 180 to 60 makes the rumble, and the sine below it, from 55 to 40,
        // adds the deep tone. Both notes are shorter than the 1.6 seconds of the synth, so they
        // end inside it.
        synth.AddNote({EWave::Noise, 0.0, 1.5, 180.0, 60.0, 0.8, 0.01, 0.4, 0.5, 0.8});
        synth.AddNote({EWave::Sine, 0.0, 1.2, 55.0, 40.0, 0.5, 0.02, 0.3, 0.5, 0.6});
        synth.Normalise(0.8f);
        return EncodeWavPcm16(synth);
    }
    if (file == "sounds/river_splash.wav") {
        CSynth synth(22050, 0.4);
        synth.AddNote({EWave::Noise, 0.0, 0.3, 2500.0, 800.0, 0.6, 0.002, 0.1, 0.3, 0.15});
        // The falling sine gives the splash a drop-like tone under the noise and ends before it,
        // at 0.2 against 0.3 seconds.
        synth.AddNote({EWave::Sine, 0.0, 0.2, 900.0, 300.0, 0.3, 0.002, 0.05, 0.4, 0.1});
        synth.Normalise(0.6f);
        return EncodeWavPcm16(synth);
    }
    return {};
}

} // namespace DemoData
