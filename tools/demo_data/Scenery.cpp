/*
 * Builds each piece of scenery by layering simple canvas shapes, so a later call covers what an
 * earlier one drew and callers work from the background to the front. Nothing is kept between
 * calls: the result depends on the arguments and on what the canvas already holds. Most offsets
 * are fractions of one size argument, which lets a thing scale as a whole, while a few margins and
 * line widths stay in pixels. Y grows downwards, so heights are subtracted from baseY. Shade
 * supplies the darker and lighter tones of a base colour, and the mill is split in two so that its
 * sails can turn in front of an unchanged tower.
 */
#include "tools/demo_data/Scenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace DemoData {

namespace {

// Shared by the eyes of the figure, the goat and the rooster, so that all three match.
constexpr SColor kInk{52, 34, 18, 255};

} // namespace

// Adds the same amount to red, green and blue and leaves alpha alone, so a translucent colour
// stays as translucent. {170, 120, 66} with -40 gives {130, 80, 26}. A channel that reaches 0 or
// 255 stops there while the others go on, which changes the hue a little.
SColor Shade(SColor color, int amount)
{
    // The sum is formed as an int, so it can pass 255 or drop below 0 before the clamp. Narrowing
    // it to uint8_t first would wrap 250 + 22 round to 16 instead of stopping at 255.
    const auto shift = [amount](uint8_t value) { return static_cast<uint8_t>(std::clamp(value + amount, 0, 255)); };
    return {shift(color.r), shift(color.g), shift(color.b), color.a};
}

// Covers the full canvas from top to bottom, so it has to come before any other scenery.
void DrawSky(CCanvas& canvas, int horizon, SColor top, SColor bottom)
{
    // The gradient ends in the same colour that the fill below starts with, which keeps the
    // horizon free of a hard line.
    canvas.VerticalGradient(0, 0, canvas.GetWidth(), horizon, top, bottom);
    // Haze down to the ground, wherever the hills leave a gap.
    canvas.FillRect(0, horizon, canvas.GetWidth(), canvas.GetHeight(), bottom);
}

void DrawSun(CCanvas& canvas, float x, float y, float radius, SColor color)
{
    // The glow goes down first, three times as wide as the sun, and the disc then covers its
    // middle. Its alpha is fixed at 120 whatever alpha the caller's colour has; only the disc uses
    // that.
    canvas.SoftDisc(x, y, radius * 3.0f, {color.r, color.g, color.b, 120});
    canvas.FillEllipse(x, y, radius, radius, color);
}

void DrawCloud(CCanvas& canvas, float x, float y, float width, uint8_t alpha)
{
    const SColor white{255, 255, 255, alpha};
    // All parts are laid out in sixths of the width. The puffs reach 2.9 units to either side of
    // x, so a width of 120 gives a unit of 20 and a cloud from x - 58 to x + 58.
    const float unit = width / 6.0f;
    canvas.FillEllipse(x - 1.6f * unit, y + 0.3f * unit, 1.3f * unit, 0.9f * unit, white);
    canvas.FillEllipse(x - 0.3f * unit, y - 0.4f * unit, 1.6f * unit, 1.4f * unit, white);
    canvas.FillEllipse(x + 1.4f * unit, y + 0.1f * unit, 1.5f * unit, 1.1f * unit, white);
    // Fills the gaps between the puffs along the bottom. Its lower edge is at y + 1.2 units,
    // exactly where the two outer puffs end (0.3 + 0.9 and 0.1 + 1.1), and that makes the
    // underside flat.
    canvas.FillRoundRect(static_cast<int>(x - 2.8f * unit), static_cast<int>(y), static_cast<int>(x + 2.8f * unit),
                         static_cast<int>(y + 1.2f * unit), 0.6f * unit, white);
}

