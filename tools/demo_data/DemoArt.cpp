/*
 * Draws the demo's interface pictures in code and packs them into sprite documents: fonts,
 * cursors, loading and brand screens, controls, main menu and comics. The functions that return a
 * document share one path: shapes are painted on canvases, gathered into frame lists, handed to a
 * CSpriteSheet under a name, and turned into a document by one closing Build. Frame order carries
 * meaning, such as a button's state, a font's character or a piece of a nine-part frame.
 * CheckFontSprites compares font records with finished sprites, so it needs a set whose document
 * is already built.
 */
#include "tools/demo_data/DemoArt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "tools/demo_data/DemoVillagerMeeting.h"
#include "tools/demo_data/Scenery.h"
#include "tools/demo_data/DemoTasks.h"
#include "tools/demo_data/SpriteSheet.h"

namespace DemoData {

namespace {

// One row makes one font: its id becomes both the record's id and the sprite's name, which is how
// CheckFontSprites pairs them.
struct SFontStyle {
    const char* id;
    EFace face;
    int pixelSize;
    SColor fill;
    // Alpha 0: none.
    SColor shadow;
    // When set, the shadow colour is used for a rim all round the glyph instead of a shadow to one
    // side.
    bool outline;
};

// Colours are baked into the glyphs: the engine draws font sprites as they are.
const SFontStyle kFontStyles[] = {
    {"small_font", EFace::Sans, 12, {58, 38, 20, 255}, {0, 0, 0, 0}, false},
    {"simple_decor", EFace::SerifBold, 15, {92, 52, 18, 255}, {255, 236, 190, 200}, false},
    {"middle_font", EFace::SansBold, 16, {48, 32, 16, 255}, {0, 0, 0, 0}, false},
    {"middle_white", EFace::SansBold, 16, {255, 255, 255, 255}, {40, 24, 8, 220}, false},
    {"title_font", EFace::SerifBold, 26, {255, 214, 90, 255}, {70, 36, 6, 255}, true},
    {"numeric_font", EFace::MonoBold, 18, {255, 250, 230, 255}, {30, 30, 30, 230}, false},
    {"numeric_font_small", EFace::MonoBold, 13, {255, 250, 230, 255}, {30, 30, 30, 230}, false},
};

// Places a glyph by its pen position: left moves it sideways from the origin, and top is counted
// upwards from the baseline, hence the minus. With a baseline at 14 and a top of 10, the first row
// lands at y = 4.
void StampGlyph(CCanvas& canvas, const SGlyphImage& glyph, int originX, int baselineY, SColor color)
{
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            const uint8_t coverage =
                glyph.coverage[static_cast<size_t>(row) * static_cast<size_t>(glyph.width) + static_cast<size_t>(column)];
            // Coverage from 0 to 255 becomes an opacity from 0 to 1, so the glyph's soft edges are
            // kept on whatever is already on the canvas.
            canvas.Blend(originX + glyph.left + column, baselineY - glyph.top + row, color, coverage / 255.0f);
        }
    }
}

// The shapes are laid out from the hot spot in GetCursors, so the point that clicks and the drawn
// tip stay together. The canvas sizes are fixed, however: a hot spot moved far to the right or
// down would push the shape over the edge.
CCanvas MakeCursor(const SCursor& cursor)
{
    const std::string name = cursor.name;
    const SColor ink{24, 16, 8, 255};
    const SColor white{255, 255, 255, 255};
    const SColor gold{255, 210, 80, 255};
    if (name == "MoveCursor") {
        CCanvas canvas(56, 50);
        const float cx = static_cast<float>(cursor.hotSpotX);
        const float cy = static_cast<float>(cursor.hotSpotY);
        // Each bar is drawn twice, first broad in ink and then narrow in white, which leaves a
        // dark rim that shows on any background.
        canvas.DrawLine(cx - 22, cy, cx + 22, cy, 5, ink);
        canvas.DrawLine(cx, cy - 20, cx, cy + 20, 5, ink);
        canvas.DrawLine(cx - 22, cy, cx + 22, cy, 2.5f, white);
        canvas.DrawLine(cx, cy - 20, cx, cy + 20, 2.5f, white);
        // One formula makes all four arrow heads. For direction (1, 0) and the hot spot (28, 25),
        // the tip is (54, 25) and the base corners are (44, 17) and (44, 33); swapping the
        // direction's x and y turns the base at right angles to it.
        for (const SPoint direction : {SPoint{1, 0}, SPoint{-1, 0}, SPoint{0, 1}, SPoint{0, -1}}) {
            const float tipX = cx + direction.x * 26;
            const float tipY = cy + direction.y * 24;
            const float baseX = cx + direction.x * 16;
            const float baseY = cy + direction.y * 14;
            canvas.FillPolygon({{tipX, tipY},
                                {baseX - direction.y * 8, baseY - direction.x * 8},
                                {baseX + direction.y * 8, baseY + direction.x * 8}},
                               ink);
        }
        canvas.SoftDisc(cx, cy, 5, gold);
        return canvas;
    }
    CCanvas canvas(32, 32);
    const float x = static_cast<float>(cursor.hotSpotX);
    const float y = static_cast<float>(cursor.hotSpotY);
    // The prefix test takes in all three arrow variants. "MoveCursor" has been dealt with above,
    // and the names left over are the hands.
    if (name.rfind("Arrow", 0) == 0) {
        const std::vector<SPoint> outer = {{x - 1, y - 1}, {x - 1, y + 23}, {x + 6, y + 17}, {x + 11, y + 28},
                                           {x + 16, y + 26}, {x + 11, y + 15}, {x + 19, y + 15}};
        const std::vector<SPoint> inner = {{x + 1, y + 3}, {x + 1, y + 19}, {x + 6.5f, y + 14}, {x + 12, y + 25},
                                           {x + 13.5f, y + 24.5f}, {x + 8, y + 13}, {x + 14.5f, y + 13}};
        canvas.FillPolygon(outer, ink);
        // The inner shape lies within the outer one, so an ink rim remains; the highlighted arrow
        // differs from the plain one only in this fill.
        canvas.FillPolygon(inner, name == "ArrowCursorHL" ? gold : white);
        if (name == "ArrowCursorMove") {
            canvas.FillRoundRect(18, 18, 32, 32, 3, ink);
            canvas.DrawLine(20, 25, 30, 25, 2, white);
            canvas.DrawLine(25, 20, 25, 30, 2, white);
        }
        return canvas;
    }
    // The hands: a palm with fingers, the hot spot at the tip of the pointing finger or the grip.
    const bool holding = name == "HandHold";
    const SColor skin{250, 214, 170, 255};
    canvas.FillRoundRect(6, 13, 27, 31, 6, ink);
    canvas.FillRoundRect(8, 15, 25, 29, 5, skin);
    if (holding) {
        // Four knuckles, 4.5 pixels apart at x 9.5, 14, 18.5 and 23, sit on the palm's upper edge.
        for (int finger = 0; finger < 4; ++finger) {
            canvas.FillEllipse(9.5f + finger * 4.5f, 14, 3, 3.5f, ink);
            canvas.FillEllipse(9.5f + finger * 4.5f, 14, 2, 2.5f, skin);
        }
        canvas.FillEllipse(x + 1, y, 3, 3, ink);
        canvas.FillEllipse(x + 1, y, 2, 2, skin);
    } else {
        // The finger runs from just above the hot spot down to y = 20, well into the palm that
        // begins at y = 13, and the skin colour drawn last removes the ink line between the two.
        canvas.FillRoundRect(static_cast<int>(x) - 3, static_cast<int>(y) - 1, static_cast<int>(x) + 4, 20, 3, ink);
        canvas.FillRoundRect(static_cast<int>(x) - 1, static_cast<int>(y) + 1, static_cast<int>(x) + 2, 20, 2, skin);
    }
    return canvas;
}

// The full-screen pictures, each a scene of its own on the 1024 x 765 canvas; wider canvases carry
// the ground on to their right edge.
enum class EScene { Dawn, Meadow, Evening, Night, Summer, GreyMorning, Huts, Settlers, Building };

const SColor kRoofRed{178, 58, 42, 255};
const SColor kRoofBlue{66, 92, 158, 255};
const SColor kRoofBrown{140, 84, 48, 255};
const SColor kPathColour{206, 178, 128, 255};

