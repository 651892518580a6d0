/*
 * Paints the interior's pictures with drawing calls instead of loading them from image files. The
 * entry point matches a sprite name, hands the requested width and height to a painter, and
 * returns the finished canvases as frames. Painters build a picture from back to front, so the
 * order of the calls inside them decides what covers what. They keep no state between calls, and
 * irregular details such as dust, brick shades and book sizes come from hashes with fixed seeds. A
 * separate routine resamples a finished canvas to another size and is not used by the painters
 * themselves.
 */
#include "tools/demo_data/DemoInterierArt.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tools/demo_data/Scenery.h"

namespace DemoData {

namespace {

constexpr float kPi = 3.14159265f;

// The palette is shared by the painters, so changing one colour alters several pictures. Painters
// with a "mended" flag choose between its old and new materials: kOldStone or kMarble, kOldWood or
// kNewWood.
const SColor kInk{46, 30, 16, 255};
const SColor kOldWood{122, 100, 78, 255};
const SColor kNewWood{150, 92, 46, 255};
const SColor kOldStone{146, 136, 120, 255};
const SColor kMarble{236, 228, 210, 255};
const SColor kGold{222, 176, 64, 255};
const SColor kSoot{54, 46, 40, 255};

// Rounds to the nearest pixel, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3, where a
// plain cast would cut both towards zero.
int I(float value)
{
    return static_cast<int>(std::lround(value));
}

// Converting before dividing keeps the half pixel of an odd size: F(25) / 2 is 12.5, while 25 / 2
// would be 12 and shift the centre.
float F(int value)
{
    return static_cast<float>(value);
}

// Pieces of the stained-glass window and of the collections: the index after the last '_', from 1.
int PieceIndex(std::string_view sprite)
{
    // "vitrazh_12" gives 12. Without any '_' rfind returns npos, npos + 1 wraps to 0 and the whole
    // name is parsed. std::stoi throws std::invalid_argument when no number follows, so callers
    // must pass names that end in one.
    return std::stoi(std::string(sprite.substr(sprite.rfind('_') + 1)));
}

// --- Walls, floor and ceiling -------------------------------------------------------------------

CCanvas Ceiling(int w, int h)
{
    CCanvas canvas(w, h);
    // The wood stops ten rows above the bottom edge, which leaves exactly the rows the two
    // moulding strips fill.
    canvas.VerticalGradient(0, 0, w, h - 10, {92, 60, 32, 255}, {126, 84, 46, 255});
    for (int x = 0; x < w; x += 128) {
        canvas.FillRect(x, 0, x + 6, h - 10, {72, 46, 24, 255});
    }
    // The moulding under the beam.
    canvas.FillRect(0, h - 10, w, h - 6, {176, 136, 88, 255});
    canvas.FillRect(0, h - 6, w, h, {84, 56, 30, 255});
    // The grain goes on last so that it runs over beams and moulding alike.
    canvas.HashedNoise(0, 0, w, h, 5, 0xCE11);
    return canvas;
}

// Draws planks 24 pixels high from the top down. The canvas starts opaque, unlike the other
// pictures here. The last row may reach below the picture, for h = 100 it spans 96 to 120, so the
// loop relies on the canvas to clip.
CCanvas Floor(int w, int h)
{
    CCanvas canvas(w, h, {0, 0, 0, 255});
    constexpr int kRow = 24;
    for (int row = 0; row * kRow < h; ++row) {
        const int top = row * kRow;
        // The shade cycles through -8, 0 and 8, so neighbouring planks always differ.
        const SColor plank = Shade({146, 104, 64, 255}, (row % 3) * 8 - 8);
        canvas.FillRect(0, top, w, top + kRow, plank);
        canvas.FillRect(0, top + kRow - 2, w, top + kRow, Shade(plank, -50));
        // Joints staggered row by row.
        for (int x = (row * 97) % 160; x < w; x += 160) {
            // The first joint lies at 0, 97, 34, 131 and so on: 97 and 160 share no factor, so the
            // offset repeats only after 160 rows and the joints do not line up in columns.
            canvas.FillRect(x, top, x + 2, top + kRow - 2, Shade(plank, -45));
        }
        canvas.VerticalGradient(0, top, w, top + 5, {255, 255, 255, 30}, {255, 255, 255, 0});
    }
    // The shadow under the wall must follow the loop, because the first plank would paint over it.
    canvas.FillRect(0, 0, w, 6, {70, 46, 24, 255});
    canvas.HashedNoise(0, 0, w, h, 6, 0xF100);
    return canvas;
}

// Boards broken through: a dark hole with splintered plank ends around it.
CCanvas FloorHole(int w, int h)
{
    CCanvas canvas(w, h);
    const float cx = F(w) / 2;
    const float cy = F(h) / 2;
    std::vector<SPoint> edge;
    for (int step = 0; step < 16; ++step) {
        // Sixteen points around an ellipse, pushed out to 0.95 and pulled in to 0.72 of the radius
        // in turn, give a jagged star. The radius is three pixels short of the half size, which
        // keeps the tips inside the canvas.
        const float angle = 2.0f * kPi * F(step) / 16.0f;
        const float jag = step % 2 == 0 ? 0.95f : 0.72f;
        edge.push_back({cx + std::cos(angle) * (F(w) / 2 - 3) * jag, cy + std::sin(angle) * (F(h) / 2 - 3) * jag});
    }
    canvas.FillPolygon(edge, {96, 66, 38, 255});
    std::vector<SPoint> inner;
    for (const SPoint& point : edge) {
        // The same outline drawn closer to the centre: the ring left between the two polygons is
        // what shows as broken plank ends.
        inner.push_back({cx + (point.x - cx) * 0.8f, cy + (point.y - cy) * 0.75f});
    }
    canvas.FillPolygon(inner, {24, 16, 10, 255});
    canvas.FillEllipse(cx, cy + F(h) * 0.08f, F(w) * 0.3f, F(h) * 0.18f, {8, 6, 4, 255});
    for (const float side : {-1.0f, 1.0f}) {
        canvas.DrawLine(cx + side * F(w) * 0.42f, cy - F(h) * 0.1f, cx + side * F(w) * 0.18f, cy + F(h) * 0.05f, 3.0f,
                        {170, 126, 80, 255});
    }
    return canvas;
}

// Dust and crumbs: soft grey-brown patches.
CCanvas Dust(int w, int h, uint32_t seed)
{
    CCanvas canvas(w, h);
    for (int patch = 0; patch < 7; ++patch) {
        // One hash supplies both coordinates from different bits. The remainder 0 to 99 is mapped
        // to a band in the middle: x runs from 0.15 to about 0.84 of the width and y from 0.25 to
        // about 0.75 of the height, so patches gather away from the edges.
        const uint32_t hash = HashPosition(patch, 3, seed);
        const float x = F(w) * (0.15f + 0.7f * F(static_cast<int>(hash % 100u)) / 100.0f);
        const float y = F(h) * (0.25f + 0.5f * F(static_cast<int>((hash >> 8) % 100u)) / 100.0f);
        canvas.SoftDisc(x, y, std::min(F(w), F(h)) * 0.45f, {88, 76, 60, 150});
    }
    for (int crumb = 0; crumb < 14; ++crumb) {
        const uint32_t hash = HashPosition(crumb, 11, seed);
        // Crumbs may land anywhere on the canvas, edges included. The sizes are divisors here, so
        // w and h must be greater than zero.
        canvas.FillEllipse(F(static_cast<int>(hash % static_cast<uint32_t>(w))),
                           F(static_cast<int>((hash >> 10) % static_cast<uint32_t>(h))), 1.6f, 1.2f, {70, 58, 44, 220});
    }
    return canvas;
}

CCanvas Carpet(int w, int h)
{
    // The fringe comes first: its threads reach x = 12 while the carpet begins at 10, so the cloth
    // covers their inner ends.
    CCanvas canvas(w, h);
    // The fringe at both ends.
    for (int y = 6; y < h - 6; y += 5) {
        canvas.DrawLine(2, F(y), 12, F(y), 1.5f, {236, 214, 160, 255});
        canvas.DrawLine(F(w) - 12, F(y), F(w) - 2, F(y), 1.5f, {236, 214, 160, 255});
    }
    canvas.FillRoundRect(10, 2, w - 10, h - 2, 6, {150, 34, 34, 255});
    canvas.FrameRect(18, 8, w - 18, h - 8, 5, kGold);
    canvas.FillRoundRect(30, 18, w - 30, h - 18, 4, {120, 26, 40, 255});
    const float cy = F(h) / 2;
    for (int diamond = 0; diamond < 5; ++diamond) {
        // Spreads five centres evenly from 60 to w - 60. For w = 400 the step is 280 / 4 = 70,
        // giving 60, 130, 200, 270 and 340.
        const float cx = 60.0f + F(diamond) * (F(w) - 120.0f) / 4.0f;
        canvas.FillPolygon({{cx, cy - 16}, {cx + 20, cy}, {cx, cy + 16}, {cx - 20, cy}}, kGold);
        canvas.FillPolygon({{cx, cy - 8}, {cx + 10, cy}, {cx, cy + 8}, {cx - 10, cy}}, {40, 70, 120, 255});
    }
    return canvas;
}

// A cobweb anchored in the top corner on the given side.
CCanvas Web(int w, int h, bool left)
{
    CCanvas canvas(w, h);
    const SColor thread{236, 236, 240, 190};
    // The anchor and the sign of "side" are all that differ between the corners: every x offset is
    // multiplied by "side", so the right web mirrors the left one.
    const float ax = left ? 0.0f : F(w);
    const float side = left ? 1.0f : -1.0f;
    constexpr int kSpokes = 6;
    std::vector<SPoint> ends;
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // Six spokes divide the quarter circle into five steps of 18 degrees, from along the
        // ceiling to straight down the wall. Dividing by kSpokes - 1 is what puts the last one
        // exactly at 90 degrees.
        const float angle = (0.5f * kPi) * F(spoke) / (kSpokes - 1);
        const float reach = F(std::min(w, h)) * (spoke % 2 == 0 ? 0.98f : 0.85f);
        ends.push_back({ax + side * std::cos(angle) * reach, std::sin(angle) * reach});
        canvas.DrawLine(ax, 0, ends.back().x, ends.back().y, 1.0f, thread);
    }
    for (int ring = 1; ring <= 5; ++ring) {
        // The fifth ring lies at 5 / 5.5, about 0.91 of each spoke, so the spoke ends stick out
        // beyond the outermost thread.
        const float t = F(ring) / 5.5f;
        for (int spoke = 0; spoke + 1 < kSpokes; ++spoke) {
            // Both points sit at the same fraction t of two neighbouring spokes. As the spokes
            // differ in length, the ring zigzags instead of forming an even arc.
            const SPoint a{ax + (ends[spoke].x - ax) * t, ends[spoke].y * t};
            const SPoint b{ax + (ends[spoke + 1].x - ax) * t, ends[spoke + 1].y * t};
            // Sagging a little between the spokes.
            const SPoint middle{(a.x + b.x) / 2 - side * 2.0f * t, (a.y + b.y) / 2 - 2.0f * t};
            // The middle point is pulled towards the corner by 2 * t pixels on each axis, about
            // 0.4 on the first ring and 1.8 on the fifth, hence two short lines instead of one.
            canvas.DrawLine(a.x, a.y, middle.x, middle.y, 1.0f, thread);
            canvas.DrawLine(middle.x, middle.y, b.x, b.y, 1.0f, thread);
        }
    }
    return canvas;
}

// --- Columns and arches -------------------------------------------------------------------------

CCanvas Column(int w, int h, bool mended)
{
    CCanvas canvas(w, h);
    const SColor stone = mended ? kMarble : kOldStone;
    const SColor dark = Shade(stone, -40);
    // Capital and base, a shaft between.
    canvas.FillRect(2, 0, w - 2, 16, Shade(stone, -10));
    canvas.FillRect(0, 14, w, 22, dark);
    canvas.FillRect(8, 22, w - 8, h - 22, stone);
    canvas.FillRect(0, h - 22, w, h - 14, dark);
    canvas.FillRect(2, h - 14, w - 2, h, Shade(stone, -10));
    for (int flute = 0; flute < 4; ++flute) {
        // Multiplying before dividing by 3 makes the last flute land exactly on w - 14,
        // symmetrical to the first at 14. For w = 60 the flutes stand at 14, 24, 35 and 46.
        const int x = 14 + flute * (w - 28) / 3;
        canvas.FillRect(x - 1, 26, x + 1, h - 26, Shade(stone, -24));
    }
    canvas.VerticalGradient(8, 22, 16, h - 22, {255, 255, 255, 50}, {255, 255, 255, 20});
    if (mended) {
        // The gold covers only the outer three rows of each dark ring, so the ring still shows as
        // a shadow between the gold and the shaft.
        canvas.FillRect(0, 14, w, 17, kGold);
        canvas.FillRect(0, h - 17, w, h - 14, kGold);
    } else {
        // A crack down the shaft and a chipped corner.
        canvas.DrawLine(F(w) * 0.6f, 40, F(w) * 0.4f, 90, 1.5f, kSoot);
        canvas.DrawLine(F(w) * 0.4f, 90, F(w) * 0.55f, 140, 1.5f, kSoot);
        canvas.DrawLine(F(w) * 0.55f, 140, F(w) * 0.45f, 170, 1.5f, kSoot);
        // Clears a triangle in the top right corner: 14 pixels in the first row, one fewer in each
        // following row, three in the twelfth. Set replaces the pixel, which is needed to make
        // stone transparent again.
        for (int y = 0; y < 12; ++y) {
            for (int x = w - 14 + y; x < w; ++x) {
                canvas.Set(x, y, {0, 0, 0, 0});
            }
        }
        canvas.HashedNoise(0, 0, w, h, 10, 0xC011);
    }
    return canvas;
}

CCanvas Lintel(int w, int h, bool mended)
{
    CCanvas canvas(w, h);
    const SColor stone = mended ? kMarble : kOldStone;
    canvas.FillRect(0, 0, w, h, Shade(stone, -30));
    canvas.FillRect(0, 4, w, h - 6, stone);
    // The arch's underside is cut out; the keystone stands above it.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The opening is an ellipse whose centre lies 20 pixels below the picture with a
            // vertical radius of 40, so its crown rises 20 pixels above the bottom edge.
            // Horizontally the radius ends 22 pixels short of each side. Adding 0.5 tests the
            // middle of the pixel, which keeps both halves symmetrical.
            const float dx = (F(x) + 0.5f - F(w) / 2) / (F(w) / 2 - 22);
            const float dy = (F(y) + 0.5f - (F(h) + 20)) / 40.0f;
            if (dx * dx + dy * dy < 1.0f) {
                canvas.Set(x, y, {0, 0, 0, 0});
            }
        }
    }
    // The keystone reaches down to h - 18 and the cut rises to h - 20, so it has to be painted
    // after the cut or its tip would be erased.
    canvas.FillPolygon({{F(w) / 2 - 14, 2}, {F(w) / 2 + 14, 2}, {F(w) / 2 + 9, F(h) - 18}, {F(w) / 2 - 9, F(h) - 18}},
                       mended ? kGold : Shade(stone, -16));
    if (mended) {
        canvas.FillRect(0, 4, w, 7, kGold);
        for (int rosette = 0; rosette < 2; ++rosette) {
            const float x = rosette == 0 ? 34.0f : F(w) - 34.0f;
            canvas.FillEllipse(x, 20, 8, 8, kGold);
            canvas.FillEllipse(x, 20, 4, 4, Shade(kGold, -50));
        }
    } else {
        canvas.DrawLine(60, 4, 80, 24, 1.5f, kSoot);
        canvas.DrawLine(80, 24, 74, 36, 1.5f, kSoot);
        // The broken corner loses 40 pixels in the top row and 29 in the twelfth. From y = 12 the
        // second condition makes the edge retreat faster: 21 pixels are cleared there and only six
        // at y = 17, which gives a ragged outline instead of a straight slope.
        for (int y = 0; y < 18; ++y) {
            for (int x = w - 40 + y; x < w; ++x) {
                if (y < 12 || x > w - 22 + (y - 12) * 3) {
                    canvas.Set(x, y, {0, 0, 0, 0});
                }
            }
        }
        canvas.HashedNoise(0, 0, w, h, 10, 0xA7CA);
    }
    return canvas;
}