void DrawHill(CCanvas& canvas, float centreX, float topY, float radiusX, SColor color)
{
    // Puts the ellipse's centre a fifth of radiusX below the canvas's bottom edge, so the slopes
    // are still widening where the picture ends. With a canvas 600 high, topY 400 and radiusX 500,
    // depth is 300 and the centre lies at 700. The same depth serves as the vertical radius, which
    // brings the crest back to topY.
    const float depth = static_cast<float>(canvas.GetHeight()) - topY + radiusX * 0.2f;
    canvas.FillEllipse(centreX, topY + depth, radiusX, depth, color);
}

void DrawField(CCanvas& canvas, float left, float top, float right, float bottom, SColor soil, SColor crop)
{
    // The top edge is moved right by 35% of the field's height while the bottom edge stays between
    // left and right.
    const float slant = (bottom - top) * 0.35f;
    canvas.FillPolygon({{left + slant, top}, {right + slant, top}, {right, bottom}, {left, bottom}}, soil);
    // About one row for every 9 pixels of height, but at least two, so that a very flat field
    // still shows furrows. A height of 100 gives 11 rows.
    const int rows = std::max(2, static_cast<int>((bottom - top) / 9.0f));
    for (int row = 0; row < rows; ++row) {
        // The half step puts each line in the middle of its row, so none falls on the field's top
        // or bottom edge.
        const float t = (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
        const float y = top + t * (bottom - top);
        // Follows the polygon's slanted sides: the full slant at the top, none at the bottom.
        // Changing the slant in one place only would let the rows stick out of the soil.
        const float shift = slant * (1.0f - t);
        // The crop takes 45% of the row spacing and leaves soil visible between the lines; 11 rows
        // in 100 pixels give lines about 4 pixels thick. The ends stop 4 pixels short of the
        // field's sides.
        canvas.DrawLine(left + shift + 4.0f, y, right + shift - 4.0f, y, std::max(2.0f, (bottom - top) / rows * 0.45f),
                        crop);
    }
}

// Samples the track at 25 heights, collects its left and right edges separately and fills the
// outline they form. Widths are measured horizontally, not across the direction of travel.
void DrawPath(CCanvas& canvas, float farX, float farY, float nearX, float nearY, float farWidth, float nearWidth,
              SColor color)
{
    std::vector<SPoint> left;
    std::vector<SPoint> right;
    constexpr int kSteps = 24;
    for (int step = 0; step <= kSteps; ++step) {
        const float t = static_cast<float>(step) / kSteps;
        // A gentle S between the two ends.
        const float bend = std::sin(t * 3.14159f) * (nearX - farX) * 0.35f;
        // The squared t holds back the sideways movement until nearer the viewer, and the bend,
        // which is zero at both ends, pushes the middle over without moving the end points. From
        // farX 0 to nearX 100, the halfway point is 25 + 35 = 60. If farX equals nearX, the track
        // is straight.
        const float x = farX + (nearX - farX) * t * t + bend;
        const float y = farY + (nearY - farY) * t;
        const float half = (farWidth + (nearWidth - farWidth) * t) / 2.0f;
        left.push_back({x - half, y});
        right.push_back({x + half, y});
    }
    std::vector<SPoint> outline(left.begin(), left.end());
    // The right edge is appended backwards, from near to far, so the outline runs once round the
    // track. In forward order the polygon would cross itself.
    outline.insert(outline.end(), right.rbegin(), right.rend());
    canvas.FillPolygon(outline, color);
}

// Walls, roof, chimney, door and windows are drawn in that order, each over the last. At width 100
// the walls are 84 wide and 55 high, the eaves reach 54 to each side of x, and the ridge is 97
// above baseY.
void DrawCottage(CCanvas& canvas, float x, float baseY, float width, SColor roof, bool lit)
{
    const float wall = width * 0.55f;
    const float half = width / 2.0f;
    // Rounds to the nearest pixel instead of truncating. Each fill and its frame pass the same
    // expressions through it, so their edges coincide.
    const auto ix = [](float value) { return static_cast<int>(std::lround(value)); };
    canvas.FillRect(ix(x - half + width * 0.08f), ix(baseY - wall), ix(x + half - width * 0.08f), ix(baseY),
                    {226, 202, 158, 255});
    canvas.FrameRect(ix(x - half + width * 0.08f), ix(baseY - wall), ix(x + half - width * 0.08f), ix(baseY),
                     std::max(1, ix(width / 60.0f)), {110, 76, 40, 255});
    // The eaves start 2 pixels below the top of the walls, so the roof overlaps them and no gap
    // can show between the two.
    canvas.FillPolygon({{x - half - width * 0.04f, baseY - wall + 2.0f},
                        {x, baseY - wall - width * 0.42f},
                        {x + half + width * 0.04f, baseY - wall + 2.0f}},
                       roof);
    canvas.DrawLine(x - half - width * 0.04f, baseY - wall + 2.0f, x, baseY - wall - width * 0.42f,
                    std::max(1.5f, width / 40.0f), Shade(roof, -50));
    canvas.DrawLine(x, baseY - wall - width * 0.42f, x + half + width * 0.04f, baseY - wall + 2.0f,
                    std::max(1.5f, width / 40.0f), Shade(roof, -50));
    // A chimney on the roof's right slope.
    canvas.FillRect(ix(x + width * 0.2f), ix(baseY - wall - width * 0.36f), ix(x + width * 0.3f),
                    ix(baseY - wall - width * 0.1f), {150, 96, 70, 255});
    canvas.FillRect(ix(x - width * 0.1f), ix(baseY - wall * 0.55f), ix(x + width * 0.1f), ix(baseY),
                    {118, 74, 38, 255});
    const SColor glass = lit ? SColor{255, 214, 110, 255} : SColor{160, 206, 232, 255};
    // Mirrors one window about x. Each spans 0.19 to 0.35 of the width from the middle, clear of
    // the door's edge at 0.1 and inside the wall's at 0.42.
    for (const float side : {-1.0f, 1.0f}) {
        const float cx = x + side * width * 0.27f;
        canvas.FillRect(ix(cx - width * 0.08f), ix(baseY - wall * 0.75f), ix(cx + width * 0.08f),
                        ix(baseY - wall * 0.4f), glass);
        canvas.FrameRect(ix(cx - width * 0.08f), ix(baseY - wall * 0.75f), ix(cx + width * 0.08f),
                         ix(baseY - wall * 0.4f), std::max(1, ix(width / 70.0f)), {110, 76, 40, 255});
    }
}

void DrawTree(CCanvas& canvas, float x, float baseY, float size, SColor leaves)
{
    // The trunk reaches half of size, but the crown comes down to 0.4, so the crown, drawn
    // afterwards, hides the trunk's square top.
    canvas.FillRect(static_cast<int>(x - size * 0.07f), static_cast<int>(baseY - size * 0.5f),
                    static_cast<int>(x + size * 0.07f), static_cast<int>(baseY), {108, 72, 38, 255});
    // Three overlapping ellipses run from a wide dark one to a small light one, each higher than
    // the last, which makes the crown look lit from above. The topmost ends at 1.04 times size
    // above baseY.
    canvas.FillEllipse(x, baseY - size * 0.72f, size * 0.36f, size * 0.32f, Shade(leaves, -18));
    canvas.FillEllipse(x - size * 0.12f, baseY - size * 0.78f, size * 0.24f, size * 0.22f, leaves);
    canvas.FillEllipse(x + size * 0.1f, baseY - size * 0.86f, size * 0.2f, size * 0.18f, Shade(leaves, 22));
}

void DrawMillTower(CCanvas& canvas, float x, float baseY, float height)
{
    const float top = baseY - height;
    const float halfTop = height * 0.12f;
    const float halfBase = height * 0.22f;
    canvas.FillPolygon({{x - halfTop, top}, {x + halfTop, top}, {x + halfBase, baseY}, {x - halfBase, baseY}},
                       {232, 222, 200, 255});
    // A darker strip over the right part of the tower makes it look round. It shares the tower's
    // right edge and widens with the taper: at height 100 it runs from x + 2.4 to x + 12 at the
    // top and from x + 6.6 to x + 22 at the base.
    canvas.FillPolygon({{x + halfTop * 0.2f, top}, {x + halfTop, top}, {x + halfBase, baseY},
                        {x + halfBase * 0.3f, baseY}},
                       {206, 194, 170, 255});
    // The cap overlaps the tower by 4 pixels and overhangs it by 6 on each side, and rises 0.14 of
    // the height above it. The whole mill is therefore taller than height.
    canvas.FillPolygon({{x - halfTop - 6.0f, top + 4.0f}, {x, top - height * 0.14f}, {x + halfTop + 6.0f, top + 4.0f}},
                       {150, 62, 44, 255});
    canvas.FillRoundRect(static_cast<int>(x - height * 0.06f), static_cast<int>(baseY - height * 0.22f),
                         static_cast<int>(x + height * 0.06f), static_cast<int>(baseY), height * 0.05f,
                         {110, 72, 38, 255});
    canvas.FillRect(static_cast<int>(x - height * 0.04f), static_cast<int>(top + height * 0.3f),
                    static_cast<int>(x + height * 0.04f), static_cast<int>(top + height * 0.4f), {90, 120, 150, 255});
}

// The angle is in radians, and since y grows downwards a larger one turns the sails clockwise. The
// four arms are alike and a quarter turn apart, so the picture repeats after a quarter turn, and
// an animation that loops needs to cover no more than that.
void DrawMillSails(CCanvas& canvas, float x, float y, float length, float angle)
{
    for (int sail = 0; sail < 4; ++sail) {
        const float a = angle + 1.5708f * static_cast<float>(sail);
        const float dx = std::cos(a);
        const float dy = std::sin(a);
        canvas.DrawLine(x, y, x + dx * length, y + dy * length, length * 0.06f, {120, 84, 50, 255});
        // The sail's cloth beside its arm.
        const float nx = -dy * length * 0.16f;
        // (nx, ny) is the arm's direction turned by a quarter and scaled to 0.16 of the length. At
        // angle 0 and length 100 it is (0, 16), so the cloth hangs below the arm from 25 to 100
        // pixels out.
        const float ny = dx * length * 0.16f;
        canvas.FillPolygon({{x + dx * length * 0.25f, y + dy * length * 0.25f},
                            {x + dx * length, y + dy * length},
                            {x + dx * length + nx, y + dy * length + ny},
                            {x + dx * length * 0.25f + nx, y + dy * length * 0.25f + ny}},
                           {240, 232, 212, 230});
    }
    // Drawn last, so the hub covers the place where the four arms meet.
    canvas.FillEllipse(x, y, length * 0.08f, length * 0.08f, {90, 60, 30, 255});
}

void DrawFence(CCanvas& canvas, float left, float right, float baseY, float height)
{
    const SColor wood{178, 136, 86, 255};
    // The posts stand 0.8 of the height apart, counted from the left, so height must be above zero
    // for the loop to advance. From 0 to 100 at height 40 they start at 0, 32, 64 and 96; the last
    // is not fitted to the right end.
    for (float x = left; x <= right; x += height * 0.8f) {
        canvas.FillRect(static_cast<int>(x), static_cast<int>(baseY - height), static_cast<int>(x + height * 0.18f),
                        static_cast<int>(baseY), wood);
    }
    canvas.FillRect(static_cast<int>(left), static_cast<int>(baseY - height * 0.8f), static_cast<int>(right),
                    static_cast<int>(baseY - height * 0.66f), Shade(wood, -24));
    canvas.FillRect(static_cast<int>(left), static_cast<int>(baseY - height * 0.4f), static_cast<int>(right),
                    static_cast<int>(baseY - height * 0.26f), Shade(wood, -24));
}

void DrawWell(CCanvas& canvas, float x, float baseY, float size)
{
    const SColor stone{150, 146, 138, 255};
    canvas.FillRoundRect(static_cast<int>(x - size * 0.45f), static_cast<int>(baseY - size * 0.45f),
                         static_cast<int>(x + size * 0.45f), static_cast<int>(baseY), size * 0.06f, stone);
    // Two mortar lines, at 0.15 and 0.3 of size, divide the 0.45 high wall into three equal
    // courses.
    for (int row = 1; row < 3; ++row) {
        const float y = baseY - size * 0.15f * static_cast<float>(row);
        canvas.DrawLine(x - size * 0.45f, y, x + size * 0.45f, y, 1.5f, Shade(stone, -40));
    }
    canvas.FillRect(static_cast<int>(x - size * 0.4f), static_cast<int>(baseY - size * 1.1f),
                    static_cast<int>(x - size * 0.33f), static_cast<int>(baseY - size * 0.45f), {110, 72, 38, 255});
    canvas.FillRect(static_cast<int>(x + size * 0.33f), static_cast<int>(baseY - size * 1.1f),
                    static_cast<int>(x + size * 0.4f), static_cast<int>(baseY - size * 0.45f), {110, 72, 38, 255});
    // Comes after the posts and starts 0.05 of size below their tops, so the roof hides where they
    // end.
    canvas.FillPolygon({{x - size * 0.55f, baseY - size * 1.05f}, {x, baseY - size * 1.4f},
                        {x + size * 0.55f, baseY - size * 1.05f}},
                       {150, 70, 50, 255});
    canvas.DrawLine(x, baseY - size * 1.05f, x, baseY - size * 0.6f, 1.5f, {80, 60, 40, 255});
    // The bucket begins slightly above the rope's lower end, which joins the two, and hangs just
    // clear of the stone rim at 0.45.
    canvas.FillRect(static_cast<int>(x - size * 0.07f), static_cast<int>(baseY - size * 0.62f),
                    static_cast<int>(x + size * 0.07f), static_cast<int>(baseY - size * 0.5f), {120, 90, 60, 255});
}

void DrawFigure(CCanvas& canvas, float x, float baseY, float height, SColor shirt, SColor hair, bool hat)
{
    // The body is laid out in tenths of the height. The hair ends at exactly 10 units, so a
    // bare-headed figure is as tall as asked, while a hat adds 0.6 units on top.
    const float unit = height / 10.0f;
    const SColor skin{244, 206, 164, 255};
    // Legs, body, arms, head.
    canvas.FillRect(static_cast<int>(x - unit * 1.1f), static_cast<int>(baseY - unit * 3.6f),
                    static_cast<int>(x - unit * 0.2f), static_cast<int>(baseY), {70, 62, 90, 255});
    canvas.FillRect(static_cast<int>(x + unit * 0.2f), static_cast<int>(baseY - unit * 3.6f),
                    static_cast<int>(x + unit * 1.1f), static_cast<int>(baseY), {70, 62, 90, 255});
    // The shirt reaches down to 3.2 units and the legs up to 3.6, so it covers their upper ends.
    canvas.FillRoundRect(static_cast<int>(x - unit * 1.5f), static_cast<int>(baseY - unit * 7.2f),
                         static_cast<int>(x + unit * 1.5f), static_cast<int>(baseY - unit * 3.2f), unit * 0.8f, shirt);
    canvas.DrawLine(x - unit * 1.4f, baseY - unit * 6.6f, x - unit * 2.0f, baseY - unit * 4.0f, unit * 0.8f,
                    Shade(shirt, -20));
    canvas.DrawLine(x + unit * 1.4f, baseY - unit * 6.6f, x + unit * 2.0f, baseY - unit * 4.0f, unit * 0.8f,
                    Shade(shirt, -20));
    canvas.FillEllipse(x, baseY - unit * 8.4f, unit * 1.3f, unit * 1.4f, skin);
    canvas.FillEllipse(x, baseY - unit * 9.3f, unit * 1.35f, unit * 0.7f, hair);
    canvas.FillEllipse(x - unit * 0.45f, baseY - unit * 8.4f, unit * 0.18f, unit * 0.2f, kInk);
    canvas.FillEllipse(x + unit * 0.45f, baseY - unit * 8.4f, unit * 0.18f, unit * 0.2f, kInk);
    // The hat goes over the hair, so it must stay after it. The crown starts inside the brim's
    // ellipse, and no hair shows between them.
    if (hat) {
        canvas.FillEllipse(x, baseY - unit * 9.4f, unit * 2.0f, unit * 0.4f, {120, 90, 50, 255});
        canvas.FillRoundRect(static_cast<int>(x - unit * 1.1f), static_cast<int>(baseY - unit * 10.6f),
                             static_cast<int>(x + unit * 1.1f), static_cast<int>(baseY - unit * 9.3f), unit * 0.4f,
                             {140, 108, 60, 255});
    }
}

void DrawGoat(CCanvas& canvas, float x, float baseY, float size, bool facingLeft)
{
    // Multiplies the horizontal offsets of head, horn, beard, eye and tail to mirror them. The
    // legs and body are symmetrical about x and do without it. At x 200 and size 100, a goat
    // facing left has headX at 158, and its tail points right.
    const float side = facingLeft ? -1.0f : 1.0f;
    const SColor coat{236, 230, 216, 255};
    const SColor dark{90, 80, 70, 255};
    for (const float leg : {-0.3f, -0.15f, 0.15f, 0.3f}) {
        canvas.FillRect(static_cast<int>(x + leg * size - size * 0.03f), static_cast<int>(baseY - size * 0.32f),
                        static_cast<int>(x + leg * size + size * 0.03f), static_cast<int>(baseY), dark);
    }
    // Drawn over the legs, whose tops at 0.32 of size lie inside the body, which starts at 0.24.
    canvas.FillEllipse(x, baseY - size * 0.42f, size * 0.4f, size * 0.18f, coat);
    const float headX = x + side * size * 0.42f;
    canvas.DrawLine(x + side * size * 0.28f, baseY - size * 0.5f, headX, baseY - size * 0.7f, size * 0.14f, coat);
    canvas.FillEllipse(headX + side * size * 0.06f, baseY - size * 0.72f, size * 0.12f, size * 0.09f, coat);
    canvas.DrawLine(headX - side * size * 0.02f, baseY - size * 0.8f, headX - side * size * 0.12f,
                    baseY - size * 0.94f, size * 0.035f, dark);
    canvas.DrawLine(headX + side * size * 0.12f, baseY - size * 0.66f, headX + side * size * 0.12f,
                    baseY - size * 0.56f, size * 0.04f, coat);
    canvas.FillEllipse(headX + side * size * 0.07f, baseY - size * 0.75f, size * 0.02f, size * 0.02f, kInk);
    canvas.DrawLine(x - side * size * 0.38f, baseY - size * 0.5f, x - side * size * 0.46f, baseY - size * 0.6f,
                    size * 0.05f, coat);
}

void DrawCart(CCanvas& canvas, float x, float baseY, float size)
{
    const SColor wood{156, 104, 56, 255};
    canvas.FillRect(static_cast<int>(x - size * 0.5f), static_cast<int>(baseY - size * 0.55f),
                    static_cast<int>(x + size * 0.5f), static_cast<int>(baseY - size * 0.3f), wood);
    canvas.FrameRect(static_cast<int>(x - size * 0.5f), static_cast<int>(baseY - size * 0.55f),
                     static_cast<int>(x + size * 0.5f), static_cast<int>(baseY - size * 0.3f), 2, Shade(wood, -50));
    // The shaft always points right and reaches 0.9 of size from x, well past the bed, so the cart
    // takes more room on that side.
    canvas.DrawLine(x + size * 0.5f, baseY - size * 0.38f, x + size * 0.9f, baseY - size * 0.25f, size * 0.04f,
                    Shade(wood, -30));
    // The load: two crates and a sack.
    canvas.FillRect(static_cast<int>(x - size * 0.42f), static_cast<int>(baseY - size * 0.8f),
                    static_cast<int>(x - size * 0.1f), static_cast<int>(baseY - size * 0.55f), {196, 150, 90, 255});
    canvas.FillRect(static_cast<int>(x - size * 0.06f), static_cast<int>(baseY - size * 0.74f),
                    static_cast<int>(x + size * 0.2f), static_cast<int>(baseY - size * 0.55f), {176, 130, 74, 255});
    canvas.FillEllipse(x + size * 0.34f, baseY - size * 0.66f, size * 0.13f, size * 0.12f, {214, 196, 150, 255});
    // Each wheel is three discs from large to small: rim, face and hub. Centre height and outer
    // radius are both 0.2 of size, so it rests on baseY, and its top overlaps the bed, which is
    // why the wheels come last.
    for (const float wheel : {-0.3f, 0.3f}) {
        canvas.FillEllipse(x + wheel * size, baseY - size * 0.2f, size * 0.2f, size * 0.2f, Shade(wood, -60));
        canvas.FillEllipse(x + wheel * size, baseY - size * 0.2f, size * 0.15f, size * 0.15f, wood);
        canvas.FillEllipse(x + wheel * size, baseY - size * 0.2f, size * 0.04f, size * 0.04f, Shade(wood, -60));
    }
}

void DrawRooster(CCanvas& canvas, float x, float baseY, float size)
{
    canvas.DrawLine(x - size * 0.1f, baseY - size * 0.3f, x - size * 0.1f, baseY, size * 0.05f, {220, 160, 40, 255});
    canvas.DrawLine(x + size * 0.1f, baseY - size * 0.3f, x + size * 0.1f, baseY, size * 0.05f, {220, 160, 40, 255});
    // The tail is drawn before the body so that its root disappears behind it. The bird always
    // faces right.
    canvas.FillPolygon({{x - size * 0.3f, baseY - size * 0.5f}, {x - size * 0.55f, baseY - size * 0.95f},
                        {x - size * 0.4f, baseY - size * 0.45f}},
                       {40, 90, 60, 255});
    canvas.FillEllipse(x, baseY - size * 0.45f, size * 0.32f, size * 0.2f, {176, 84, 40, 255});
    canvas.FillEllipse(x + size * 0.25f, baseY - size * 0.72f, size * 0.12f, size * 0.13f, {196, 110, 50, 255});
    canvas.FillEllipse(x + size * 0.25f, baseY - size * 0.88f, size * 0.08f, size * 0.06f, {220, 40, 40, 255});
    canvas.FillPolygon({{x + size * 0.35f, baseY - size * 0.75f}, {x + size * 0.47f, baseY - size * 0.71f},
                        {x + size * 0.35f, baseY - size * 0.67f}},
                       {240, 190, 40, 255});
    canvas.FillEllipse(x + size * 0.28f, baseY - size * 0.75f, size * 0.025f, size * 0.025f, kInk);
}

// Here x and y are the top left corner, not the middle of the base.
void DrawLetter(CCanvas& canvas, float x, float y, float width)
{
    const float height = width * 0.64f;
    canvas.FillRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width), static_cast<int>(y + height),
                    {246, 238, 214, 255});
    canvas.FrameRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width),
                     static_cast<int>(y + height), 2, {140, 110, 70, 255});
    canvas.DrawLine(x, y, x + width / 2.0f, y + height * 0.55f, 2.0f, {140, 110, 70, 255});
    canvas.DrawLine(x + width, y, x + width / 2.0f, y + height * 0.55f, 2.0f, {140, 110, 70, 255});
    // The seal covers the point where the two flap lines meet, so both use 0.55 of the height. At
    // width 100 that is 50 across and 35.2 down, with a seal radius of 8.
    canvas.FillEllipse(x + width / 2.0f, y + height * 0.55f, width * 0.08f, width * 0.08f, {180, 40, 40, 255});
}