void DrawStars(CCanvas& canvas, int horizon)
{
    for (int star = 0; star < 140; ++star) {
        // The position comes from a hash of the star's number, so each run paints the same sky and
        // the generated bytes do not change.
        const uint32_t hash = HashPosition(star, 17, 0x57A85u);
        // The x, y and size are taken from different parts of the hash, shifted by 0, 11 and 24
        // bits, so that they do not follow one another. The size is 0.8, 1.3 or 1.8, and the
        // remainder by the horizon keeps stars above it.
        const auto x = static_cast<float>(hash % static_cast<uint32_t>(canvas.GetWidth()));
        const auto y = static_cast<float>((hash >> 11) % static_cast<uint32_t>(horizon));
        const float size = 0.8f + static_cast<float>((hash >> 24) % 3u) * 0.5f;
        canvas.FillEllipse(x, y, size, size, {255, 250, 220, 230});
    }
}

// Painted from back to front, as the other scenes are: sky and sun, far hills with their cottages,
// near hills, then path, fields and trees. A call moved earlier would be covered by what follows
// it.
void DrawDawn(CCanvas& canvas)
{
    const auto w = static_cast<float>(canvas.GetWidth());
    DrawSky(canvas, 520, {118, 150, 210, 255}, {252, 206, 160, 255});
    DrawSun(canvas, 860, 330, 40, {255, 230, 160, 255});
    DrawCloud(canvas, 190, 110, 230, 200);
    DrawCloud(canvas, 720, 80, 260, 190);
    // This cloud and the last tree lie beyond x = 1024 and show only on a wider canvas; the hill
    // and the field measured from w follow the right edge.
    DrawCloud(canvas, 1180, 140, 240, 190);
    DrawHill(canvas, 220, 430, 520, {128, 158, 136, 255});
    DrawHill(canvas, 900, 415, 620, {116, 148, 130, 255});
    DrawHill(canvas, w - 60, 440, 420, {124, 154, 134, 255});
    DrawCottage(canvas, 110, 458, 48, kRoofRed);
    DrawCottage(canvas, 168, 466, 40, kRoofBlue);
    DrawCottage(canvas, 880, 440, 46, kRoofBrown);
    DrawCottage(canvas, 940, 446, 40, kRoofRed);
    DrawMillTower(canvas, 1020, 446, 96);
    // The hub is at the tower's top: the base at 446 less the height of 96 gives 350.
    DrawMillSails(canvas, 1020, 350, 56, 0.4f);
    DrawHill(canvas, 560, 500, 420, {94, 152, 70, 255});
    DrawHill(canvas, 160, 520, 720, {84, 144, 68, 255});
    DrawHill(canvas, 1000, 560, 760, {102, 160, 72, 255});
    DrawPath(canvas, 512, 520, 640, 800, 10, 170, kPathColour);
    DrawField(canvas, 30, 600, 300, 690, {130, 92, 54, 255}, {96, 150, 60, 255});
    DrawField(canvas, 860, 660, w - 20, 760, {130, 92, 54, 255}, {200, 170, 70, 255});
    DrawTree(canvas, 60, 610, 130);
    DrawTree(canvas, 350, 566, 90);
    DrawTree(canvas, 820, 620, 140);
    DrawTree(canvas, 1230, 640, 150);
}

void DrawMeadow(CCanvas& canvas)
{
    DrawSky(canvas, 500, {140, 196, 240, 255}, {226, 240, 250, 255});
    DrawSun(canvas, 860, 130, 42, {255, 240, 170, 255});
    DrawCloud(canvas, 170, 120, 220, 220);
    DrawCloud(canvas, 560, 70, 200, 200);
    DrawHill(canvas, 300, 440, 560, {132, 180, 120, 255});
    DrawHill(canvas, 850, 430, 520, {124, 172, 112, 255});
    const struct {
        float x;
        float width;
        SColor roof;
    } cottages[] = {{90, 80, kRoofRed},   {220, 70, kRoofBlue}, {340, 86, kRoofBrown}, {470, 66, kRoofRed},
                    {610, 80, kRoofBlue}, {740, 70, kRoofRed},  {880, 86, kRoofBrown}};
    for (const auto& cottage : cottages) {
        DrawCottage(canvas, cottage.x, 500, cottage.width, cottage.roof);
    }
    // The trees stand at 505, 5 pixels below the ground's upper edge. The ground is painted after
    // them and hides their feet, so they seem to grow from behind it.
    for (const float x : {155.0f, 405.0f, 675.0f, 955.0f}) {
        DrawTree(canvas, x, 505, 110);
    }
    canvas.FillRect(0, 500, canvas.GetWidth(), canvas.GetHeight(), {96, 160, 70, 255});
    canvas.VerticalGradient(0, 500, canvas.GetWidth(), canvas.GetHeight(), {118, 178, 84, 255}, {78, 140, 56, 255});
    for (int flower = 0; flower < 90; ++flower) {
        // Hashed like the stars, for the same picture each time. The y runs from 520 to 759, and
        // the remainder by 3 picks yellow, white or pink.
        const uint32_t hash = HashPosition(flower, 29, 0xF10Au);
        const auto x = static_cast<float>(hash % static_cast<uint32_t>(canvas.GetWidth()));
        const auto y = 520.0f + static_cast<float>((hash >> 12) % 240u);
        const SColor petal = hash % 3u == 0 ? SColor{250, 240, 120, 255}
                                            : (hash % 3u == 1 ? SColor{250, 250, 250, 255} : SColor{230, 120, 160, 255});
        canvas.FillEllipse(x, y, 3.0f, 3.0f, petal);
    }
    DrawFence(canvas, 20, 1010, 650, 40);
}

void DrawEvening(CCanvas& canvas)
{
    DrawSky(canvas, 560, {236, 150, 96, 255}, {255, 222, 160, 255});
    // The sun's centre is at 520, and the hills that follow are painted over its lower part, which
    // makes it a setting sun.
    DrawSun(canvas, 512, 520, 70, {255, 236, 170, 255});
    DrawCloud(canvas, 220, 150, 260, 140);
    DrawCloud(canvas, 820, 110, 240, 140);
    DrawHill(canvas, 200, 480, 600, {120, 120, 84, 255});
    DrawHill(canvas, 860, 470, 560, {110, 116, 80, 255});
    DrawMillTower(canvas, 170, 500, 150);
    DrawMillSails(canvas, 170, 350, 90, 0.9f);
    DrawCottage(canvas, 760, 520, 90, kRoofBrown, true);
    DrawCottage(canvas, 890, 530, 76, kRoofRed, true);
    DrawHill(canvas, 500, 560, 800, {96, 120, 62, 255});
    DrawField(canvas, 40, 620, 470, 760, {126, 90, 52, 255}, {214, 176, 70, 255});
    DrawField(canvas, 560, 640, 990, 760, {126, 90, 52, 255}, {214, 176, 70, 255});
    DrawTree(canvas, 650, 560, 120, {70, 110, 50, 255});
    DrawTree(canvas, 340, 560, 100, {70, 110, 50, 255});
}

void DrawNight(CCanvas& canvas)
{
    DrawSky(canvas, 560, {14, 22, 58, 255}, {64, 72, 130, 255});
    DrawStars(canvas, 420);
    // A wide faint disc first as the glow, then the moon itself, then two darker spots on it.
    canvas.SoftDisc(820, 150, 120, {220, 226, 255, 70});
    canvas.FillEllipse(820, 150, 42, 42, {244, 240, 220, 255});
    canvas.FillEllipse(806, 140, 8, 7, {220, 214, 196, 255});
    canvas.FillEllipse(834, 164, 6, 5, {220, 214, 196, 255});
    DrawHill(canvas, 260, 480, 620, {34, 52, 58, 255});
    DrawHill(canvas, 880, 500, 560, {30, 46, 54, 255});
    // A watchtower on the hill, and two cottages, all in the dark but for their windows.
    canvas.FillRect(110, 330, 152, 500, {50, 52, 66, 255});
    canvas.FillPolygon({{100, 334}, {131, 290}, {162, 334}}, {70, 50, 56, 255});
    const struct {
        float x;
        float baseY;
        float width;
    } cottages[] = {{720, 560, 90}, {840, 570, 76}};
    for (const auto& [x, baseY, width] : cottages) {
        // The cottage is painted in full and then darkened by see-through shapes that repeat its
        // outline as fractions of its width. For a width of 90 the wall's shade covers x 682 to
        // 757 and y 510 to 560.
        DrawCottage(canvas, x, baseY, width, {70, 56, 70, 255}, true);
        // Night over the walls and the roof.
        const SColor dark{12, 20, 50, 140};
        canvas.FillRect(static_cast<int>(x - width * 0.42f), static_cast<int>(baseY - width * 0.55f),
                        static_cast<int>(x + width * 0.42f), static_cast<int>(baseY), dark);
        canvas.FillPolygon({{x - width * 0.54f, baseY - width * 0.55f + 2.0f}, {x, baseY - width * 0.97f},
                            {x + width * 0.54f, baseY - width * 0.55f + 2.0f}},
                           dark);
    }
    canvas.SoftDisc(131, 350, 30, {255, 210, 110, 160});
    canvas.FillRect(124, 342, 138, 358, {255, 214, 120, 255});
    // These glows come after the darkening so that they stay bright. Their places are worked out
    // by hand from the cottages above: 720 minus and plus 24 for the first, 840 minus and plus 21
    // for the second. Moving a cottage means moving its two windows here.
    for (const SPoint window : {SPoint{696, 532}, SPoint{744, 532}, SPoint{819, 546}, SPoint{861, 546}}) {
        canvas.SoftDisc(window.x, window.y, 16, {255, 214, 120, 150});
    }
    DrawHill(canvas, 512, 600, 820, {24, 38, 40, 255});
}

