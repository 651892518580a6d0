/*
 * Describes the panel for the selected villager and the item layer of its skill bar, and draws the
 * sprites both use. Small helpers make the layout objects, each with its class and, where given,
 * an id, text and font. The frame maker has a branch for every name in the sprite list, and the
 * layouts name only sprites from that list. The skill bar finds its arrow buttons by id and its
 * item layer by name, so those must change together.
 */
#include "tools/demo_data/DemoUnitPanel.h"

#include <array>

#include "tools/demo_data/TextRaster.h"

namespace DemoData {

namespace {

// All pictures of the panel come from this one file.
constexpr const char* kPanels = "spr/game_panels.spr";

// A null sprite leaves both the file and the sprite name empty, for objects such as captions that
// have no picture here. An id of 0 adds no "id" property.
SLayoutObject Object(const char* name, const char* sprite, const char* className, int32_t id, float left, float top,
                     float width, float height)
{
    SLayoutObject object{name, sprite != nullptr ? kPanels : "", sprite != nullptr ? sprite : "", left, top, width,
                         height, {Text("class", className)}};
    if (id != 0) {
        object.properties.push_back(Number("id", id));
    }
    return object;
}

// The defaults make an ordinary button; the avatar, the speed check and the skill slot pass their
// own class or sprite and still get the text and font properties.
SLayoutObject PanelButton(const char* name, int32_t id, float left, float top, float width, float height,
                          const char* text, const char* className = "CMenuButton", const char* sprite = "panel_button")
{
    SLayoutObject object = Object(name, sprite, className, id, left, top, width, height);
    object.properties.push_back(Text("text", text));
    object.properties.push_back(Text("font", "small_font"));
    return object;
}

SLayoutObject Caption(const char* name, int32_t id, float left, float top, float width, float height, const char* font)
{
    SLayoutObject object = Object(name, nullptr, "CMenuStatic", id, left, top, width, height);
    object.properties.push_back(Text("font", font));
    object.properties.push_back(Flag("vcenter", true));
    return object;
}

// A 4-state plate: normal, highlighted, pressed, disabled.
std::vector<CCanvas> Plates(int width, int height, SColor base)
{
    std::vector<CCanvas> frames;
    // Added to each colour channel, in the order of the states: normal, lighter, darker, much
    // darker.
    const std::array<int, 4> lift = {0, 30, -25, -60};
    for (const int delta : lift) {
        // The clamp is needed because the sum can leave the range of a byte. For the base 150,
        // 100, 40 the disabled plate's lower colour is 90, 40 and -20, which becomes 0; cast
        // without the clamp it would wrap to 236.
        auto shade = [&](int value) { return static_cast<uint8_t>(std::clamp(value + delta, 0, 255)); };
        CCanvas plate(width, height, {0, 0, 0, 0});
        plate.FillRoundRect(0, 0, width, height, 5.0f, {40, 24, 10, 255});
        // The top is 30 brighter than the base, so the normal plate above runs from 180, 130, 70
        // down to 150, 100, 40. Starting at 2 leaves the dark plate showing as a border.
        plate.VerticalGradient(2, 2, width - 2, height - 2, {shade(base.r + 30), shade(base.g + 30), shade(base.b + 30), 255},
                               {shade(base.r), shade(base.g), shade(base.b), 255});
        frames.push_back(std::move(plate));
    }
    return frames;
}

CCanvas NeedIcon(SColor colour, bool cross)
{
    CCanvas icon(20, 20, {0, 0, 0, 0});
    // The dark disc is 1.5 larger in radius than the coloured one and remains as a rim.
    icon.FillEllipse(10.0f, 10.0f, 9.5f, 9.5f, {30, 20, 10, 255});
    icon.FillEllipse(10.0f, 10.0f, 8.0f, 8.0f, colour);
    if (cross) {
        icon.FillRect(8, 4, 12, 16, {255, 255, 255, 255});
        icon.FillRect(4, 8, 16, 12, {255, 255, 255, 255});
    }
    return icon;
}

} // namespace

std::vector<SLayoutObject> GetUnitPanelObjects()
{
    // The picture has the same rectangle as the avatar button and follows it in the list. Each
    // need's bar is 12 high beside a 20 high icon, so it starts 4 lower to sit in the middle. The
    // previous and next buttons, 42 wide with a gap of 6, together fill the 90 of the buttons
    // above and below them.
    std::vector<SLayoutObject> objects = {
        PanelButton("avatar", 3003, 10, 630, 100, 125, "", "KXMenu::CUnitAvatarButton", "panel_avatar"),
        Object("picture", nullptr, "KXMenu::CUnitImage", 3007, 10, 630, 100, 125),
        Caption("name", 3002, 120, 628, 180, 22, "middle_white"),
        Caption("activity", 3001, 120, 650, 150, 20, "small_font"),
        Object("health_icon", "need_health", "KXMenu::CUnitNeedIcon", 2999, 120, 674, 20, 20),
        Object("health", "panel_bar", "CMenuTwoFrameBar", 3030, 144, 678, 150, 12),
        Object("fun_icon", "need_fun", "KXMenu::CUnitNeedIcon", 2998, 120, 698, 20, 20),
        Object("fun", "panel_bar", "CMenuTwoFrameBar", 3033, 144, 702, 150, 12),
        Object("hungry_icon", "need_hungry", "KXMenu::CUnitNeedIcon", 2997, 120, 722, 20, 20),
        Object("hungry", "panel_bar", "CMenuTwoFrameBar", 3031, 144, 726, 150, 12),
        Object("sick", "need_sick", "KXMenu::CUnitNeedIcon", 3008, 278, 650, 20, 20),
        PanelButton("rename", 3010, 310, 630, 90, 28, "Rename"),
        PanelButton("centre", 3025, 310, 662, 90, 28, "Centre"),
        PanelButton("previous", 3110, 310, 694, 42, 28, "<"),
        PanelButton("next", 3111, 358, 694, 42, 28, ">"),
        PanelButton("speed", 3131, 310, 726, 90, 28, "x2", "KXMenu::CUnitSkillCheck", "panel_check"),
        PanelButton("market", 3024, 420, 630, 110, 28, "Market"),
        PanelButton("home", 3027, 540, 630, 110, 28, "Home"),
        PanelButton("villagers", 3021, 660, 630, 110, 28, "Villagers"),
        Object("storage", "panel_bar", "CMenuTwoFrameBar", 3006, 420, 666, 230, 12),
        PanelButton("skills_left", 5121, 420, 694, 24, 48, "<"),
        PanelButton("skills_right", 5122, 730, 694, 24, 48, ">"),
    };
    SLayoutObject bar = Object("skills", nullptr, "KXMenu::CSkillBarCtrl", 5120, 446, 694, 280, 48);
    // The ids of the "skills_left" and "skills_right" buttons above.
    bar.properties.push_back(Number("btn-left-id", 5121));
    bar.properties.push_back(Number("btn-right-id", 5122));
    // Must equal the name of the layer that GetSkillBarItemLayer returns.
    bar.properties.push_back(Text("slider_item_layer_name", "SkillBarItem"));
    objects.push_back(std::move(bar));
    return objects;
}

SLayoutLayer GetSkillBarItemLayer()
{
    // The slot takes the clicks; the pictures over it let them through.
    SLayoutObject slot = PanelButton("slot", 5133, 0, 0, 48, 48, "", "CMenuButton", "skill_slot");
    // The slot's 48 and both margins make 56, and five times 56 is the 280 width of the skill bar.
    slot.properties.push_back(Number("margin-left", 4));
    slot.properties.push_back(Number("margin-right", 4));
    return {"SkillBarItem",
            false,
            {
                std::move(slot),
                Object("icon", nullptr, "CMenuTransparedImage", 5132, 8, 4, 32, 32),
                Object("level", "panel_bar", "CMenuTwoFrameBar", 5131, 6, 38, 36, 6),
                Object("latest", "skill_latest", "CMenuTransparedImage", 5134, 0, 0, 12, 12),
            }};
}

// A name added here also needs a branch in MakeUnitPanelFrames, which returns no frames for a name
// it does not know.
std::vector<std::string> GetUnitPanelSpriteNames()
{
    return {"panel_avatar", "panel_button", "panel_check", "panel_bar", "need_health", "need_fun",
            "need_hungry",  "need_sick",    "skill_slot",  "skill_latest"};
}

std::vector<CCanvas> MakeUnitPanelFrames(const std::string& sprite)
{
    if (sprite == "panel_avatar") {
        return Plates(100, 125, {70, 100, 130, 255});
    }
    if (sprite == "panel_button") {
        return Plates(90, 28, {150, 100, 40, 255});
    }
    if (sprite == "skill_slot") {
        return Plates(48, 48, {110, 80, 40, 255});
    }
    if (sprite == "panel_check") {
        // Unchecked normal and highlighted, then checked normal and highlighted. A check button
        // draws no caption of its own, so "x2" is part of its picture.
        std::vector<CCanvas> off = Plates(90, 28, {150, 100, 40, 255});
        std::vector<CCanvas> on = Plates(90, 28, {60, 150, 60, 255});
        // Only the first two of the four plates are used from each set; the pressed and disabled
        // ones are dropped.
        std::vector<CCanvas> frames = {off[0], off[1], on[0], on[1]};
        CTextRasterizer text;
        for (CCanvas& frame : frames) {
            text.DrawCentredText(frame, EFace::SansBold, 16, 4, 3, 86, 25, "x2", {250, 240, 220, 255});
        }
        return frames;
    }
    if (sprite == "panel_bar") {
        CCanvas empty(16, 12, {40, 24, 10, 255});
        CCanvas full(16, 12, {40, 24, 10, 255});
        // The gradient covers rows 1 to 10 of 12, so the full bar keeps a dark line above and
        // below, in the colour of the empty one. There is no dark column at the sides.
        full.VerticalGradient(0, 1, 16, 11, {120, 220, 90, 255}, {50, 140, 40, 255});
        // The order matters: the empty frame comes first, the full one second.
        return {empty, full};
    }
    if (sprite == "need_health") {
        return {NeedIcon({220, 60, 60, 255}, false)};
    }
    if (sprite == "need_fun") {
        return {NeedIcon({240, 200, 60, 255}, false)};
    }
    if (sprite == "need_hungry") {
        return {NeedIcon({230, 130, 40, 255}, false)};
    }
    if (sprite == "need_sick") {
        // The only need icon with a cross, which sets it apart from the similarly red health icon.
        return {NeedIcon({200, 30, 30, 255}, true)};
    }
    if (sprite == "skill_latest") {
        CCanvas star(12, 12, {0, 0, 0, 0});
        // Ten points, outer and inner in turn, make a five-pointed star that reaches the edges of
        // the 12 x 12 canvas.
        star.FillPolygon({{6, 0}, {8, 4}, {12, 5}, {9, 8}, {10, 12}, {6, 10}, {2, 12}, {3, 8}, {0, 5}, {4, 4}},
                         {255, 220, 60, 255});
        return {star};
    }
    return {};
}

} // namespace DemoData