// --- Lamps, stairs, statues and the clock -------------------------------------------------------

CCanvas Lamp(int w, int h, bool lit)
{
    CCanvas canvas(w, h);
    const float cx = F(w) / 2;
    if (lit) {
        // The glow is laid down before the lamp, so it shines around the metal without washing
        // over it.
        canvas.SoftDisc(cx, F(h) * 0.62f, F(w) * 0.5f, {255, 220, 120, 170});
    }
    canvas.DrawLine(cx, 0, cx, F(h) * 0.3f, 2.0f, {80, 70, 60, 255});
    // The tilt moves the shade's lower edge nine pixels to the right and lifts its left corner by
    // as much, so a broken lamp hangs askew from an upright cord. At zero the same formulas give
    // the straight lamp.
    const float tilt = lit ? 0.0f : 9.0f;
    const SColor brass = lit ? kGold : SColor{120, 104, 76, 255};
    canvas.FillPolygon({{cx - 6, F(h) * 0.3f}, {cx + 6, F(h) * 0.3f}, {cx + 24 + tilt, F(h) * 0.7f},
                        {cx - 24 + tilt, F(h) * 0.7f - tilt}},
                       brass);
    const SColor glass = lit ? SColor{255, 236, 170, 255} : SColor{90, 84, 76, 255};
    canvas.FillEllipse(cx + tilt * 0.5f, F(h) * 0.78f, 10, 9, glass);
    if (!lit) {
        canvas.DrawLine(cx - 10 + tilt, F(h) * 0.45f, cx + 2 + tilt, F(h) * 0.6f, 1.2f, kSoot);
        canvas.DrawLine(cx + 2 + tilt, F(h) * 0.6f, cx - 4 + tilt, F(h) * 0.68f, 1.2f, kSoot);
    }
    return canvas;
}