void DrawSummer(CCanvas& canvas)
{
    // Positions on the three hills are fractions of these fixed sizes and not of the canvas: the
    // first hill's centre is at (204.8, 612). On a wider canvas the hills would stay where they
    // are.
    const float w = 1024.0f;
    const float h = 765.0f;
    DrawSky(canvas, 520, {112, 176, 236, 255}, {206, 230, 246, 255});
    DrawSun(canvas, 110, 110, 40, {255, 240, 160, 255});
    DrawHill(canvas, 320, 400, 520, {150, 192, 150, 255});
    DrawHill(canvas, 780, 390, 520, {140, 184, 146, 255});
    DrawCottage(canvas, 740, 422, 40, kRoofRed);
    DrawCottage(canvas, 786, 428, 34, kRoofBlue);
    // No sails are painted on this tower, unlike the mills of the dawn and evening scenes.
    // MakeMainMenuSprites, which uses this scene, makes turning sails as the separate sprite
    // "menu_mill".
    DrawMillTower(canvas, 898, 470, 172);
    // The three hills the pennants stand on.
    canvas.FillEllipse(w * 0.2f, h * 0.8f, w * 0.45f, h * 0.3f, {66, 128, 54, 255});
    canvas.FillEllipse(w * 0.55f, h * 0.85f, w * 0.45f, h * 0.3f, {90, 146, 56, 255});
    canvas.FillEllipse(w * 0.9f, h * 0.9f, w * 0.45f, h * 0.3f, {112, 164, 58, 255});
    DrawPath(canvas, 600, 470, 420, 765, 8, 150, kPathColour);
    DrawField(canvas, 720, 660, 1010, 700, {128, 90, 50, 255}, {226, 190, 80, 255});
    DrawCottage(canvas, 120, 640, 96, kRoofRed);
    DrawCottage(canvas, 260, 664, 80, kRoofBlue);
    DrawCottage(canvas, 740, 636, 88, kRoofBrown);
    DrawCottage(canvas, 860, 620, 70, kRoofRed);
    DrawTree(canvas, 36, 610, 110);
    DrawTree(canvas, 360, 620, 90);
    DrawTree(canvas, 660, 590, 100);
    DrawTree(canvas, 990, 600, 110);
    DrawWell(canvas, 640, 700, 40);
}

void DrawGreyMorning(CCanvas& canvas)
{
    DrawSky(canvas, 500, {146, 152, 164, 255}, {198, 200, 204, 255});
    canvas.SoftDisc(760, 140, 90, {240, 240, 230, 90});
    DrawCloud(canvas, 200, 90, 300, 150);
    DrawCloud(canvas, 640, 60, 340, 150);
    DrawHill(canvas, 260, 440, 560, {112, 128, 108, 255});
    DrawHill(canvas, 860, 450, 520, {104, 122, 102, 255});
    DrawCottage(canvas, 140, 470, 70, {120, 80, 60, 255});
    DrawHill(canvas, 512, 500, 800, {100, 124, 84, 255});
    DrawField(canvas, 40, 540, 440, 700, {116, 86, 60, 255}, {92, 66, 44, 255});
    DrawField(canvas, 600, 520, 990, 620, {116, 86, 60, 255}, {92, 66, 44, 255});
    // The path starts behind the fields' upper edges and is drawn after them, so it lies over the
    // corner of a field that it meets.
    DrawPath(canvas, 780, 470, 300, 765, 10, 180, {176, 156, 120, 255});
    DrawCart(canvas, 520, 700, 190);
    DrawFigure(canvas, 690, 720, 130, {110, 70, 130, 255}, {200, 200, 200, 255}, true);
}

void DrawHuts(CCanvas& canvas)
{
    DrawSky(canvas, 480, {150, 196, 232, 255}, {220, 234, 244, 255});
    DrawCloud(canvas, 860, 70, 220, 210);
    DrawHill(canvas, 512, 440, 700, {126, 170, 104, 255});
    canvas.FillRect(0, 480, canvas.GetWidth(), canvas.GetHeight(), {108, 160, 82, 255});
    DrawCottage(canvas, 150, 560, 150, kRoofBrown);
    DrawCottage(canvas, 420, 540, 120, {150, 110, 70, 255});
    DrawCottage(canvas, 880, 560, 140, kRoofBrown);
    DrawWell(canvas, 640, 700, 80);
    DrawFigure(canvas, 260, 730, 120, {240, 240, 236, 255}, {90, 60, 30, 255});
    DrawFigure(canvas, 380, 740, 126, {150, 120, 80, 255}, {60, 40, 20, 255}, true);
    DrawGoat(canvas, 860, 740, 110, true);
}

void DrawSettlers(CCanvas& canvas)
{
    DrawSky(canvas, 470, {128, 184, 236, 255}, {214, 234, 248, 255});
    DrawSun(canvas, 120, 60, 32, {255, 240, 170, 255});
    DrawHill(canvas, 260, 420, 560, {132, 176, 112, 255});
    DrawHill(canvas, 820, 430, 520, {126, 170, 106, 255});
    DrawCottage(canvas, 780, 440, 60, kRoofRed);
    DrawCottage(canvas, 860, 446, 54, kRoofBlue);
    canvas.FillRect(0, 470, canvas.GetWidth(), canvas.GetHeight(), {104, 158, 78, 255});
    // The river with its bridge, and the road up to the village.
    DrawPath(canvas, 820, 460, 380, 765, 12, 190, kPathColour);
    canvas.FillPolygon({{0, 520}, {1024, 490}, {1024, 540}, {0, 580}}, {80, 136, 200, 255});
    canvas.FillPolygon({{0, 534}, {1024, 503}, {1024, 510}, {0, 542}}, {150, 196, 236, 255});
    // The bridge where the road crosses: planks between two rails.
    canvas.FillRect(690, 496, 758, 552, {156, 108, 62, 255});
    for (int plank = 0; plank < 7; ++plank) {
        canvas.FillRect(690, 500 + plank * 8, 758, 501 + plank * 8, {110, 72, 38, 255});
    }
    for (const int rail : {690, 754}) {
        // The rails reach 12 pixels above the deck and 4 below it.
        canvas.FillRect(rail, 484, rail + 4, 556, {100, 66, 34, 255});
    }
    DrawFigure(canvas, 340, 740, 120, {200, 80, 60, 255}, {70, 40, 20, 255}, true);
    DrawFigure(canvas, 420, 742, 110, {70, 120, 190, 255}, {200, 160, 80, 255});
    DrawFigure(canvas, 490, 736, 70, {230, 190, 70, 255}, {120, 70, 30, 255});
    DrawFigure(canvas, 560, 730, 74, {120, 170, 90, 255}, {40, 30, 20, 255});
    DrawRooster(canvas, 880, 740, 80);
    DrawLetter(canvas, 860, 24, 80);
}

