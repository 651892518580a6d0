#include "tools/sprtool/SprSamples.h"

#include <vector>

#include "tools/sprtool/SprImages.h"

namespace SprTool {

namespace {

SPiece Piece(int32_t bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x, int32_t y,
             uint32_t alphaKind)
{
    SPiece piece;
    piece.bitmap = bitmap;
    piece.left = left;
    piece.top = top;
    piece.right = right;
    piece.bottom = bottom;
    piece.x = x;
    piece.y = y;
    piece.alphaKind = alphaKind;
    return piece;
}

PlaceSDK::CSplinePoint SplinePoint(float x, float y)
{
    PlaceSDK::CSplinePoint point;
    point.position = {x, y, 0.0f};
    point.inTangentKind = PlaceSDK::TangentAutomatic;
    point.outTangentKind = PlaceSDK::TangentAutomatic;
    return point;
}

} // namespace

CBytes MakeSamplePng(int width, int height, uint32_t seed, bool withAlpha)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            pixel[0] = static_cast<uint8_t>(x * 7 + seed);
            pixel[1] = static_cast<uint8_t>(y * 5 + seed * 3);
            pixel[2] = static_cast<uint8_t>((x ^ y) + seed * 11);
            pixel[3] = withAlpha ? static_cast<uint8_t>((x + y) * 16) : 0xFF;
        }
    }
    return EncodePng(width, height, pixels.data());
}

CBytes MakeSampleGreyPng(int width, int height, uint32_t seed)
{
    std::vector<uint8_t> levels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            levels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(x * 16 + y * 4 + seed);
        }
    }
    return EncodePng(width, height, levels.data(), 1);
}

SDocument MakeCurrentSample()
{
    SDocument document;
    document.editorData = {'e', 'd', 'i', 't'};
    SProfile second;
    second.name = "Packed";
    second.textureFormat = 4;
    second.ditherColor = 1;
    second.optionBits = 0x3;
    document.profiles.push_back(second);
    document.nameEntries = {{7, "hero", 0x1301}, {9, "shadow", 0x1301}};

    SBitmap first;
    first.image = MakeSamplePng(8, 8, 1);
    first.textureFormat = 8;
    SBitmap packed;
    packed.profileId = 1002;
    packed.image = MakeSamplePng(4, 4, 2);
    packed.alpha = MakeSampleGreyPng(4, 4, 3);
    packed.textureFormat = 4;
    document.bitmaps = {first, packed};

    SMask mask;
    mask.id = 5;
    mask.name = "outline";
    mask.closed = true;
    mask.points = {SplinePoint(0, 0), SplinePoint(8, 0), SplinePoint(8, 8)};
    document.masks = {mask};
    document.maskReferences = {{3, 0, {5, 99}}};

    SSprite walk;
    walk.name = "walk";
    walk.frameRate = 10.0f;
    walk.repeatCount = 2;
    walk.optionBits = 0x1;
    SFrame one;
    one.name = "step 1";
    one.width = 12;
    one.height = 8;
    one.pieces = {Piece(0, 0, 0, 8, 8, 0, 0, 2), Piece(1, 0, 0, 4, 4, 8, 2, 1)};
    one.maskKey = 3;
    SFrame two = one;
    two.name = "step 2";
    two.pieces = {Piece(0, 2, 2, 6, 6, 1, 1, 1)};
    two.maskKey = 0;
    walk.frames = {one, two};

    SSprite idle;
    idle.name = "idle";
    idle.optionBits = 0x2;
    SFrame still;
    still.width = 4;
    still.height = 4;
    still.pieces = {Piece(1, 0, 0, 4, 4, 0, 0, 1)};
    idle.frames = {still};
    document.sprites = {walk, idle};
    return document;
}

SDocument MakeLegacyGridSample()
{
    SDocument document;
    document.fileVersion = 0x1010;
    document.dataVersion = 0x1010;
    document.resourcesVersion = 0x1001;
    SBitmap bitmap;
    bitmap.image = MakeSamplePng(8, 8, 4);
    document.bitmaps = {bitmap};

    SSprite sprite;
    sprite.name = "tiles";
    SFrame frame;
    frame.width = 8;
    frame.height = 8;
    frame.gridColumns = 2;
    frame.gridRows = 2;
    frame.grid = {{0, 0, 0, 4, 3}, {0, 0, 3, 4, 8}, {0, 4, 0, 8, 4}, {0, 4, 4, 8, 8}};
    sprite.frames = {frame};
    document.sprites = {sprite};
    return document;
}

SDocument MakeLegacyProfileSample()
{
    SDocument document;
    document.resourcesVersion = 0x1002;
    document.profilesVersion = 0x1001;
    SProfile legacy;
    legacy.legacy = true;
    legacy.legacyId = 1500;
    legacy.textureFormat = 0;
    SProfile old;
    old.version = 0x1015;
    old.colorPacking = 12;
    old.storedValue10 = 0;
    old.value11 = 1;
    document.profiles = {legacy, old};

    SBitmap bitmap;
    bitmap.profileId = 1500;
    bitmap.image = MakeSamplePng(4, 4, 5);
    document.bitmaps = {bitmap};

    SSprite sprite;
    sprite.name = "versions";
    for (int32_t version : {5, 6, 7}) {
        SFrame frame;
        frame.version = version;
        frame.name = "frame";
        frame.width = 4;
        frame.height = 4;
        frame.pieces = {Piece(0, 0, 0, 4, 4, 0, 0, 0)};
        sprite.frames.push_back(frame);
    }
    document.sprites = {sprite};
    return document;
}

} // namespace SprTool