// Stairs seen from the front: treads that narrow upwards between two rails.
CCanvas Stairs(int w, int h, bool mended)
{
    CCanvas canvas(w, h);
    const SColor wood = mended ? kNewWood : kOldWood;
    constexpr int kSteps = 10;
    for (int step = 0; step < kSteps; ++step) {
        // Step 0 is the top one. The inset shrinks from 16 there to 7 at step 9, which makes the
        // treads widen towards the viewer, and the shade falls from 10 to -8 on the way down.
        const float t = F(step) / kSteps;
        const float top = F(h) * t;
        const float bottom = F(h) * (t + 1.0f / kSteps);
        const float inset = 16.0f - 10.0f * t;
        canvas.FillRect(I(inset + 4), I(top), I(F(w) - inset - 4), I(bottom), Shade(wood, 10 - step * 2));
        canvas.FillRect(I(inset + 4), I(bottom) - 4, I(F(w) - inset - 4), I(bottom), Shade(wood, -40));
        if (mended) {
            // The runner is 48 pixels wide and ends four rows above the tread's lower edge,
            // leaving the dark lip visible. The gold rod then takes the runner's last two rows.
            canvas.FillRect(I(F(w) / 2 - 24), I(top), I(F(w) / 2 + 24), I(bottom) - 4, {160, 30, 36, 255});
            canvas.FillRect(I(F(w) / 2 - 24), I(bottom) - 6, I(F(w) / 2 + 24), I(bottom) - 4, kGold);
        }
    }
    // The rails follow the treads and overlap their ends. Six posts are spread evenly from y = 20
    // to h - 20.
    for (const float side : {0.0f, 1.0f}) {
        const float x = side == 0.0f ? 6.0f : F(w) - 6.0f;
        canvas.DrawLine(x, 0, x, F(h), 8.0f, Shade(wood, -30));
        for (int post = 0; post < 6; ++post) {
            canvas.FillEllipse(x, 20.0f + F(post) * (F(h) - 40.0f) / 5.0f, 6, 4, Shade(wood, mended ? 20 : -10));
        }
    }
    if (!mended) {
        canvas.HashedNoise(0, 0, w, h, 9, 0x57A1);
    }
    return canvas;
}