// Spreads unevenly about x: the planks begin 0.9 of the width to the left, while the ladder's foot
// ends 0.55 to the right.
void DrawScaffold(CCanvas& canvas, float x, float baseY, float width)
{
    const SColor wood{170, 120, 66, 255};
    const float height = width * 0.8f;
    for (const float post : {-0.5f, -0.1f, 0.3f}) {
        canvas.FillRect(static_cast<int>(x + post * width), static_cast<int>(baseY - height),
                        static_cast<int>(x + post * width + width * 0.05f), static_cast<int>(baseY), wood);
    }
    canvas.FillRect(static_cast<int>(x - width * 0.55f), static_cast<int>(baseY - height * 0.62f),
                    static_cast<int>(x + width * 0.4f), static_cast<int>(baseY - height * 0.56f), Shade(wood, -20));
    canvas.FillRect(static_cast<int>(x - width * 0.55f), static_cast<int>(baseY - height),
                    static_cast<int>(x + width * 0.4f), static_cast<int>(baseY - height * 0.94f), Shade(wood, -20));
    canvas.DrawLine(x - width * 0.5f, baseY - height * 0.56f, x - width * 0.1f, baseY - height * 0.06f, 3.0f,
                    Shade(wood, -40));
    // A ladder leant against it and a stack of planks.
    canvas.DrawLine(x + width * 0.45f, baseY, x + width * 0.36f, baseY - height * 0.7f, 3.0f, {120, 84, 44, 255});
    canvas.DrawLine(x + width * 0.55f, baseY, x + width * 0.46f, baseY - height * 0.7f, 3.0f, {120, 84, 44, 255});
    // Five rungs divide the ladder into six equal gaps. The 0.09 * t shift repeats the lean of the
    // side rails, so each rung ends on them: rung 3 has t = 0.5 and runs from 0.405 to 0.505 of
    // the width, at half the ladder's height.
    for (int rung = 1; rung < 6; ++rung) {
        const float t = static_cast<float>(rung) / 6.0f;
        canvas.DrawLine(x + width * (0.45f - 0.09f * t), baseY - height * 0.7f * t, x + width * (0.55f - 0.09f * t),
                        baseY - height * 0.7f * t, 2.0f, {120, 84, 44, 255});
    }
    // Each plank takes 6 pixels, 5 of wood and 1 of gap, whatever the scaffold's width, and is a
    // little lighter than the one below.
    for (int plank = 0; plank < 3; ++plank) {
        canvas.FillRect(static_cast<int>(x - width * 0.9f), static_cast<int>(baseY - 6.0f * (plank + 1)),
                        static_cast<int>(x - width * 0.6f), static_cast<int>(baseY - 6.0f * plank - 1.0f),
                        Shade(wood, 10 * plank));
    }
}

void DrawBanner(CCanvas& canvas, int left, int top, int right, int bottom)
{
    // The shadow goes first and is shifted, so it reaches 4 pixels past the right edge and 6 past
    // the bottom; leave room for it.
    canvas.FillRoundRect(left + 4, top + 6, right + 4, bottom + 6, 24, {40, 24, 8, 70});
    canvas.FillRoundRect(left, top, right, bottom, 24, {112, 72, 32, 240});
    // Set in by 5 pixels, with a smaller corner radius to suit, so that the darker shape beneath
    // shows as the rim.
    canvas.FillRoundRect(left + 5, top + 5, right - 5, bottom - 5, 20, {250, 238, 204, 235});
    // A sheen over the upper half that fades to alpha 0 at the middle, so no edge shows where it
    // stops.
    canvas.VerticalGradient(left + 12, top + 6, right - 12, top + (bottom - top) / 2, {255, 255, 255, 70},
                            {255, 255, 255, 0});
}

} // namespace DemoData
