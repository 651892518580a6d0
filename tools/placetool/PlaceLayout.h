#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel::Scene {
class CScene;
}

// Place layouts written byte by byte from their stored layout, apart from the document classes, so
// that the fixtures check the reader and any version of each record can be written.
namespace PlaceTool {

using CBytes = std::vector<uint8_t>;

struct SSplinePoint {
    float in[3] = {0, 0, 0};
    float out[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
    int32_t inKind = 2;
    int32_t outKind = 2;
};

struct SSpline {
    int32_t chunkId = 0xCACA;
    // 0x101 stores no z values.
    int32_t version = 0x102;
    bool closed = true;
    std::vector<SSplinePoint> points;
};

struct SValue {
    int32_t definitionId = 0;
    std::string name;
    std::string typeName;
    // Selects the payload.
    int32_t type = 1;
    std::string text;
    int32_t intValue = 0;
    float floatValue = 0;
    uint8_t boolByte = 0;
    float point[2] = {0, 0};
    int32_t link = -1;
    std::vector<int32_t> ids;
    uint32_t color = 0;
    int32_t chunkId = 0xAB2C;
};

struct SValues {
    int32_t chunkId = 0xCDCD;
    // 0x101 and older: headerless records, the definition id and the payload only.
    int32_t version = 0x102;
    std::vector<SValue> values;
};

struct SDefinition {
    int32_t id = 0;
    std::string name;
    int32_t type = 0;
};

struct SObject {
    int32_t kind = 1;
    int32_t chunkId = 0x1111;
    int32_t version = 260;
    std::string name;
    uint32_t savedId = 0;
    // Width, height, depth; documents up to 0x1011 store width and height as integers and no z.
    float size[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
    float pivot[3] = {0.5f, 0.5f, 0};
    // Not stored by documents up to 0x1020.
    float axis[3] = {0, 0, 1};
    float angle = 0;
    // Bit 8 set: not descended into.
    uint32_t flags = 0x100;
    uint32_t color = 0xFFFFFFFF;
    uint32_t parentId = 0;
    int32_t maskOuterVersion = 256;
    int32_t maskChunkId = 0x7383;
    int32_t maskVersion = 257;
    bool hasMask = false;
    SSpline mask;
    SValues values;

    // Sprite objects (kinds 1 and 3).
    int32_t spriteChunkId = 0x40;
    int32_t spriteVersion = 2;
    uint32_t spriteId = 0;
    float spriteOffset[2] = {0, 0};
    int32_t tile[2] = {0, 0};
    float tileCount[2] = {1, 1};
    // Only in sprite records of version 1 or lower.
    uint32_t spriteColor = 0xFFFFFFFF;
    int32_t frame = 0;
    uint32_t spriteFlags = 0;

    // Spline objects.
    SSpline shape;

    // Groups.
    int32_t groupChunkId = 0xABAB;
    std::vector<SObject> members;

    // Cameras.
    int32_t cameraChunkId = 0xCAAA;
    int32_t cameraVersion = 258;
    int32_t cameraLayersChunkId = 0xCAAD;
    int32_t aspect[2] = {4, 3};
    uint32_t cameraFlags = 0;
    float distance = 100.0f;
    float scale = 0.024142136f;
    float cameraAngle = 0.7853982f;
    std::vector<uint32_t> layerIds;

    // Particle objects.
    int32_t glintChunkId = 0x5151;
    int32_t glintVersion = 259;
    float ages[3] = {0.0f, 0.2f, 3.0f};
    float multipleEmitters = 10.0f;
    uint32_t glintFlags = 1;
    int32_t emitterId = 0;
    // The emitter's settings, stored when the id is not 0.
    uint8_t emitting = 1;
    float opacity = 1.0f;
    uint32_t tint = 0xFFFFFFFF;
};

struct SLayer {
    int32_t chunkId = 0x2222;
    // 0x101 stores no saved id.
    int32_t version = 0x102;
    uint32_t savedId = 0;
    std::string name;
    int32_t flagL1 = 0;
    uint32_t firstWord = 0;
    uint32_t secondWord = 0;
    SValues values;
    std::vector<SObject> objects;
};

struct SView {
    int32_t chunkId = 0xAAAA;
    // 0x101: a leading word and two words in place of the camera; 0x102: no value I.
    int32_t version = 0x103;
    int32_t values[3] = {-1, 2, 0};
    uint32_t flags = 0x10;
    int32_t moreValues[3] = {0, 0, 0};
    uint32_t g = 0;
    uint32_t h = 0;
    float cameraPosition[3] = {0, 0, -100};
    float fieldOfView = 0.7853982f;
    float cameraDistance = 100.0f;
    float orientation[4] = {0, 0, 0, 1};
    uint32_t cameraId = 0;
    int32_t valueI = 0;
};

struct SSnap {
    int32_t chunkId = 0xA1A1;
    // 0x101 holds four bytes where 0x102 holds the flags.
    int32_t version = 0x102;
    int32_t value1 = 10;
    int32_t flags = 31;
    int32_t values[4] = {50, 50, 0, 0};
    std::vector<std::pair<int32_t, int32_t>> rulers;
    int32_t rulerChunkId = 0x1515;
};

struct SLibrarySprite {
    uint32_t id = 0;
    std::string name;
    int32_t valueA = -1;
    int32_t valueB = -1;
    int32_t chunkId = 0x2020;
};

struct SSpriteFile {
    std::string name;
    std::vector<SLibrarySprite> sprites;
};

// An entry of the emitter library's table.
struct SEmitterEntry {
    int32_t id = 0;
    std::string file;
    std::string emitter;
};

struct SLayout {
    uint32_t magic = 0x61636C70;
    int32_t formatVersion = 0x102B;
    int32_t documentChunkId = 0x61636C70;
    // Up to 0x1010 there is no emitter library.
    int32_t documentVersion = 0x102B;
    int32_t settingsChunkId = 0xEBACB;
    float factor = 0.75f;
    uint32_t secondColor = 0xFFFFFF;
    uint32_t firstColor = 0x808080;
    SView view;
    int32_t emitterLibraryChunkId = 0x0AB2;
    std::vector<SEmitterEntry> emitters;
    std::vector<std::string> particleFiles;
    int32_t definitionsChunkId = 0xC0C0;
    std::vector<SDefinition> definitions;
    SValues values;
    int32_t spriteLibraryChunkId = 0x9090;
    std::vector<SSpriteFile> spriteFiles;
    std::vector<SLayer> layers;
    SSnap snap;
};

CBytes WritePlaceLayout(const SLayout& layout);
// A whole `.place` file as the engine loads it: the layout, two unused words, a chunk header and
// the scene as CScene::Serialize writes it (an empty scene when none is given).
CBytes WritePlaceFile(const SLayout& layout, Ostrel::Scene::CScene* scene = nullptr);
// The bytes the engine reads after the layout.
CBytes WriteSceneTrailer(Ostrel::Scene::CScene* scene);
// The sprite library chunk alone, as a place layout embeds it.
CBytes WriteSpriteLibraryChunk(const std::vector<SSpriteFile>& files, int32_t chunkId = 0x9090);

// A layout with every object kind and record of the current versions; saved ids are numbered in
// the order a writer meets them (layers and objects from 1).
SLayout MakeCurrentSample();
// The same content in the oldest version of each record.
SLayout MakeLegacySample();
// A layout of `objectCount` sprite objects with a few groups and properties, for benchmarks.
SLayout MakeLargeSample(int objectCount);
// An object of that kind, name and saved id at (x, y), 64 x 32.
SObject Placed(int32_t kind, const char* name, uint32_t savedId, float x, float y);

} // namespace PlaceTool