// Treads broken out of the old stairs: a dark gap with splinters.
CCanvas BrokenStairs(int w, int h)
{
    // The area around the gap stays unpainted, and the boards use kOldWood like the unmended
    // stairs, so the picture can lie over them.
    CCanvas canvas(w, h);
    canvas.FillPolygon({{10, 18}, {F(w) - 14, 10}, {F(w) - 6, F(h) - 24}, {F(w) * 0.5f, F(h) - 10}, {6, F(h) - 20}},
                       {30, 22, 14, 255});
    canvas.DrawLine(4, 30, F(w) * 0.45f, 52, 9.0f, Shade(kOldWood, -10));
    canvas.DrawLine(F(w) * 0.6f, F(h) - 18, F(w) - 4, F(h) - 40, 8.0f, Shade(kOldWood, -20));
    canvas.FillPolygon({{F(w) * 0.45f, 48}, {F(w) * 0.5f, 56}, {F(w) * 0.42f, 58}}, {190, 150, 100, 255});
    return canvas;
}

// A marble statue on its pedestal: a figure holding a vase.
CCanvas Statue(int w, int h, bool facingLeft)
{
    CCanvas canvas(w, h);
    const float cx = F(w) / 2;
    canvas.FillRect(2, h - 34, w - 2, h, Shade(kMarble, -30));
    canvas.FillRect(0, h - 38, w, h - 32, Shade(kMarble, -10));
    canvas.FillRect(0, h - 4, w, h, Shade(kMarble, -50));
    // The figure stands on the pedestal and is measured upwards from this line, in fixed pixels.
    // The vase's top is at body - 70, that is h - 108, so a canvas lower than 108 pixels cuts it
    // off.
    const float body = F(h) - 38;
    canvas.FillPolygon({{cx - 8, body}, {cx + 8, body}, {cx + 5, body - 46}, {cx - 5, body - 46}}, kMarble);
    canvas.FillEllipse(cx, body - 54, 6, 7, kMarble);
    // Only the arm and the vase depend on the side; the rest of the figure is symmetrical.
    const float side = facingLeft ? -1.0f : 1.0f;
    canvas.DrawLine(cx + side * 4, body - 40, cx + side * 12, body - 58, 3.5f, Shade(kMarble, -12));
    canvas.FillEllipse(cx + side * 12, body - 64, 5, 6, Shade(kMarble, -20));
    canvas.FillRect(I(cx - 9), I(body - 6), I(cx + 9), I(body), Shade(kMarble, -20));
    return canvas;
}

CCanvas Clock(int w, int h)
{
    // Only the horizontal centre follows the width; dial and pendulum sit at fixed heights. The
    // bob ends at y = 96 and the dark panel at h - 14, so h should be at least 110 for the
    // pendulum to stay inside.
    CCanvas canvas(w, h);
    canvas.FillRoundRect(2, 0, w - 2, h, 6, {96, 56, 26, 255});
    canvas.FillRoundRect(5, 4, w - 5, 40, 14, {126, 76, 36, 255});
    canvas.FillEllipse(F(w) / 2, 22, 14, 14, {246, 238, 214, 255});
    canvas.DrawLine(F(w) / 2, 22, F(w) / 2, 12, 1.6f, kInk);
    canvas.DrawLine(F(w) / 2, 22, F(w) / 2 + 7, 24, 1.6f, kInk);
    canvas.FillRect(9, 46, w - 9, h - 14, {60, 34, 16, 255});
    canvas.DrawLine(F(w) / 2, 48, F(w) / 2 + 3, 88, 1.5f, kGold);
    canvas.FillEllipse(F(w) / 2 + 3, 90, 6, 6, kGold);
    canvas.FillRect(0, h - 10, w, h, {72, 42, 20, 255});
    return canvas;
}

// --- Fireplace and furniture --------------------------------------------------------------------

void Bricks(CCanvas& canvas, int left, int top, int right, int bottom, SColor brick, uint32_t seed)
{
    // The whole area gets the mortar colour first. Each brick then leaves one pixel free on every
    // side, and those gaps become the joints.
    canvas.FillRect(left, top, right, bottom, Shade(brick, -50));
    constexpr int kRow = 14;
    for (int row = 0; top + row * kRow < bottom; ++row) {
        const int y = top + row * kRow;
        // Odd rows begin 14 pixels, half a brick, further left. Their first brick starts outside
        // the wall and is clamped to "left" below, as the last one is to "right", so the bond
        // never spills over the given rectangle.
        for (int x = left - (row % 2) * 14; x < right; x += 28) {
            // The shade runs from -12 to 11 and depends on the brick's position and the seed, so
            // the same wall comes out the same every time.
            const int shade = static_cast<int>(HashPosition(x, y, seed) % 24u) - 12;
            canvas.FillRect(std::max(x + 1, left), y + 1, std::min(x + 27, right), std::min(y + kRow - 1, bottom),
                            Shade(brick, shade));
        }
    }
}

CCanvas Fireplace(int w, int h)
{
    CCanvas canvas(w, h);
    // The bricks begin at 24, two rows above the shelf's lower edge, so no clear gap can appear
    // between them.
    Bricks(canvas, 8, 24, w - 8, h, {176, 92, 62, 255}, 0xF1AE);
    // The mantel shelf.
    canvas.FillRoundRect(0, 4, w, 26, 4, {120, 74, 38, 255});
    canvas.FillRect(0, 22, w, 26, {84, 50, 24, 255});
    canvas.FillRect(30, 0, 46, 6, kGold);
    canvas.FillRect(w - 46, 0, w - 30, 6, kGold);
    // The opening, arched, where the fire burns.
    canvas.FillRoundRect(44, 82, w - 44, h, 36, {40, 26, 18, 255});
    canvas.FillRect(40, h - 10, w - 40, h, {90, 84, 80, 255});
    return canvas;
}

