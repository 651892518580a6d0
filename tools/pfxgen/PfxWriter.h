#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Writes particle-effect files (.pfx) for tests and the fuzz corpus. It follows the file layout on
// its own and shares no code with the engine's reader, so that each checks the other.
namespace PfxGen {

struct Curve {
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
    };
    std::vector<Key> keys;
    bool smooth = false;

    static Curve Constant(float value) { return Curve{{{0.0f, value}}, false}; }
};

struct ColorKey {
    float time = 0.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

struct ColorCurve {
    std::vector<ColorKey> keys{ColorKey{}};
    int32_t repeatCount = 0;
    bool randomPick = false;
};

struct Frame {
    std::vector<uint8_t> image;
    float width = 0.0f;
    float height = 0.0f;
};

struct Texture {
    std::string name = "texture";
    uint32_t id = 1;
    std::vector<Frame> frames;
    int32_t playCount = 0;
    float frameRate = 0.0f;
    bool reverse = false;
    bool pingPong = false;
};

struct ShapeItem {
    uint32_t nodeId = 0;
    uint32_t weight = 1;
    float scale = 1.0f;
    bool randomAxis = false;
};

struct Emitter;

// Curves are named as the format names them; unnamed curves get their defaults.
struct Layer {
    std::optional<uint32_t> textureId;
    std::string name = "layer";
    bool additive = false;
    uint32_t rotationMode = 0;
    int32_t rotationOffset = 0;
    bool flipU = false;
    bool flipV = false;
    // Bit 0 burst, bit 1 ageless, bit 2 random spin direction.
    uint32_t options = 0;
    ColorCurve color;
    std::map<std::string, Curve> curves;
    float followEmitter = 0.0f;
    bool newestFirst = false;
    std::vector<Emitter> nested;
    uint32_t orientationMode = 0;
    std::array<float, 3> orientationAngles{};
    std::vector<ShapeItem> shapes;
    bool alphaSource = true;
    uint32_t burstCount = 0;
    std::array<float, 2> pivot{};
};

struct Emitter {
    std::map<std::string, Curve> curves;
    std::array<float, 2> wind{};
    std::vector<Layer> layers;
    std::string name = "emitter";
    std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 1.0f};
    bool evenPoints = false;
    uint32_t pointCount = 0;
    bool mirror = false;
    bool mirrorAlternately = false;
    // 0 point, 1 line, other circle.
    uint32_t shape = 0;
    uint32_t options = 0;
    // For a nested emitter: 0 with the particle's birth, 1 at its death.
    uint32_t start = 0;
    float boundingRadius = 100.0f;
};

struct SceneBitmap {
    uint32_t id = 1;
    std::string name = "bitmap";
    std::vector<uint8_t> image;
};

struct MaterialMap {
    uint32_t bitmapId = 0;
};

struct Material {
    uint32_t id = 1;
    std::optional<MaterialMap> firstMap;
    std::optional<MaterialMap> secondMap;
};

struct TexChannel {
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<uint32_t, 3>> faces;
};

struct GeomObject {
    // Written as the record kind; anything but 1 is not a geometry object.
    uint32_t kind = 1;
    uint32_t id = 1;
    std::string name = "mesh";
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<TexChannel> channels;
    uint32_t materialId = 0;
};

struct Node {
    uint32_t id = 1;
    uint32_t objectId = 1;
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
};

struct Scene {
    std::vector<SceneBitmap> bitmaps;
    std::vector<Material> materials;
    std::vector<GeomObject> objects;
    std::vector<Node> nodes;
};

struct Effect {
    std::array<char, 4> magic{'V', 'P', 'F', 'X'};
    uint32_t version = 0x102030;
    Scene scene;
    std::vector<Texture> textures;
    std::vector<Emitter> emitters;
};

// The names of the curves in the order the file stores them.
const std::vector<std::string>& EmitterCurveNamesBeforeLayers();
const std::vector<std::string>& EmitterCurveNamesAfterLayers();
const std::vector<std::string>& LayerCurveNames();
// 1 for the scale and over-life curves, and for Size and Opacity; 50 ticks for Life; 10 a second
// for Rate; 0 otherwise.
float DefaultCurveValue(const std::string& name);

std::vector<uint8_t> WriteEffect(const Effect& effect);

// An uncompressed 32-bit TGA image of one colour (0xAARRGGBB).
std::vector<uint8_t> MakeTgaImage(int width, int height, uint32_t argb);
// The same of width x height pixels (0xAARRGGBB), top row first.
std::vector<uint8_t> MakeTgaImage(int width, int height, const std::vector<uint32_t>& argb);

} // namespace PfxGen
