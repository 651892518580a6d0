#pragma once

#include <cstdint>

#include "tools/demo_data/Canvas.h"

// The small things the full-screen pictures are put together from: sky, hills, cottages, trees,
// people and animals, each drawn with the canvas's shapes at any place and size. `baseY` is where
// a thing stands on the ground.
namespace DemoData {

SColor Shade(SColor color, int amount);

// A sky from `top` to `bottom` colour down to the horizon (and `bottom` below it), and a glowing
// sun.
void DrawSky(CCanvas& canvas, int horizon, SColor top, SColor bottom);
void DrawSun(CCanvas& canvas, float x, float y, float radius, SColor color);
// A cloud of a few overlapping puffs with a flat underside.
void DrawCloud(CCanvas& canvas, float x, float y, float width, uint8_t alpha);
// A hill: the top half of an ellipse reaching down past the canvas's bottom.
void DrawHill(CCanvas& canvas, float centreX, float topY, float radiusX, SColor color);
// Furrowed field rows between two heights, slanted as seen from above.
void DrawField(CCanvas& canvas, float left, float top, float right, float bottom, SColor soil, SColor crop);
// A winding track that widens towards the viewer.
void DrawPath(CCanvas& canvas, float farX, float farY, float nearX, float nearY, float farWidth, float nearWidth,
              SColor color);

void DrawCottage(CCanvas& canvas, float x, float baseY, float width, SColor roof, bool lit = false);
void DrawTree(CCanvas& canvas, float x, float baseY, float size, SColor leaves = {58, 128, 52, 255});
// A mill's tower; its sails turn about (x, baseY - height).
void DrawMillTower(CCanvas& canvas, float x, float baseY, float height);
void DrawMillSails(CCanvas& canvas, float x, float y, float length, float angle);
void DrawFence(CCanvas& canvas, float left, float right, float baseY, float height);
void DrawWell(CCanvas& canvas, float x, float baseY, float size);
// A person facing the viewer; `hat` 0 for none.
void DrawFigure(CCanvas& canvas, float x, float baseY, float height, SColor shirt, SColor hair, bool hat = false);
void DrawGoat(CCanvas& canvas, float x, float baseY, float size, bool facingLeft);
void DrawCart(CCanvas& canvas, float x, float baseY, float size);
void DrawRooster(CCanvas& canvas, float x, float baseY, float size);
void DrawLetter(CCanvas& canvas, float x, float y, float width);
// A house being built: posts, a beam and a ladder.
void DrawScaffold(CCanvas& canvas, float x, float baseY, float width);

// A parchment banner for a title, with a darker rim.
void DrawBanner(CCanvas& canvas, int left, int top, int right, int bottom);

} // namespace DemoData