// The old fireplace: soot, missing bricks and a cold, dark opening.
CCanvas OldFireplace(int w, int h)
{
    CCanvas canvas(w, h);
    Bricks(canvas, 4, 14, w - 4, h, {128, 96, 80, 255}, 0xD1A7);
    canvas.FillRect(0, 0, w, 16, {96, 80, 66, 255});
    canvas.FillRoundRect(36, 72, w - 36, h, 32, {22, 18, 14, 255});
    // Centred just above the opening and drawn after it, so the soot darkens both the bricks over
    // the arch and the hollow itself.
    canvas.SoftDisc(F(w) / 2, 70, 70, {20, 16, 12, 170});
    for (const SPoint hole : {SPoint{20, 40}, SPoint{150, 110}, SPoint{28, 150}}) {
        // The holes have fixed positions: the rightmost ends at x = 174 and the lowest at y = 162,
        // so smaller canvases lose part of them.
        canvas.FillRect(I(hole.x), I(hole.y), I(hole.x) + 24, I(hole.y) + 12, {60, 48, 40, 255});
    }
    canvas.HashedNoise(0, 0, w, h, 8, 0xD1A8);
    return canvas;
}

// Flames in three layers, a frame a flicker.
std::vector<CCanvas> Fire(int w, int h)
{
    std::vector<CCanvas> frames;
    for (int frame = 0; frame < 4; ++frame) {
        CCanvas canvas(w, h);
        canvas.FillRect(10, h - 10, w - 10, h - 2, {90, 54, 28, 255});
        for (int tongue = 0; tongue < 5; ++tongue) {
            const float x = 18.0f + F(tongue) * (F(w) - 36.0f) / 4.0f;
            // The height swings between 0.25 and 0.85 of the canvas. The phase frame * 2 + tongue
            // means that a tongue takes the height its second neighbour to the right had one frame
            // earlier: tongue 2 in frame 0 and tongue 0 in frame 1 both use sin(2.6). The flicker
            // therefore travels to the left.
            const float reach = F(h) * (0.55f + 0.3f * std::sin(F(frame * 2 + tongue) * 1.3f));
            const float bottom = F(h) - 8;
            canvas.FillPolygon({{x - 11, bottom}, {x + 1, bottom - reach}, {x + 11, bottom}}, {230, 90, 30, 230});
            canvas.FillPolygon({{x - 6, bottom}, {x, bottom - reach * 0.65f}, {x + 6, bottom}}, {255, 200, 70, 240});
        }
        frames.push_back(std::move(canvas));
    }
    return frames;
}

// A sideboard: a top, three drawers with knobs, legs.
CCanvas Sideboard(int w, int h)
{
    CCanvas canvas(w, h);
    canvas.FillRect(8, h - 18, 18, h, Shade(kNewWood, -30));
    canvas.FillRect(w - 18, h - 18, w - 8, h, Shade(kNewWood, -30));
    canvas.FillRect(6, 16, w - 6, h - 16, kNewWood);
    canvas.FillRoundRect(0, 6, w, 20, 4, Shade(kNewWood, 20));
    for (int drawer = 0; drawer < 3; ++drawer) {
        // Drawers start at 26, 56 and 86, each 24 high with a gap of six. The last ends at 110 and
        // the body at h - 16, so h must be at least 126 to hold all three.
        const int top = 26 + drawer * 30;
        canvas.FillRect(14, top, w - 14, top + 24, Shade(kNewWood, 14));
        canvas.FrameRect(14, top, w - 14, top + 24, 2, Shade(kNewWood, -40));
        canvas.FillEllipse(F(w) / 2, F(top) + 12, 4, 4, kGold);
    }
    // A vase of flowers on top.
    canvas.FillRoundRect(w - 56, 0, w - 40, 10, 3, {70, 110, 170, 255});
    return canvas;
}

CCanvas Armchair(int w, int h)
{
    CCanvas canvas(w, h);
    const SColor cloth{60, 110, 80, 255};
    canvas.FillRect(14, h - 14, 22, h, Shade(kNewWood, -30));
    canvas.FillRect(w - 22, h - 14, w - 14, h, Shade(kNewWood, -30));
    canvas.FillRoundRect(16, 4, w - 16, h - 40, 18, cloth);
    canvas.FillRoundRect(6, 46, 30, h - 12, 10, Shade(cloth, -20));
    canvas.FillRoundRect(w - 30, 46, w - 6, h - 12, 10, Shade(cloth, -20));
    // The seat is painted after the back and the arms and overlaps each arm by six pixels, which
    // makes it look as if it stood in front of them.
    canvas.FillRoundRect(24, h - 52, w - 24, h - 14, 8, Shade(cloth, 20));
    for (int button = 0; button < 3; ++button) {
        canvas.FillEllipse(36.0f + F(button) * (F(w) - 72.0f) / 2.0f, 40, 3, 3, Shade(cloth, -40));
    }
    return canvas;
}

// Old furniture under a dusty sheet.
CCanvas Sheeted(int w, int h, uint32_t seed)
{
    // The outline and the folds depend on the size alone. The seed changes only the grain, so two
    // sheets of equal size differ in texture and not in shape.
    CCanvas canvas(w, h);
    const SColor sheet{176, 170, 156, 255};
    canvas.FillPolygon({{6, F(h)}, {12, 16}, {F(w) * 0.3f, 6}, {F(w) * 0.7f, 8}, {F(w) - 10, 18}, {F(w) - 4, F(h)}},
                       sheet);
    for (int fold = 1; fold < 4; ++fold) {
        const float x = F(w) * F(fold) / 4.0f;
        canvas.DrawLine(x, 14, x + 6, F(h) - 2, 2.0f, Shade(sheet, -30));
    }
    canvas.VerticalGradient(6, 6, w - 4, h, {255, 255, 255, 30}, {60, 50, 40, 60});
    canvas.HashedNoise(0, 0, w, h, 10, seed);
    return canvas;
}