void DrawBuilding(CCanvas& canvas)
{
    DrawSky(canvas, 500, {96, 166, 236, 255}, {255, 226, 170, 255});
    DrawSun(canvas, 512, 60, 46, {255, 236, 150, 255});
    DrawHill(canvas, 300, 440, 600, {124, 178, 104, 255});
    DrawHill(canvas, 820, 450, 520, {118, 172, 100, 255});
    canvas.FillRect(0, 490, canvas.GetWidth(), canvas.GetHeight(), {100, 162, 76, 255});
    DrawCottage(canvas, 150, 600, 130, kRoofRed);
    DrawScaffold(canvas, 720, 720, 200);
    DrawWell(canvas, 420, 700, 60);
    DrawFigure(canvas, 260, 740, 120, {200, 80, 60, 255}, {70, 40, 20, 255}, true);
    DrawFigure(canvas, 540, 744, 116, {70, 120, 190, 255}, {200, 160, 80, 255});
    DrawFigure(canvas, 920, 740, 110, {120, 170, 90, 255}, {40, 30, 20, 255}, true);
    DrawGoat(canvas, 360, 746, 80, false);
}

void DrawScene(CCanvas& canvas, EScene scene)
{
    // The switch has no default, so many compilers can warn about a new scene that lacks a case.
    // Such a scene would leave the canvas as black as MakeScenePicture starts it.
    switch (scene) {
    case EScene::Dawn: DrawDawn(canvas); break;
    case EScene::Meadow: DrawMeadow(canvas); break;
    case EScene::Evening: DrawEvening(canvas); break;
    case EScene::Night: DrawNight(canvas); break;
    case EScene::Summer: DrawSummer(canvas); break;
    case EScene::GreyMorning: DrawGreyMorning(canvas); break;
    case EScene::Huts: DrawHuts(canvas); break;
    case EScene::Settlers: DrawSettlers(canvas); break;
    case EScene::Building: DrawBuilding(canvas); break;
    }
}

// A full-screen opaque picture: its scene, a little grain, and the title on a banner in the box
// that SceneTitleBox gives for the same centre, with the tagline, when there is one, in smaller
// letters below it. The comic's pages are framed as panels.
CCanvas MakeScenePicture(CTextRasterizer& text, EScene scene, const std::string& title, int width, int height,
                         uint32_t seed, SSpot titleCentre, const std::string& tagline = "")
{
    // Starting from opaque black means that spots a scene leaves bare are still opaque. The
    // pictures are stored as plain JPEG, which has no alpha to keep.
    CCanvas canvas(width, height, {0, 0, 0, 255});
    DrawScene(canvas, scene);
    // The grain comes before the frames, the banner and the lettering, so those stay smooth.
    canvas.HashedNoise(0, 0, width, height, 5, seed);
    const bool comic = scene == EScene::GreyMorning || scene == EScene::Huts || scene == EScene::Settlers ||
                       scene == EScene::Building;
    if (comic) {
        // The two frames nest: a pale one over the outer 12 pixels and a dark one over the next 4,
        // so the scene shows from pixel 16 inwards.
        canvas.FrameRect(0, 0, width, height, 12, {250, 246, 234, 255});
        canvas.FrameRect(12, 12, width - 12, height - 12, 4, {40, 26, 14, 255});
    }
    const SBox box = SceneTitleBox(titleCentre);
    DrawBanner(canvas, box.left, box.top, box.right, box.bottom);
    const SColor ink{60, 36, 12, 255};
    // The box is 120 pixels high. Alone, the title is centred in nearly all of it, from 5 to 115.
    // With a tagline the title is centred between 5 and 80 and the tagline between 76 and 112,
    // both kept 10 pixels off the sides.
    if (tagline.empty()) {
        text.DrawCentredText(canvas, EFace::SerifBold, 48, box.left + 10, box.top + 5, box.right - 10, box.bottom - 5,
                             title, ink);
    } else {
        text.DrawCentredText(canvas, EFace::SerifBold, 48, box.left + 10, box.top + 5, box.right - 10, box.top + 80,
                             title, ink);
        text.DrawCentredText(canvas, EFace::Serif, 24, box.left + 10, box.top + 76, box.right - 10, box.bottom - 8,
                             tagline, ink);
    }
    return canvas;
}

// The loading screen's crest: a cottage on a hill under the sun, inside a ring with a ribbon.
CCanvas MakeEmblem()
{
    constexpr int kSize = 200;
    // The landscape is painted on a square of its own and later copied through a round mask,
    // because the drawing helpers know nothing of the ring and would paint over it.
    CCanvas view(kSize, kSize, {0, 0, 0, 0});
    DrawSky(view, 130, {110, 170, 230, 255}, {236, 232, 200, 255});
    DrawSun(view, 140, 62, 16, {255, 226, 110, 255});
    DrawHill(view, 60, 118, 110, {96, 158, 70, 255});
    DrawHill(view, 160, 130, 90, {80, 140, 60, 255});
    DrawCottage(view, 92, 140, 62, {178, 58, 42, 255});
    DrawTree(view, 150, 138, 46);
    DrawField(view, 20, 150, 180, 200, {130, 92, 54, 255}, {214, 180, 70, 255});
    CCanvas emblem(kSize, kSize, {255, 255, 255, 0});
    // Three discs, each on top of the last: dark to radius 97, gold to 90, dark to 83. What stays
    // visible is a gold ring with a dark line on either side.
    emblem.FillEllipse(100, 100, 97, 97, {92, 52, 20, 255});
    emblem.FillEllipse(100, 100, 90, 90, {226, 180, 80, 255});
    emblem.FillEllipse(100, 100, 83, 83, {92, 52, 20, 255});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Measured from the pixel's centre, hence the half: the pixels at 99 and 100 are then
            // equally far from the middle at 100.
            const float distance = std::hypot(static_cast<float>(x) + 0.5f - 100, static_cast<float>(y) + 0.5f - 100);
            // Gives the round picture a soft edge one pixel wide: full strength up to a distance
            // of 79.5, half at 80, nothing from 80.5 on. About 3 pixels of the inner dark disc
            // remain around it.
            const float inside = std::clamp(80.5f - distance, 0.0f, 1.0f);
            if (inside > 0.0f) {
                emblem.Blend(x, y, view.GetPixel(x, y), inside);
            }
        }
    }
    // The ribbon across the ring's foot.
    const SColor ribbon{176, 40, 40, 255};
    // The ribbon's folded ends are drawn first and in a darker shade; the band then overlaps them
    // and seems to lie in front.
    emblem.FillPolygon({{8, 150}, {40, 146}, {40, 176}, {8, 180}, {20, 165}}, Shade(ribbon, -40));
    emblem.FillPolygon({{192, 150}, {160, 146}, {160, 176}, {192, 180}, {180, 165}}, Shade(ribbon, -40));
    emblem.FillRoundRect(30, 140, 170, 172, 6, ribbon);
    emblem.VerticalGradient(32, 142, 168, 154, {255, 255, 255, 70}, {255, 255, 255, 0});
    for (const float x : {70.0f, 100.0f, 130.0f}) {
        emblem.FillPolygon({{x, 148}, {x + 5, 156}, {x, 164}, {x - 5, 156}}, {240, 200, 90, 255});
    }
    return emblem;
}

SSpot CentreOf(int width, int height)
{
    // Whole-number halves: 1024 x 765 gives (512, 382), the odd half pixel being dropped.
    return {width / 2, height / 2};
}

// A dialog's background: a dark frame, a parchment face and a title band along the top.
CCanvas MakeDialogFrame(int width, int height)
{
    // The corners stay fully clear, while the rim and the face are slightly see-through, at alpha
    // 240 and 245.
    CCanvas frame(width, height, {0, 0, 0, 0});
    frame.FillRoundRect(0, 0, width, height, 18, {70, 42, 16, 240});
    frame.FillRoundRect(5, 5, width - 5, height - 5, 14, {246, 234, 204, 245});
    // The band's lower edge is at kDialogTitleHeight exactly. AddWidgetSprites cuts its
    // stretchable frame at that height, so the two have to go on using the same constant.
    frame.FillRoundRect(10, 10, width - 10, kDialogTitleHeight, 10, {122, 78, 32, 255});
    return frame;
}

