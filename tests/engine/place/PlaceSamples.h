#pragma once

// The sprite sheet and the particle effect the layout tests and the place-drawing benchmark load.

#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"
#include "tools/sprtool/SprImages.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace PlaceFileTest {

// A sprite file of one 16 x 8 image: "block" with 3 frames, "still" with 1.
inline SprTool::SDocument MakeSheet()
{
    SprTool::SBitmap sheet;
    sheet.image = SprTool::MakeSamplePng(16, 8, 5);
    SprTool::SPiece piece;
    piece.right = 8;
    piece.bottom = 8;
    piece.alphaKind = 2;
    SprTool::SFrame frame;
    frame.width = 8;
    frame.height = 8;
    frame.pieces = {piece};
    SprTool::SSprite block;
    block.name = "block";
    block.frames = {frame, frame, frame};
    SprTool::SSprite still;
    still.name = "still";
    still.frames = {frame};
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {block, still};
    return document;
}

// An effect of one textured emitter "spark".
inline PfxGen::Effect MakeSparkEffect()
{
    PfxGen::Effect effect;
    effect.textures.push_back(PfxGen::MakeSolidTexture(3, {0xFFFF0000u}, 4.0f));
    PfxGen::Emitter emitter;
    emitter.name = "spark";
    emitter.boundingRadius = 40.0f;
    emitter.layers.push_back(PfxGen::MakePlainLayer(10.0f, 20.0f));
    emitter.layers.back().textureId = 3;
    effect.emitters.push_back(emitter);
    return effect;
}

} // namespace PlaceFileTest