CCanvas Bookshelf(int w, int h)
{
    CCanvas canvas(w, h);
    canvas.FillRect(0, 0, w, h, Shade(kOldWood, -30));
    canvas.FillRect(4, 4, w - 4, h - 8, {50, 36, 24, 255});
    // Books are placed from the left until fewer than 15 pixels remain. Every pass moves x on by
    // at least nine, so the loop ends for any width.
    int x = 8;
    int book = 0;
    while (x < w - 14) {
        // One hash decides the whole book, with different shifts for each property: width 8 to 15,
        // top 10 to 23, red 90 to 179, green 50 to 109 and blue 40 to 99. The colour sums stay
        // below 256, so the casts lose nothing.
        const uint32_t hash = HashPosition(book, 5, 0xB00C);
        const int width = 8 + static_cast<int>(hash % 8u);
        const int top = 10 + static_cast<int>((hash >> 8) % 14u);
        const SColor colour{static_cast<uint8_t>(90 + (hash >> 12) % 90u), static_cast<uint8_t>(50 + (hash >> 16) % 60u),
                            static_cast<uint8_t>(40 + (hash >> 20) % 60u), 255};
        if (book % 5 == 3) {
            // One leans on its neighbour.
            canvas.FillPolygon({{F(x), F(h - 8)}, {F(x + width), F(h - 8)}, {F(x + width + 10), F(top + 4)},
                                {F(x + 10 - width / 2), F(top)}},
                               colour);
            // Books 3, 8, 13 and so on lean ten pixels to the right, and the next one has to start
            // beyond that overhang.
            x += width + 10;
        } else {
            canvas.FillRect(x, top, x + width, h - 8, colour);
            canvas.FillRect(x, top + 6, x + width, top + 8, Shade(colour, 50));
            x += width + 1;
        }
        ++book;
    }
    canvas.FillRect(0, h - 8, w, h, Shade(kOldWood, -10));
    canvas.HashedNoise(0, 0, w, h, 7, 0xB00D);
    return canvas;
}

// A glass case on the wall for the butterflies.
CCanvas DisplayCase(int w, int h)
{
    // Only the empty case is drawn here; the butterflies are separate pictures.
    CCanvas canvas(w, h);
    canvas.FillRoundRect(0, 0, w, h, 4, kNewWood);
    canvas.FillRect(5, 5, w - 5, h - 5, {232, 224, 196, 255});
    canvas.VerticalGradient(5, 5, w - 5, h / 2, {255, 255, 255, 90}, {255, 255, 255, 0});
    canvas.FrameRect(0, 0, w, h, 2, Shade(kNewWood, -40));
    return canvas;
}

// An album open at a page of coin pockets.
CCanvas CoinAlbum(int w, int h)
{
    CCanvas canvas(w, h);
    canvas.FillRoundRect(0, 0, w, h, 6, {110, 40, 40, 255});
    canvas.FillRect(4, 4, w / 2 - 1, h - 4, {246, 238, 214, 255});
    canvas.FillRect(w / 2 + 1, 4, w - 4, h - 4, {240, 230, 204, 255});
    canvas.FillRect(w / 2 - 1, 2, w / 2 + 1, h - 2, {80, 30, 30, 255});
    for (int pocket = 0; pocket < 4; ++pocket) {
        // The remainder picks the page and the quotient the row: pocket 3 lies at 0.75 of the
        // width and 0.72 of the height. Each page gets two pockets.
        const float x = (pocket % 2 == 0 ? 0.25f : 0.75f) * F(w);
        const float y = (pocket / 2 == 0 ? 0.3f : 0.72f) * F(h);
        canvas.FillEllipse(x, y, 12, 12, {220, 208, 180, 255});
    }
    return canvas;
}

// --- Pieces of the collections ------------------------------------------------------------------

// The stained-glass window: twelve panes of one picture, four across and three down, each as large
// as its layout object; (x, y) are in the whole window's pixels.
SColor GlassAt(float x, float y, float width, float height)
{
    const float cx = width / 2;
    const float cy = height * 0.55f;
    const float dx = x - cx;
    const float dy = y - cy;
    const float distance = std::hypot(dx, dy);
    const float angle = std::atan2(dy, dx);
    // The tests run from the centre outwards and the first match wins, so each later one may
    // assume that the point lies outside the earlier shapes.
    if (distance < 16) {
        return {250, 210, 70, 235};
    }
    // The cosine of eight times the angle gives eight petals, with a radius between 24 and 44. The
    // minimum stays above the heart's 16, so the heart is enclosed on all sides.
    const float petal = 34.0f + 10.0f * std::cos(angle * 8.0f);
    if (distance < petal) {
        return {224, 96, 56, 235};
    }
    if (distance < petal + 4) {
        return {40, 30, 24, 255};
    }
    // Diamonds of blue and green around the flower.
    const int u = static_cast<int>(std::floor((x + y) / 22.0f));
    const int v = static_cast<int>(std::floor((x - y + 400.0f) / 22.0f));
    // std::fmod keeps the sign of its first argument. Adding 440, which is 20 * 22, leaves the
    // remainder unchanged but keeps x - y from going negative for heights up to 440; below zero
    // the test for a lead line would match everywhere.
    const float fu = std::fmod(x + y + 440.0f, 22.0f);
    const float fv = std::fmod(x - y + 440.0f, 22.0f);
    if (fu < 1.6f || fv < 1.6f) {
        return {40, 30, 24, 255};
    }
    return (u + v) % 2 == 0 ? SColor{70, 110, 200, 225} : SColor{80, 170, 120, 225};
}

CCanvas GlassPane(int index, int w, int h)
{
    constexpr int kColumns = 4;
    constexpr int kRows = 3;
    // Index 7 gives column 6 % 4 = 2 and row 6 / 4 = 1, so its first pixel samples the window at
    // (2 * w + 0.5, h + 0.5). As all panes sample one function, the picture continues across their
    // borders, provided that they share the same w and h.
    const int column = (index - 1) % kColumns;
    const int row = (index - 1) / kColumns;
    const float width = F(w * kColumns);
    const float height = F(h * kRows);
    CCanvas canvas(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            canvas.Set(x, y, GlassAt(F(column * w + x) + 0.5f, F(row * h + y) + 0.5f, width, height));
        }
    }
    // The frame belongs to the single pane and so is drawn in its own coordinates, after the glass
    // it covers.
    canvas.FrameRect(0, 0, w, h, 2, {40, 30, 24, 255});
    canvas.VerticalGradient(2, 2, w - 2, h / 2, {255, 255, 255, 50}, {255, 255, 255, 0});
    return canvas;
}