// Cuts a picture into its nine pieces, row by row, at the given column and row edges.
std::vector<CCanvas> CutNinePieces(const CCanvas& whole, const int (&columns)[2], const int (&rows)[2])
{
    // The outer edges are added here, so callers give just the two inner cuts each way. The cuts
    // have to rise and lie inside the picture, or a piece would have no size. A 24 x 24 picture
    // cut at 8 and 16 gives nine pieces of 8 x 8.
    const int xs[4] = {0, columns[0], columns[1], whole.GetWidth()};
    const int ys[4] = {0, rows[0], rows[1], whole.GetHeight()};
    std::vector<CCanvas> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Pieces may differ in size; each is the distance between its neighbouring edges.
            CCanvas piece(xs[column + 1] - xs[column], ys[row + 1] - ys[row]);
            piece.CopyFrom(whole, xs[column], ys[row], piece.GetWidth(), piece.GetHeight(), 0, 0);
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// A bar's fill from a left cap, a middle that stretches and a right cap, at the bar's height.
std::vector<CCanvas> MakeBarTiles()
{
    constexpr int kCap = 12;
    // Three caps wide, with a corner radius of 10 that fits within the 12 pixels of a cap. The
    // middle tile therefore holds no curve and can be stretched without showing it.
    CCanvas whole(3 * kCap, kBarHeight);
    whole.FillRoundRect(0, 0, 3 * kCap, kBarHeight, 10, {150, 96, 20, 255});
    whole.FillRoundRect(2, 2, 3 * kCap - 2, kBarHeight - 2, 8, {240, 180, 60, 255});
    whole.VerticalGradient(2, 2, 3 * kCap - 2, kBarHeight / 2, {255, 255, 255, 100}, {255, 255, 255, 0});
    std::vector<CCanvas> tiles;
    for (int column = 0; column < 3; ++column) {
        CCanvas tile(kCap, kBarHeight);
        tile.CopyFrom(whole, kCap * column, 0, kCap, kBarHeight, 0, 0);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

// The pictures of the game's widgets, drawn to be stretched over their controls: the buttons' four
// states, the check box's four, the volume slider, the bars' tiles and the tool tip's frame.
void AddWidgetSprites(CSpriteSheet& sheet)
{
    const SColor rim{70, 44, 18, 255};
    {
        // Normal, highlighted, pressed, disabled: a raised face, lighter, sunk, grey.
        const SColor faces[] = {{214, 168, 92, 255}, {238, 196, 116, 255}, {176, 128, 60, 255}, {170, 164, 154, 255}};
        std::vector<CCanvas> frames;
        for (int state = 0; state < kButtonStates; ++state) {
            CCanvas face(kButtonWidth, kButtonHeight);
            // The last state is the disabled one, and it alone gets a grey rim.
            face.FillRoundRect(0, 0, kButtonWidth, kButtonHeight, 9, state == 3 ? SColor{110, 104, 96, 255} : rim);
            // The faces array has four colours, so kButtonStates must not exceed 4 without another
            // entry.
            face.FillRoundRect(3, 3, kButtonWidth - 3, kButtonHeight - 3, 7, faces[state]);
            // A dark band under the upper edge makes the pressed face look sunk; the other states
            // have a light one over their upper half and look raised.
            if (state == 2) {
                face.VerticalGradient(3, 3, kButtonWidth - 3, 14, {0, 0, 0, 60}, {0, 0, 0, 0});
            } else {
                face.VerticalGradient(3, 3, kButtonWidth - 3, kButtonHeight / 2, {255, 255, 255, 110},
                                      {255, 255, 255, 0});
            }
            frames.push_back(std::move(face));
        }
        sheet.AddSprite("menu_button", std::move(frames));
    }
    {
        // Unchecked, unchecked under the mouse, checked, checked under the mouse.
        std::vector<CCanvas> frames;
        for (int state = 0; state < 4; ++state) {
            CCanvas box(kCheckBoxSize, kCheckBoxSize);
            box.FillRoundRect(0, 0, kCheckBoxSize, kCheckBoxSize, 5, rim);
            // The state number holds two facts: odd means under the mouse, and 2 or more means
            // ticked. State 3 is therefore a ticked box with the lighter face.
            box.FillRoundRect(2, 2, kCheckBoxSize - 2, kCheckBoxSize - 2, 4,
                              state % 2 == 1 ? SColor{255, 246, 214, 255} : SColor{250, 236, 200, 255});
            if (state >= 2) {
                box.DrawLine(6, 12, 10, 17, 3.5f, {40, 110, 30, 255});
                box.DrawLine(10, 17, 18, 6, 3.5f, {40, 110, 30, 255});
            }
            frames.push_back(std::move(box));
        }
        sheet.AddSprite("check_box", std::move(frames));
    }
    {
        // The slider: frame 0 the fill left of the thumb (tiled), frames 1 and 2 the thumb and
        // the thumb under the mouse; the groove is a picture of its own behind the slider.
        // The thumb's frame is 6 pixels higher than the track's: the slider then puts its top on the
        // track's top, and the knob drawn at the track's middle height sits on the groove.
        std::vector<CCanvas> frames;
        CCanvas fill(16, kSliderHeight);
        // Rows 8 to 13 lie within the groove, which fills rows 6 to 15 of a picture of the same
        // height, so some of the groove's edge stays visible above and below the fill.
        fill.FillRect(0, 8, 16, 14, {200, 128, 40, 255});
        fill.FillRect(0, 9, 16, 11, {255, 214, 130, 255});
        frames.push_back(std::move(fill));
        // The thumb's frame has an overhang on its left that stays clear, and the knob is centred
        // in the rest. With an overhang of 4 and a width of 24, say, the centre would be 4 + 20 /
        // 2 = 14.
        const float knobX = kSliderThumbOverhang + (kSliderThumbWidth - kSliderThumbOverhang) / 2.0f;
        const float knobY = kSliderHeight / 2.0f;
        for (const SColor knob : {SColor{150, 92, 34, 255}, SColor{200, 132, 52, 255}}) {
            // Rim and knob are drawn at radius 10 and 8 around the same centre, so the two frames
            // differ only in the knob's colour.
            CCanvas thumb(kSliderThumbWidth, kSliderHeight + 6);
            thumb.FillEllipse(knobX, knobY, 10, 10, rim);
            thumb.FillEllipse(knobX, knobY, 8, 8, knob);
            thumb.SoftDisc(knobX - 2, knobY - 3, 4, {255, 255, 255, 150});
            frames.push_back(std::move(thumb));
        }
        sheet.AddSprite("slider", std::move(frames));
        // The groove in three parts: the caps keep their round ends and the middle stretches.
        CCanvas groove(24, kSliderHeight);
        groove.FillRoundRect(0, 6, 24, 16, 5, rim);
        groove.FillRoundRect(1, 7, 23, 15, 4, {120, 96, 70, 255});
        std::vector<CCanvas> grooveFrames;
        for (int column = 0; column < 3; ++column) {
            // The three parts are 8 pixels wide and the groove's corner radius is 5, so its round
            // ends stay inside the outer parts.
            CCanvas part(8, kSliderHeight);
            part.CopyFrom(groove, 8 * column, 0, 8, kSliderHeight, 0, 0);
            grooveFrames.push_back(std::move(part));
        }
        sheet.AddSprite("slider_track", std::move(grooveFrames));
    }
    sheet.AddSprite("bar_tiles", MakeBarTiles());
    {
        // The tool tip's frame: a thin dark rim round a pale face.
        CCanvas whole(24, 24);
        whole.FillRoundRect(0, 0, 24, 24, 6, {50, 34, 16, 235});
        // Both corner radii, 6 and 5, fit in the 8 pixel pieces cut below, which keeps the curves
        // out of the pieces between the corners.
        whole.FillRoundRect(2, 2, 22, 22, 5, {255, 250, 226, 240});
        sheet.AddSprite("tooltip", CutNinePieces(whole, {8, 16}, {8, 16}));
    }
    {
        // The frame of dialogs that take any size: the rim and the title band in the top row, which
        // the dialog stretches sideways only, so the band keeps its height.
        const int width = 3 * kFramePieceWidth;
        const int height = kDialogTitleHeight + 2 * kFramePieceWidth;
        CCanvas whole = MakeDialogFrame(width, height);
        sheet.AddSprite("dlg_scaled", CutNinePieces(whole, {kFramePieceWidth, 2 * kFramePieceWidth},
                                                    {kDialogTitleHeight, kDialogTitleHeight + kFramePieceWidth}));
    }
}

} // namespace

SBox SceneTitleBox(SSpot centre)
{
    // The box is 600 x 120 around the centre: (512, 382) gives 212 to 812 across and 322 to 442
    // down. MakeScenePicture draws its banner from the same function, so other users of the box
    // agree with the picture.
    return {centre.x - 300, centre.y - 60, centre.x + 300, centre.y + 60};
}

const std::vector<SDialogFrame>& GetDialogFrames()
{
    // The one place for these sizes: MakeControlSprites draws a face for each row at exactly this
    // width and height. The list is built on the first call, and the reference stays good
    // afterwards.
    static const std::vector<SDialogFrame> frames = {
        {"dlg_options", 420, 300}, {"dlg_yesno", 420, 220}, {"dlg_profiles", 420, 420},
        {"dlg_name", 420, 220},    {"dlg_help", 800, 600},
    };
    return frames;
}

namespace {

// One mark of the controls' symbol font on its 13 x 13 cell, white: the controls tint each mark.
CCanvas MakeSymbolGlyph(char symbol)
{
    constexpr int kCell = 13;
    const SColor white{255, 255, 255, 255};
    CCanvas canvas(kCell, kCell);
    // The corners may come in any order around the triangle; the calls below name the tip first.
    const auto arrow = [&](SPoint tip, SPoint left, SPoint right) { canvas.FillPolygon({tip, left, right}, white); };
    switch (symbol) {
    case 'r': // close
        canvas.DrawLine(3, 3, 10, 10, 1.6f, white);
        canvas.DrawLine(10, 3, 3, 10, 1.6f, white);
        break;
    case '1': // maximise
        canvas.FrameRect(2, 2, 11, 11, 1, white);
        canvas.FillRect(2, 2, 11, 4, white);
        break;
    case '2': // restore
        canvas.FrameRect(4, 1, 12, 8, 1, white);
        canvas.FrameRect(1, 5, 9, 12, 1, white);
        canvas.FillRect(1, 5, 9, 7, white);
        break;
    case '0': // minimise
        canvas.FillRect(3, 9, 10, 11, white);
        break;
    case 's': // help
        canvas.FrameRect(4, 2, 9, 4, 1, white);
        canvas.FillRect(8, 3, 10, 7, white);
        canvas.FillRect(6, 6, 8, 8, white);
        canvas.FillRect(6, 9, 8, 11, white);
        break;
    case '5': arrow({6.5f, 3}, {2, 9}, {11, 9}); break;  // up
    case '6': arrow({6.5f, 10}, {2, 4}, {11, 4}); break; // down
    case '3': arrow({3, 6.5f}, {9, 2}, {9, 11}); break;  // left
    case '4': arrow({10, 6.5f}, {4, 2}, {4, 11}); break; // right
    case '7': // size grip
        // Three slanting lines that shorten towards the lower right corner: from (4, 12) to (12,
        // 4), from (7, 12) to (12, 7) and from (10, 12) to (12, 10).
        for (int step = 0; step < 3; ++step) {
            canvas.DrawLine(static_cast<float>(4 + 3 * step), 12, 12, static_cast<float>(4 + 3 * step), 1, white);
        }
        break;
    // The check box's layers: its face, the two shadows and lights of its frame, the tick.
    case 'g': canvas.FillRect(2, 2, 11, 11, white); break;
    // The four frame layers are L-shaped lines one pixel wide. 'c' and 'd' share the outermost
    // ring, 'e' and 'f' the ring inside it, and 'g' fills the 9 x 9 pixels left over. They touch
    // without overlapping, so each can have its own tint. The corners at the upper right and lower
    // left belong to 'd' and 'f'.
    case 'c':
        canvas.FillRect(0, 0, 12, 1, white);
        canvas.FillRect(0, 0, 1, 12, white);
        break;
    case 'd':
        canvas.FillRect(0, 12, 13, 13, white);
        canvas.FillRect(12, 0, 13, 13, white);
        break;
    case 'e':
        canvas.FillRect(1, 1, 11, 2, white);
        canvas.FillRect(1, 1, 2, 11, white);
        break;
    case 'f':
        canvas.FillRect(1, 11, 12, 12, white);
        canvas.FillRect(11, 1, 12, 12, white);
        break;
    case 'b':
        canvas.DrawLine(3.5f, 6.5f, 5.5f, 8.5f, 1.6f, white);
        canvas.DrawLine(5.5f, 8.5f, 9.5f, 4.5f, 1.6f, white);
        break;
    // The radio button's: the same on a disc, and the dot.
    case 'n': canvas.FillEllipse(6.5f, 6.5f, 4.5f, 4.5f, white); break;
    // The radio button follows the same scheme: 'j' and 'k' are the upper left and lower right
    // halves of the outer ring, 'l' and 'm' those of the inner one.
    case 'j':
        canvas.FillPolygon({{1, 8}, {1, 5}, {3, 2}, {5, 1}, {8, 1}, {8, 2}, {5, 2}, {3, 3}, {2, 5}, {2, 8}}, white);
        break;
    case 'k':
        canvas.FillPolygon({{12, 5}, {12, 8}, {10, 11}, {8, 12}, {5, 12}, {5, 11}, {8, 11}, {10, 10}, {11, 8}, {11, 5}},
                           white);
        break;
    case 'l':
        canvas.FillPolygon({{2, 8}, {2, 5}, {3, 3}, {5, 2}, {8, 2}, {8, 3}, {5, 3}, {4, 4}, {3, 5}, {3, 8}}, white);
        break;
    case 'm':
        canvas.FillPolygon({{11, 5}, {11, 8}, {10, 10}, {8, 11}, {5, 11}, {5, 10}, {8, 10}, {9, 9}, {10, 8}, {10, 5}},
                           white);
        break;
    case 'i': canvas.FillEllipse(6.5f, 6.5f, 2, 2, white); break;
    // A character without a case gives an empty cell and no error, and it still takes up a frame,
    // so the frames after it keep their numbers.
    default: break;
    }
    return canvas;
}

// The controls' symbol font: the caption buttons' marks, the scroll arrows and the check and
// radio layers, one cell each, all of one size so that a check box's layers lie on each other.
void AddSymbolFont(CSpriteSheet& sheet, SFontSet& fonts)
{
    SFontRecord record;
    record.id = kSymbolFont;
    record.ascent = 11;
    record.lineHeight = 13;
    std::vector<CCanvas> frames;
    // Frames and glyph records grow together in this loop: the character at index n has frame n.
    // The order of kSymbolGlyphs alone decides it.
    for (const char symbol : std::string_view(kSymbolGlyphs)) {
        frames.push_back(MakeSymbolGlyph(symbol));
        // The advance is read from the frame just added, and this has to happen before the list is
        // moved into the sheet.
        record.glyphs.push_back({static_cast<char16_t>(symbol), 0, frames.back().GetWidth()});
    }
    sheet.AddSprite(record.id, std::move(frames));
    fonts.records.push_back(std::move(record));
}

} // namespace

SFontSet MakeFonts(CTextRasterizer& text)
{
    SFontSet fonts;
    CSpriteSheet sheet(512);
    for (const SFontStyle& style : kFontStyles) {
        const SFaceMetrics metrics = text.GetMetrics(style.face, style.pixelSize);
        // Room for the decoration: an outline adds a pixel on both sides, so 2 in each direction,
        // and a shadow falls to the right and below only, so 1. An alpha of 0 means no shadow and
        // no extra room.
        const int extra = style.outline ? 2 : (style.shadow.a != 0 ? 1 : 0);
        const int border = style.outline ? 1 : 0;
        std::vector<SGlyphImage> glyphs;
        // Starting at 0 means only glyphs that reach left of their origin count; if none does, the
        // cells begin at the origin.
        int leftmost = 0;
        // The counter is a char16_t, so kLastGlyph has to stay below 0xFFFF: with that value the
        // counter would wrap to 0 and the loop would not end.
        for (char16_t symbol = kFirstGlyph; symbol <= kLastGlyph; ++symbol) {
            glyphs.push_back(text.RenderGlyph(style.face, style.pixelSize, symbol));
            leftmost = std::min(leftmost, glyphs.back().left);
        }
        // Every frame is the full cell, so that the font's line height comes from its frames.
        const int cellHeight = metrics.ascent + metrics.descent + extra;
        SFontRecord record;
        record.id = style.id;
        // An outline pushes the glyph down by a pixel, and the ascent grows with it so that the
        // baseline still fits the frame.
        record.ascent = metrics.ascent + border;
        record.lineHeight = cellHeight;
        std::vector<CCanvas> frames;
        for (size_t index = 0; index < glyphs.size(); ++index) {
            const SGlyphImage& glyph = glyphs[index];
            // One origin for the whole font, far enough right for the glyph with the greatest
            // overhang. A leftmost of -2 with an outline gives 1 + 2 = 3.
            const int originX = border - leftmost;
            // The wider of advance and ink, as a slanting letter may reach past its advance. With
            // the origin at 0, an advance of 8, a left of 1 and a width of 9, the ink ends at 10,
            // and a shadow makes the frame 11 wide. The 1 keeps a glyph without either from giving
            // a frame of width 0.
            const int width = std::max({1, originX + glyph.advance, originX + glyph.left + glyph.width}) + extra;
            CCanvas frame(width, cellHeight);
            const int baseline = metrics.ascent + border;
            if (style.outline) {
                // Nine copies, each shifted by up to a pixel, form the rim. The unshifted one does
                // no harm, because the fill is stamped over it last.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        StampGlyph(frame, glyph, originX + dx, baseline + dy, style.shadow);
                    }
                }
            } else if (style.shadow.a != 0) {
                StampGlyph(frame, glyph, originX + 1, baseline + 1, style.shadow);
            }
            StampGlyph(frame, glyph, originX, baseline, style.fill);
            frames.push_back(std::move(frame));
            // The negative offset takes back the shift made above, so the glyph's own origin lands
            // on the pen. The advance is the plain one: the room for overhang, shadow or outline
            // must not spread the letters apart.
            record.glyphs.push_back({static_cast<char16_t>(kFirstGlyph + index), -originX, glyph.advance});
        }
        sheet.AddSprite(style.id, std::move(frames));
        fonts.records.push_back(std::move(record));
    }
    AddSymbolFont(sheet, fonts);
    // All fonts, the symbol font included, share this one sheet, so Build has to wait for the last
    // of them.
    fonts.document = sheet.Build();
    return fonts;
}