// The six keepsakes of the shelf: vases, a jug, a bell and figurines, each in its own colour.
CCanvas Keepsake(int index, int w, int h)
{
    CCanvas canvas(w, h);
    const SColor colours[] = {{70, 110, 180, 255}, {190, 80, 60, 255},  {90, 150, 90, 255},
                              {220, 180, 70, 255}, {150, 90, 160, 255}, {230, 226, 214, 255}};
    // The index counts from 1 and must not be lower: (0 - 1) % 6 is -1 in C++, outside the table.
    // Colours repeat after six pieces and shapes after three, so pieces 1 and 4 share a shape but
    // not a colour.
    const SColor colour = colours[(index - 1) % 6];
    const float cx = F(w) / 2;
    switch ((index - 1) % 3) {
    case 0:
        canvas.FillEllipse(cx, F(h) * 0.62f, F(w) * 0.42f, F(h) * 0.32f, colour);
        canvas.FillRect(I(cx - 4), 4, I(cx + 4), I(F(h) * 0.4f), colour);
        canvas.FillRect(I(cx - 6), 2, I(cx + 6), 6, Shade(colour, -30));
        break;
    case 1:
        canvas.FillPolygon({{cx - 10, F(h) - 2}, {cx + 10, F(h) - 2}, {cx + 6, 10}, {cx - 6, 10}}, colour);
        canvas.FillEllipse(cx, 9, 6, 5, Shade(colour, 20));
        break;
    default:
        canvas.FillPolygon({{cx - 11, F(h) - 4}, {cx + 11, F(h) - 4}, {cx + 5, 12}, {cx - 5, 12}}, colour);
        canvas.FillEllipse(cx, 10, 5, 5, colour);
        canvas.FillEllipse(cx, F(h) - 3, 4, 3, Shade(colour, -40));
        break;
    }
    canvas.SoftDisc(cx - 3, F(h) * 0.5f, 5, {255, 255, 255, 120});
    return canvas;
}

CCanvas Butterfly(int index, int w, int h)
{
    CCanvas canvas(w, h);
    const SColor colours[] = {{240, 150, 40, 255}, {70, 130, 220, 255}, {220, 80, 140, 255}, {250, 220, 70, 255}};
    const SColor wing = colours[(index - 1) % 4];
    const float cx = F(w) / 2;
    const float cy = F(h) / 2;
    // Each pass draws one half, mirrored by the sign. The body comes after the loop to cover the
    // line where the wings meet.
    for (const float side : {-1.0f, 1.0f}) {
        canvas.FillEllipse(cx + side * F(w) * 0.22f, cy - F(h) * 0.14f, F(w) * 0.22f, F(h) * 0.3f, wing);
        canvas.FillEllipse(cx + side * F(w) * 0.16f, cy + F(h) * 0.22f, F(w) * 0.14f, F(h) * 0.22f, Shade(wing, -40));
        canvas.FillEllipse(cx + side * F(w) * 0.26f, cy - F(h) * 0.18f, F(w) * 0.06f, F(h) * 0.08f,
                           {255, 255, 255, 220});
        canvas.DrawLine(cx, cy - F(h) * 0.3f, cx + side * F(w) * 0.12f, 1, 1.0f, kInk);
    }
    canvas.FillEllipse(cx, cy, 2.5f, F(h) * 0.36f, kInk);
    return canvas;
}

CCanvas Coin(int index, int w, int h)
{
    CCanvas canvas(w, h);
    const SColor metals[] = {kGold, {200, 204, 210, 255}, {196, 120, 70, 255}, {170, 150, 90, 255}};
    const SColor metal = metals[(index - 1) % 4];
    const float cx = F(w) / 2;
    const float cy = F(h) / 2;
    // The darker disc sits two pixels lower and shows under the face as the coin's edge. The radii
    // are 0.36 of the width and 0.42 of the height, so a canvas somewhat wider than high gives a
    // nearly round coin: 26 by 20 yields 9.4 by 8.4.
    canvas.FillEllipse(cx, cy + 2, F(w) * 0.36f, F(h) * 0.42f, Shade(metal, -70));
    canvas.FillEllipse(cx, cy, F(w) * 0.36f, F(h) * 0.42f, metal);
    canvas.FillEllipse(cx, cy, F(w) * 0.26f, F(h) * 0.3f, Shade(metal, -25));
    canvas.FillEllipse(cx, cy, F(w) * 0.1f, F(h) * 0.14f, Shade(metal, 25));
    canvas.SoftDisc(cx - F(w) * 0.12f, cy - F(h) * 0.15f, F(w) * 0.12f, {255, 255, 255, 150});
    return canvas;
}

// The counters' round badges: what each collection holds on a parchment disc.
CCanvas CounterIcon(std::string_view kind, int w, int h)
{
    CCanvas canvas(w, h);
    const float cx = F(w) / 2;
    const float cy = F(h) / 2;
    canvas.FillEllipse(cx, cy, F(w) / 2 - 1, F(h) / 2 - 1, {96, 62, 28, 255});
    canvas.FillEllipse(cx, cy, F(w) / 2 - 4, F(h) / 2 - 4, {246, 232, 196, 255});
    // A placeholder that every branch below replaces, since the canvas is given a size when it is
    // made.
    CCanvas picture(1, 1);
    if (kind == "vitrazh") {
        picture = CCanvas(24, 28);
        for (int y = 0; y < 28; ++y) {
            for (int x = 0; x < 24; ++x) {
                // Samples the whole window in coarse steps instead of shrinking a finished
                // picture: the last column reads x = 23 * 7.7 = 177.1 of 184 and the last row y =
                // 27 * 5 = 135 of 141.
                picture.Set(x, y, GlassAt(F(x) * 7.7f, F(y) * 5.0f, 184, 141));
            }
        }
        picture.FrameRect(0, 0, 24, 28, 2, {40, 30, 24, 255});
    } else if (kind == "collection") {
        picture = Keepsake(1, 22, 30);
    } else if (kind == "butterfly") {
        picture = Butterfly(3, 30, 22);
    } else {
        // Any other kind ends up here, so a misspelt counter name shows a coin and does not fail.
        picture = Coin(1, 26, 20);
    }
    const int left = (w - picture.GetWidth()) / 2;
    const int top = (h - picture.GetHeight()) / 2;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const SColor pixel = picture.GetPixel(x, y);
            // Blend lets the parchment show through the picture's clear and half-clear pixels; Set
            // would punch holes into the badge.
            canvas.Blend(left + x, top + y, pixel);
        }
    }
    return canvas;
}

} // namespace

// Resamples by averaging, for each target pixel, the block of source pixels it covers. The source
// stays as it is. Both target sizes are divisors and must be greater than zero.
CCanvas ScaledCanvas(const CCanvas& source, int width, int height)
{
    CCanvas result(width, height);
    const float scaleX = F(source.GetWidth()) / F(width);
    const float scaleY = F(source.GetHeight()) / F(height);
    for (int y = 0; y < height; ++y) {
        const int top = static_cast<int>(std::floor(F(y) * scaleY));
        // Each block ends where the next begins. Going from 100 rows to 40 the scale is 2.5: row 0
        // averages source rows 0 and 1, row 1 takes 2 to 4. When enlarging, both bounds can round
        // to the same row, and the maximum keeps one row in the block, so pixels are simply
        // repeated.
        const int bottom = std::max(top + 1, static_cast<int>(std::floor(F(y + 1) * scaleY)));
        for (int x = 0; x < width; ++x) {
            const int left = static_cast<int>(std::floor(F(x) * scaleX));
            const int right = std::max(left + 1, static_cast<int>(std::floor(F(x + 1) * scaleX)));
            // Weighted by alpha, so that clear pixels do not darken the edges.
            float sum[4] = {0, 0, 0, 0};
            int count = 0;
            // The upper bound is limited to the source as well, because a block widened to one
            // pixel or rounded up could otherwise read past its edge.
            for (int sy = top; sy < std::min(bottom, source.GetHeight()); ++sy) {
                for (int sx = left; sx < std::min(right, source.GetWidth()); ++sx) {
                    const SColor pixel = source.GetPixel(sx, sy);
                    const float alpha = pixel.a / 255.0f;
                    sum[0] += pixel.r * alpha;
                    sum[1] += pixel.g * alpha;
                    sum[2] += pixel.b * alpha;
                    sum[3] += alpha;
                    ++count;
                }
            }
            // A block without any opaque part has no colour to average, and the division below
            // would be by zero. The target pixel keeps the value the new canvas gave it.
            if (count == 0 || sum[3] <= 0.0f) {
                continue;
            }
            // std::lround returns long, and std::clamp needs all three arguments of one type,
            // hence 0L and 255L.
            const auto channel = [&](float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); };
            // Colour is divided by the summed alpha and alpha by the pixel count. A solid pixel
            // with red 200 beside a clear one gives red 200 and alpha 128; a plain average would
            // have halved the red too.
            result.Set(x, y, {channel(sum[0] / sum[3]), channel(sum[1] / sum[3]), channel(sum[2] / sum[3]),
                              channel(255.0f * sum[3] / F(count))});
        }
    }
    return result;
}

// Chooses the painter by the exact sprite name or its prefix and passes the size on unchanged. The
// result has one frame, except for the fire with its four, and is empty for a name no branch
// knows, so the caller has to check for that.
std::vector<CCanvas> MakeInterierItemFrames(const std::string& sprite, int width, int height)
{
    // The view makes the many comparisons and the prefix handling cheap. It refers to the caller's
    // string and must not outlive this call.
    const std::string_view name = sprite;
    const int w = width;
    const int h = height;
    std::vector<CCanvas> frames;
    const auto one = [&frames](CCanvas canvas) { frames.push_back(std::move(canvas)); };
    if (name == "BASE") {
        one(Ceiling(w, h));
    } else if (name == "FLOUR_OLD") {
        one(Floor(w, h));
    } else if (name == "FLOUR_HOLE_BIG" || name == "FLOUR_HOLE_SMALL") {
        one(FloorHole(w, h));
    } else if (name.starts_with("DIRT_") && name != "DIRT_KAMIN" && !name.starts_with("DIRT_TABLE")) {
        // The exclusions in the condition matter because the old fireplace and the sheeted
        // furniture also begin with "DIRT_" but have branches further down that would never be
        // reached. The seed mixes the name's length with its last character, so names differing
        // only in a final digit get different dust.
        one(Dust(w, h, static_cast<uint32_t>(name.size()) * 131u + static_cast<uint32_t>(name.back())));
    } else if (name == "CARPET_FLOUR") {
        one(Carpet(w, h));
    } else if (name == "WEB_1" || name == "WEB_2") {
        one(Web(w, h, name == "WEB_1"));
    } else if (name == "ARKA_OLD_LEFT" || name == "ARKA_OLD_RIGHT") {
        one(Column(w, h, false));
    } else if (name == "COL_NEW_LEFT" || name == "COL_NEW_RIGHT") {
        one(Column(w, h, true));
    } else if (name == "ARKA_OLD_CENTER") {
        one(Lintel(w, h, false));
    } else if (name == "COL_NEW_CENT") {
        one(Lintel(w, h, true));
    } else if (name == "LAMP_BROKEN" || name == "LAMP_GLINT") {
        one(Lamp(w, h, name == "LAMP_GLINT"));
    } else if (name == "LADDER_OLD" || name == "LADDER_NEW") {
        one(Stairs(w, h, name == "LADDER_NEW"));
    } else if (name == "LADDER_BROKEN") {
        one(BrokenStairs(w, h));
    } else if (name == "SCULPT_LADDER_LEFT" || name == "SCULPT_LADDER_RIGHT") {
        // The right statue faces left and the left one right, so the pair looks towards the stairs
        // between them.
        one(Statue(w, h, name == "SCULPT_LADDER_RIGHT"));
    } else if (name == "CLOCK") {
        one(Clock(w, h));
    } else if (name == "FIREPLACE_NEW") {
        one(Fireplace(w, h));
    } else if (name == "DIRT_KAMIN") {
        one(OldFireplace(w, h));
    } else if (name == "KAMIN_FIRE") {
        // The painter already returns a list, so it replaces "frames" as a whole instead of going
        // through "one".
        frames = Fire(w, h);
    } else if (name == "MEBEL_LEFT") {
        one(Sideboard(w, h));
    } else if (name == "MEBEL_RIGHT") {
        one(Armchair(w, h));
    } else if (name == "DIRT_TABLE_LEFT" || name == "DIRT_TABLE_RIGHT") {
        one(Sheeted(w, h, name == "DIRT_TABLE_LEFT" ? 0x7AB1u : 0x7AB2u));
    } else if (name == "OLD_BOOKS") {
        one(Bookshelf(w, h));
    } else if (name == "BF_PANNEL") {
        one(DisplayCase(w, h));
    } else if (name == "MARK_BOOK") {
        one(CoinAlbum(w, h));
    } else if (name.starts_with("vitrazh_")) {
        // The numbered pieces take their index from the name, so a name with the right prefix but
        // no number after its last '_' raises the exception of std::stoi here.
        one(GlassPane(PieceIndex(name), w, h));
    } else if (name.starts_with("collect_")) {
        one(Keepsake(PieceIndex(name), w, h));
    } else if (name.starts_with("butterfly_")) {
        one(Butterfly(PieceIndex(name), w, h));
    } else if (name.starts_with("coin_")) {
        one(Coin(PieceIndex(name), w, h));
    } else if (name.starts_with("inter_counter_")) {
        // 14 is the length of "inter_counter_"; the rest, such as "vitrazh", names the badge. Both
        // must change together.
        one(CounterIcon(name.substr(14), w, h));
    }
    return frames;
}

} // namespace DemoData