// Checks what the records take for granted: a sprite of the same name, one frame for each
// character, and frames of equal height. It throws at the first mismatch and names the font.
void CheckFontSprites(const std::string& fileName, const SFontSet& fonts)
{
    for (const SFontRecord& record : fonts.records) {
        const auto sprite = std::find_if(fonts.document.sprites.begin(), fonts.document.sprites.end(),
                                         [&](const SprTool::SSprite& candidate) { return candidate.name == record.id; });
        if (sprite == fonts.document.sprites.end()) {
            throw CGenerationError(fileName, "font '" + record.id + "' has no sprite");
        }
        // Characters find their frame by position, so a missing or extra frame would shift the
        // letters after it.
        if (sprite->frames.size() != record.glyphs.size()) {
            throw CGenerationError(fileName, "font '" + record.id + "' has " + std::to_string(sprite->frames.size()) +
                                                 " frames for " + std::to_string(record.glyphs.size()) + " characters");
        }
        // Frame 0 is the measure, so the comparison starts at 1; with no frames or a single one
        // the loop does not run, and frames[0] is not touched.
        for (size_t index = 1; index < sprite->frames.size(); ++index) {
            if (sprite->frames[index].height != sprite->frames[0].height) {
                throw CGenerationError(fileName, "font '" + record.id + "': frame " + std::to_string(index) + " is " +
                                                     std::to_string(sprite->frames[index].height) +
                                                     " pixels high, frame 0 " +
                                                     std::to_string(sprite->frames[0].height) +
                                                     "; a font without a height needs equal frames");
            }
        }
    }
}

const std::vector<SCursor>& GetCursors()
{
    // Each row is a name and its hot spot, x and then y. MakeCursor draws around that spot and
    // chooses the shape by name, and a name it does not know ends up as the pointing hand.
    static const std::vector<SCursor> cursors = {
        {"ArrowCursor", 3, 1}, {"ArrowCursorHL", 3, 1}, {"ArrowCursorMove", 3, 1},
        {"HandHold", 3, 20},   {"MoveCursor", 28, 25},  {"HandCursor", 10, 2},
    };
    return cursors;
}

SprTool::SDocument MakeCursors()
{
    // Cursors are too small to carry their names legibly; each has its own shape instead.
    CSpriteSheet sheet(128);
    for (const SCursor& cursor : GetCursors()) {
        std::vector<CCanvas> frames;
        frames.push_back(MakeCursor(cursor));
        sheet.AddSprite(cursor.name, std::move(frames));
    }
    return sheet.Build();
}

SprTool::SDocument MakeLoadingSprites(CTextRasterizer& text, const std::string& tagline)
{
    CSpriteSheet sheet(512);
    {
        const SBox& box = kLoadingPictureBox;
        // The title's place is given on the screen, while the picture begins at its box's corner,
        // so the corner is subtracted. A box starting at x = -100, for example, would move a
        // centre of 512 to 612 within the picture.
        const SSpot titleCentre{kLoadingTitleCentre.x - box.left, kLoadingTitleCentre.y - box.top};
        CCanvas back = MakeScenePicture(text, EScene::Dawn, "Brindlemoor 2", box.right - box.left,
                                        box.bottom - box.top, 11, titleCentre, tagline);
        std::vector<CCanvas> frames;
        frames.push_back(std::move(back));
        sheet.AddSprite("loading_back", std::move(frames), EStorage::Jpeg);
    }
    {
        // What the window shows beyond the picture: the screen's backdrop stretches it over the
        // whole window.
        std::vector<CCanvas> frames;
        // A small plain tile is enough, since a single colour looks the same at any size.
        frames.emplace_back(16, 16, SColor{0, 0, 0, 255});
        sheet.AddSprite("loading_fill", std::move(frames));
    }
    {
        CCanvas frame(620, 40);
        // The dark trough lies 4 pixels inside the rim, and the shade along its upper edge makes
        // it look hollow.
        frame.FillRoundRect(0, 0, 620, 40, 12, {70, 42, 16, 255});
        frame.FillRoundRect(4, 4, 616, 36, 9, {40, 24, 8, 255});
        frame.VerticalGradient(6, 6, 614, 16, {0, 0, 0, 90}, {0, 0, 0, 0});
        std::vector<CCanvas> frames;
        frames.push_back(std::move(frame));
        sheet.AddSprite("progress_back", std::move(frames));
    }
    // The bar's tiles as "spr/controls.spr" has them: the loading screen draws from its own file
    // alone, before the other files load.
    sheet.AddSprite("bar_tiles", MakeBarTiles());
    {
        // The sprite file's alpha path: a JPEG colour image with a PNG alpha image.
        std::vector<CCanvas> frames;
        frames.push_back(MakeEmblem());
        sheet.AddSprite("loading_emblem", std::move(frames), EStorage::JpegWithAlpha);
    }
    return sheet.Build();
}

SprTool::SDocument MakeBrandSprites(CTextRasterizer& text)
{
    CSpriteSheet sheet(512);
    const struct {
        const char* name;
        const char* title;
        EScene scene;
    } pictures[] = {{"splash_1", "A village game", EScene::Meadow},
                    {"splash_2", "Brindlemoor 2", EScene::Evening},
                    {"maker_splash", "Tolvenna", EScene::Night}};
    // The seed goes up by one for each picture, 21, 22 and 23, so their grain is not the same.
    uint32_t seed = 21;
    for (const auto& picture : pictures) {
        std::vector<CCanvas> frames;
        frames.push_back(
            MakeScenePicture(text, picture.scene, picture.title, 1024, 765, seed++, CentreOf(1024, 765)));
        sheet.AddSprite(picture.name, std::move(frames), EStorage::Jpeg);
    }
    return sheet.Build();
}

SprTool::SDocument MakeControlSprites()
{
    CSpriteSheet sheet(128);
    // Nine 16 x 16 frames in reading order; the edges and the centre are stretched or tiled.
    constexpr int kPart = 16;
    std::vector<CCanvas> frames;
    // Piece n is row * 3 + column: 0 is the upper left corner, 4 the centre and 8 the lower right
    // corner.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            CCanvas part(kPart, kPart);
            CCanvas whole(3 * kPart, 3 * kPart);
            whole.FillRoundRect(0, 0, 3 * kPart, 3 * kPart, 10, {90, 54, 20, 255});
            whole.FillRoundRect(3, 3, 3 * kPart - 3, 3 * kPart - 3, 8, {200, 150, 70, 255});
            whole.VerticalGradient(3, 3, 3 * kPart - 3, kPart + 4, {255, 255, 255, 70}, {255, 255, 255, 0});
            // The corner radius of 10 fits in a 16 pixel piece, so the curves stay in the four
            // corner pieces.
            part.CopyFrom(whole, column * kPart, row * kPart, kPart, kPart, 0, 0);
            frames.push_back(std::move(part));
        }
    }
    sheet.AddSprite("scale_btn2", std::move(frames));
    {
        // The box a text field stands in.
        CCanvas field(kEditFieldWidth, kEditFieldHeight, {0, 0, 0, 0});
        field.FillRoundRect(0, 0, kEditFieldWidth, kEditFieldHeight, 6, {90, 54, 20, 255});
        field.FillRoundRect(2, 2, kEditFieldWidth - 2, kEditFieldHeight - 2, 5, {255, 252, 240, 255});
        std::vector<CCanvas> face;
        face.push_back(std::move(field));
        sheet.AddSprite("edit_field", std::move(face));
    }
    // One opaque-looking frame per dialog, drawn at its true size and not stretched, so it keeps
    // its round corners and title band.
    for (const SDialogFrame& dialog : GetDialogFrames()) {
        std::vector<CCanvas> face;
        face.push_back(MakeDialogFrame(dialog.width, dialog.height));
        sheet.AddSprite(dialog.sprite, std::move(face));
    }
    // The nine-part frames of code-made dialogs and buttons, 16 x 16 pieces in reading order: a
    // rim, a face and a light band at the top.
    const auto addNinePart = [&](const char* name, SColor rim, SColor face) {
        std::vector<CCanvas> pieces;
        CCanvas whole(3 * kPart, 3 * kPart);
        whole.FillRoundRect(0, 0, 3 * kPart, 3 * kPart, 10, rim);
        whole.FillRoundRect(4, 4, 3 * kPart - 4, 3 * kPart - 4, 7, face);
        // The light band ends at the first cut, at 16, so it lies wholly in the top row. The
        // middle row is a flat colour and can be repeated or stretched without stripes.
        whole.VerticalGradient(4, 4, 3 * kPart - 4, kPart, {255, 255, 255, 60}, {255, 255, 255, 0});
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                CCanvas part(kPart, kPart);
                part.CopyFrom(whole, column * kPart, row * kPart, kPart, kPart, 0, 0);
                pieces.push_back(std::move(part));
            }
        }
        sheet.AddSprite(name, std::move(pieces));
    };
    addNinePart("diallog", {96, 58, 24, 255}, {240, 224, 186, 255});
    addNinePart("button", {70, 44, 18, 255}, {186, 132, 60, 255});
    // The game screen's bars and counters: dark wood, laid out in whole tiles.
    addNinePart("panel_tiles", {46, 28, 10, 255}, {104, 66, 30, 255});
    // These three calls add their sprites to the same sheet and have to come before Build.
    AddWidgetSprites(sheet);
    AddTaskSprites(sheet);
    AddBalloonFrames(sheet);
    return sheet.Build();
}

SprTool::SDocument MakeMainMenuSprites(CTextRasterizer& text)
{
    CSpriteSheet sheet(512);
    {
        std::vector<CCanvas> frames;
        // The title stands at kMenuTitleCentre, not in the middle as on the brand pictures.
        frames.push_back(MakeScenePicture(text, EScene::Summer, "Brindlemoor 2", 1024, 765, 31, kMenuTitleCentre));
        sheet.AddSprite("menu_back", std::move(frames), EStorage::Jpeg);
    }
    {
        // A pennant on its pole; the menu sways it about its top.
        CCanvas flag(40, 64);
        // The pole takes the full height, and the cloth begins at x = 5, where the pole ends, so
        // no gap shows between them.
        flag.FillRect(2, 0, 5, 64, {80, 50, 20, 255});
        flag.FillPolygon({{5, 2}, {38, 12}, {5, 24}}, {200, 40, 40, 255});
        std::vector<CCanvas> frames;
        frames.push_back(std::move(flag));
        sheet.AddSprite("menu_flag", std::move(frames));
    }
    {
        // Four frames of turning sails.
        std::vector<CCanvas> frames;
        for (int frame = 0; frame < 4; ++frame) {
            CCanvas mill(96, 96);
            // A frame turns the sails by 0.3927, a sixteenth of a full turn. As the four sails are
            // a quarter turn apart, a fifth frame would look like the first, so four frames loop
            // without a jump.
            const float angle = 0.3927f * static_cast<float>(frame);
            for (int sail = 0; sail < 4; ++sail) {
                const float a = angle + 1.5708f * static_cast<float>(sail);
                // A sail reaches 44 pixels from the hub at 48, which with its thickness just fits
                // in the 96 pixel frame at any angle.
                mill.DrawLine(48, 48, 48 + 44 * std::cos(a), 48 + 44 * std::sin(a), 7, {235, 225, 200, 255});
            }
            mill.FillEllipse(48, 48, 6, 6, {90, 60, 30, 255});
            frames.push_back(std::move(mill));
        }
        sheet.AddSprite("menu_mill", std::move(frames));
    }
    {
        CCanvas clouds(1024, 120);
        // Five clouds 200 apart, from x = 110 to 910. They alternate between y = 52 and 70 and
        // have widths of 150, 180, 210, 150 and 180, which hides the regular spacing.
        for (int index = 0; index < 5; ++index) {
            const auto x = static_cast<float>(110 + 200 * index);
            const auto y = static_cast<float>(52 + 18 * (index % 2));
            DrawCloud(clouds, x, y, static_cast<float>(150 + 30 * (index % 3)), 210);
        }
        std::vector<CCanvas> frames;
        frames.push_back(std::move(clouds));
        sheet.AddSprite("menu_clouds", std::move(frames));
    }
    return sheet.Build();
}

namespace {

// A speech balloon whose tail points down and to the left; the balloons stretch it over their
// windows, and their text stands inside the body above the tail.
void AddBalloonSprite(CSpriteSheet& sheet)
{
    const SColor rim{60, 40, 20, 255};
    const SColor paper{252, 246, 226, 255};
    CCanvas balloon(128, 96, {255, 255, 255, 0});
    balloon.FillRoundRect(0, 0, 128, 84, 24, rim);
    // The tail's rim and its paper both start inside the body. The paper, painted over the body's
    // rim, opens it where the tail joins, so no line crosses the neck.
    balloon.FillPolygon({{22, 78}, {60, 78}, {8, 96}}, rim);
    balloon.FillPolygon({{28, 76}, {53, 76}, {15, 91}}, paper);
    balloon.FillRoundRect(3, 3, 125, 81, 21, paper);
    balloon.VerticalGradient(10, 5, 118, 30, {255, 255, 255, 90}, {255, 255, 255, 0});
    std::vector<CCanvas> frames;
    frames.push_back(std::move(balloon));
    sheet.AddSprite("balloon", std::move(frames));
}

struct SComixPage {
    const char* name;
    const char* title;
    EScene scene;
};

// Makes one sprite per page, in the order given, and then the balloon, so both comics' documents
// carry their own. The seed goes up with each page: a start of 41 gives four pages 41 to 44.
SprTool::SDocument MakePageSprites(CTextRasterizer& text, std::initializer_list<SComixPage> pages, uint32_t seed)
{
    CSpriteSheet sheet(512);
    for (const SComixPage& page : pages) {
        std::vector<CCanvas> frames;
        // The title box is centred on kComixTitleCentre for all pages, whatever their scene.
        frames.push_back(MakeScenePicture(text, page.scene, page.title, 1024, 765, seed++, kComixTitleCentre));
        sheet.AddSprite(page.name, std::move(frames), EStorage::Jpeg);
    }
    AddBalloonSprite(sheet);
    return sheet.Build();
}

} // namespace

SprTool::SDocument MakeComixSprites(CTextRasterizer& text)
{
    // The sprites are told apart by name within their own document, so "page_1" can stand here and
    // in the final comic too.
    return MakePageSprites(text,
                           {{"page_1", "A grey morning", EScene::GreyMorning},
                            {"page_2", "Three huts and a goat", EScene::Huts},
                            {"page_3", "Settlers wanted", EScene::Settlers},
                            {"page_4", "Time to build", EScene::Building}},
                           41);
}

SprTool::SDocument MakeFinalComixSprites(CTextRasterizer& text)
{
    // The scenes are shared with the other pictures, and the titles and seeds, 61 to 67, are what
    // set these pages apart. "page_3_boom" is a page of its own, stored between "page_2" and
    // "page_3".
    return MakePageSprites(text,
                           {{"page_1", "A village at work", EScene::Summer},
                            {"page_2", "The fountain's day", EScene::Meadow},
                            {"page_3_boom", "Boom!", EScene::Evening},
                            {"page_3", "Only fireworks", EScene::Night},
                            {"page_4", "A feast on the green", EScene::Settlers},
                            {"page_5", "Letters from afar", EScene::Dawn},
                            {"page_6", "Brindlemoor, at last", EScene::Building}},
                           61);
}

} // namespace DemoData
