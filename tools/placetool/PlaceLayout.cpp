#include "tools/placetool/PlaceLayout.h"

#include <cstring>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneChunks.h"

namespace PlaceTool {

namespace {

constexpr int32_t INTEGER_SIZES_VERSION = 0x1011;
constexpr int32_t NO_AXIS_VERSION = 0x1020;
constexpr int32_t NO_EMITTERS_VERSION = 0x1010;

// Little-endian fields and chunks whose sizes are patched when they close.
class CByteWriter {
public:
    void Int(int32_t value) { Raw(&value, 4); }
    void UInt(uint32_t value) { Raw(&value, 4); }
    void Float(float value) { Raw(&value, 4); }
    void Byte(uint8_t value) { m_bytes.push_back(value); }
    void Floats(const float* values, int count) { Raw(values, static_cast<size_t>(count) * 4); }
    // The archive's length prefix: one byte below 255, else 0xFF and two bytes, else 0xFF 0xFFFF and four.
    void String(const std::string& text)
    {
        const size_t length = text.size();
        if (length < 255) {
            Byte(static_cast<uint8_t>(length));
        } else if (length <= 0xFFFD) {
            Byte(0xFF);
            const uint16_t shortLength = static_cast<uint16_t>(length);
            Raw(&shortLength, 2);
        } else {
            Byte(0xFF);
            const uint16_t mark = 0xFFFF;
            Raw(&mark, 2);
            UInt(static_cast<uint32_t>(length));
        }
        Raw(text.data(), length);
    }
    size_t Open(int32_t id, int32_t version)
    {
        Int(id);
        Int(version);
        const size_t at = m_bytes.size();
        Int(0);
        return at;
    }
    void Close(size_t at)
    {
        const int32_t size = static_cast<int32_t>(m_bytes.size() - at - 4);
        std::memcpy(m_bytes.data() + at, &size, 4);
    }
    CBytes Take() { return std::move(m_bytes); }

private:
    void Raw(const void* data, size_t size)
    {
        const auto* begin = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), begin, begin + size);
    }

    CBytes m_bytes;
};

void WriteSpline(CByteWriter& out, const SSpline& spline)
{
    const size_t chunk = out.Open(spline.chunkId, spline.version);
    out.Int(static_cast<int32_t>(spline.points.size()));
    out.Int(spline.closed ? 1 : 0);
    out.Close(out.Open(0x100, 1));
    const int axes = spline.version > 0x101 ? 3 : 2;
    for (const SSplinePoint& point : spline.points) {
        out.Floats(point.in, axes);
        out.Floats(point.out, axes);
        out.Floats(point.position, axes);
        out.Int(point.inKind);
        out.Int(point.outKind);
    }
    out.Close(chunk);
}

void WriteValue(CByteWriter& out, const SValue& value, bool headerless)
{
    size_t chunk = 0;
    if (!headerless) {
        chunk = out.Open(value.chunkId, 1);
    }
    out.Int(value.definitionId);
    if (!headerless) {
        out.String(value.name);
        out.String(value.typeName);
    }
    switch (value.type) {
    case 0:
        out.String(value.text);
        break;
    case 1:
        out.Int(value.intValue);
        break;
    case 2:
        out.Float(value.floatValue);
        break;
    case 3:
        out.Byte(value.boolByte);
        break;
    case 4:
        out.Floats(value.point, 2);
        break;
    case 5:
        out.Int(value.link);
        out.Int(static_cast<int32_t>(value.ids.size()));
        for (const int32_t id : value.ids) {
            out.Int(id);
        }
        break;
    case 6:
        out.UInt(value.color);
        break;
    default:
        break;
    }
    if (!headerless) {
        out.Close(chunk);
    }
}

void WriteValues(CByteWriter& out, const SValues& values)
{
    const size_t chunk = out.Open(values.chunkId, values.version);
    out.Int(static_cast<int32_t>(values.values.size()));
    for (const SValue& value : values.values) {
        WriteValue(out, value, values.version <= 0x101);
    }
    out.Close(chunk);
}

void WriteObject(CByteWriter& out, const SObject& object, int32_t docVersion)
{
    out.Int(object.kind);
    const size_t chunk = out.Open(object.chunkId, object.version);
    out.String(object.name);
    out.UInt(object.savedId);
    if (docVersion <= INTEGER_SIZES_VERSION) {
        out.Int(static_cast<int32_t>(object.size[0]));
        out.Int(static_cast<int32_t>(object.size[1]));
        out.Floats(object.position, 2);
        out.Floats(object.pivot, 2);
    } else {
        out.Floats(object.size, 3);
        out.Floats(object.position, 3);
        out.Floats(object.pivot, 3);
    }
    if (docVersion > NO_AXIS_VERSION) {
        out.Floats(object.axis, 3);
    }
    out.Float(object.angle);
    out.UInt(object.flags);
    if (object.version >= 258) {
        out.UInt(object.color);
    }
    if (object.version >= 260) {
        out.UInt(object.parentId);
    }
    const size_t outer = out.Open(0, object.maskOuterVersion);
    if (object.maskOuterVersion >= 256) {
        const size_t mask = out.Open(object.maskChunkId, object.maskVersion);
        if (object.kind != 2) {
            out.Byte(object.hasMask ? 1 : 0);
            if (object.hasMask) {
                WriteSpline(out, object.mask);
            }
        }
        out.Close(mask);
    }
    out.Close(outer);
    WriteValues(out, object.values);
    out.Close(chunk);

    switch (object.kind) {
    case 1:
    case 3: {
        const size_t sprite = out.Open(object.spriteChunkId, object.spriteVersion);
        out.UInt(object.spriteId);
        out.Floats(object.spriteOffset, 2);
        out.Int(object.tile[0]);
        out.Int(object.tile[1]);
        out.Floats(object.tileCount, 2);
        if (object.spriteVersion <= 1) {
            out.UInt(object.spriteColor);
        }
        out.Int(object.frame);
        out.UInt(object.spriteFlags);
        out.Close(sprite);
        break;
    }
    case 2:
        WriteSpline(out, object.shape);
        break;
    case 4: {
        const size_t group = out.Open(object.groupChunkId, 257);
        out.UInt(static_cast<uint32_t>(object.members.size()));
        out.Close(out.Open(0x0100, 1));
        for (const SObject& member : object.members) {
            WriteObject(out, member, docVersion);
        }
        out.Close(group);
        break;
    }
    case 6: {
        const size_t glint = out.Open(object.glintChunkId, object.glintVersion);
        if (object.glintVersion >= 258) {
            out.Floats(object.ages, 3);
            if (object.glintVersion >= 259) {
                out.Float(object.multipleEmitters);
            }
            out.UInt(object.glintFlags);
        }
        const size_t reference = out.Open(0x5151, 0x101);
        out.Int(object.emitterId);
        if (object.emitterId != 0) {
            out.Byte(object.emitting);
            out.Float(object.opacity);
            out.UInt(object.tint);
        }
        out.Close(reference);
        out.Close(glint);
        break;
    }
    case 7: {
        const size_t camera = out.Open(object.cameraChunkId, object.cameraVersion);
        out.Int(object.aspect[0]);
        out.Int(object.aspect[1]);
        out.UInt(object.cameraFlags);
        if (object.cameraVersion >= 257) {
            out.Float(object.distance);
            out.Float(object.scale);
            out.Float(object.cameraAngle);
        }
        const size_t layers = out.Open(object.cameraLayersChunkId, 256);
        out.UInt(static_cast<uint32_t>(object.layerIds.size()));
        for (const uint32_t id : object.layerIds) {
            out.UInt(id);
        }
        out.Close(layers);
        out.Close(camera);
        break;
    }
    default:
        break;
    }
}

void WriteLayer(CByteWriter& out, const SLayer& layer, int32_t docVersion)
{
    const size_t chunk = out.Open(layer.chunkId, layer.version);
    if (layer.version > 0x101) {
        out.UInt(layer.savedId);
    }
    out.String(layer.name);
    out.Int(1);
    out.Int(layer.flagL1);
    out.UInt(layer.firstWord);
    out.UInt(layer.secondWord);
    const size_t reserved = out.Open(0, 1);
    out.Int(0);
    out.Close(reserved);
    WriteValues(out, layer.values);
    out.Int(static_cast<int32_t>(layer.objects.size()));
    for (const SObject& object : layer.objects) {
        WriteObject(out, object, docVersion);
    }
    out.Close(chunk);
}

void WriteView(CByteWriter& out, const SView& view)
{
    const size_t chunk = out.Open(view.chunkId, view.version);
    if (view.version < 0x102) {
        out.Int(0);
    }
    for (const int32_t value : view.values) {
        out.Int(value);
    }
    out.UInt(view.flags);
    for (const int32_t value : view.moreValues) {
        out.Int(value);
    }
    out.UInt(view.g);
    out.UInt(view.h);
    if (view.version >= 0x102) {
        out.Floats(view.cameraPosition, 3);
        out.Float(view.fieldOfView);
        out.Float(view.cameraDistance);
        out.Floats(view.orientation, 4);
        out.UInt(view.cameraId);
    } else {
        out.Int(0);
        out.Int(0);
    }
    if (view.version >= 0x103) {
        out.Int(view.valueI);
    }
    out.Close(chunk);
}

void WriteSpriteLibrary(CByteWriter& out, const std::vector<SSpriteFile>& files, int32_t chunkId)
{
    const size_t library = out.Open(chunkId, 0x1002);
    out.UInt(static_cast<uint32_t>(files.size()));
    for (const SSpriteFile& file : files) {
        out.String(file.name);
        out.UInt(static_cast<uint32_t>(file.sprites.size()));
        for (const SLibrarySprite& sprite : file.sprites) {
            const size_t chunk = out.Open(sprite.chunkId, 0x101);
            out.UInt(sprite.id);
            out.String(sprite.name);
            out.UInt(0);
            out.UInt(0);
            out.Int(sprite.valueA);
            out.Int(sprite.valueB);
            out.UInt(0);
            out.UInt(0);
            out.Close(chunk);
        }
    }
    out.Close(library);
}

void WriteSnap(CByteWriter& out, const SSnap& snap)
{
    const size_t chunk = out.Open(snap.chunkId, snap.version);
    out.Int(snap.value1);
    if (snap.version > 0x101) {
        out.Int(snap.flags);
    } else {
        for (int i = 0; i < 4; ++i) {
            out.Byte(1);
        }
    }
    for (const int32_t value : snap.values) {
        out.Int(value);
    }
    out.Int(static_cast<int32_t>(snap.rulers.size()));
    for (const auto& [first, second] : snap.rulers) {
        const size_t ruler = out.Open(snap.rulerChunkId, 0x101);
        out.Int(first);
        out.Int(second);
        out.Close(ruler);
    }
    out.Close(chunk);
}

SSplinePoint Point(float x, float y, int32_t inKind, int32_t outKind)
{
    SSplinePoint point;
    point.position[0] = x;
    point.position[1] = y;
    point.in[0] = x - 4;
    point.in[1] = y - 2;
    point.out[0] = x + 4;
    point.out[1] = y + 2;
    point.inKind = inKind;
    point.outKind = outKind;
    return point;
}

SValue IntValue(int32_t definitionId, const char* name, int32_t value)
{
    SValue result;
    result.definitionId = definitionId;
    result.name = name;
    result.typeName = "int";
    result.type = 1;
    result.intValue = value;
    return result;
}

} // namespace

SObject Placed(int32_t kind, const char* name, uint32_t savedId, float x, float y)
{
    SObject object;
    object.kind = kind;
    object.name = name;
    object.savedId = savedId;
    object.size[0] = 64;
    object.size[1] = 32;
    object.position[0] = x;
    object.position[1] = y;
    return object;
}

CBytes WriteSpriteLibraryChunk(const std::vector<SSpriteFile>& files, int32_t chunkId)
{
    CByteWriter out;
    WriteSpriteLibrary(out, files, chunkId);
    return out.Take();
}

CBytes WritePlaceLayout(const SLayout& layout)
{
    CByteWriter out;
    out.UInt(layout.magic);
    out.Int(layout.formatVersion);
    const size_t document = out.Open(layout.documentChunkId, layout.documentVersion);
    out.Int(100000);
    const size_t settings = out.Open(layout.settingsChunkId, 0x110);
    out.Float(layout.factor);
    out.UInt(layout.secondColor);
    out.UInt(layout.firstColor);
    out.Close(settings);
    WriteView(out, layout.view);
    if (static_cast<uint32_t>(layout.documentVersion) > NO_EMITTERS_VERSION) {
        const size_t emitters = out.Open(layout.emitterLibraryChunkId, 0x101);
        out.Int(0);
        out.Int(static_cast<int32_t>(layout.emitters.size()));
        for (const SEmitterEntry& entry : layout.emitters) {
            out.Int(entry.id);
            out.String(entry.file);
            out.String(entry.emitter);
        }
        out.Close(out.Open(0x1A09, 0x101));
        out.Int(static_cast<int32_t>(layout.particleFiles.size()));
        for (const std::string& name : layout.particleFiles) {
            out.String(name);
        }
        out.Close(emitters);
    }
    const size_t definitions = out.Open(layout.definitionsChunkId, 0x1002);
    out.Int(static_cast<int32_t>(layout.definitions.size()));
    for (const SDefinition& definition : layout.definitions) {
        out.Int(definition.id);
        out.String(definition.name);
        out.Int(definition.type);
    }
    out.Close(definitions);
    WriteValues(out, layout.values);
    WriteSpriteLibrary(out, layout.spriteFiles, layout.spriteLibraryChunkId);
    out.Int(static_cast<int32_t>(layout.layers.size()));
    for (const SLayer& layer : layout.layers) {
        WriteLayer(out, layer, layout.documentVersion);
    }
    WriteSnap(out, layout.snap);
    out.Close(document);
    return out.Take();
}

CBytes WriteSceneTrailer(Ostrel::Scene::CScene* scene)
{
    Ostrel::ref_ptr<Ostrel::Scene::CScene> written = scene;
    if (!written) {
        written = new Ostrel::Scene::CScene();
    }
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    const uint32_t unused = 0;
    archive.Write(&unused, sizeof(unused));
    archive.Write(&unused, sizeof(unused));
    // The engine reads this header without looking at it; it wraps the scene's own chunk.
    archive.BeginChunk(Ostrel::CFileChunk(Ostrel::Scene::CHUNK_SCENE, Ostrel::Scene::SCENE_VERSION));
    written->Serialize(archive);
    archive.EndChunk();
    return CBytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

CBytes WritePlaceFile(const SLayout& layout, Ostrel::Scene::CScene* scene)
{
    CBytes bytes = WritePlaceLayout(layout);
    const CBytes trailer = WriteSceneTrailer(scene);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

SLayout MakeCurrentSample()
{
    SLayout layout;
    layout.factor = 0.5f;
    layout.secondColor = 0x112233;
    layout.firstColor = 0x445566;
    layout.view.values[0] = 7;
    layout.view.values[1] = 8;
    layout.view.values[2] = 9;
    // Flag 2 cleared, flag 4 and flag 11 set.
    layout.view.flags = 0x10 | 0x20 | 0x80 | 0x4000;
    layout.view.moreValues[0] = 11;
    layout.view.g = 0xABCD;
    layout.view.cameraPosition[0] = 12.5f;
    layout.view.fieldOfView = 1.0f;
    layout.view.valueI = 42;
    // The camera is the first object a writer meets.
    layout.view.cameraId = 1;
    layout.definitions = {{1001, "Margin", 1}, {1002, "Title", 0}, {1003, "Speed", 2}, {1004, "Visible", 3},
                          {1005, "Anchor", 4}, {1006, "Targets", 5}, {1007, "Tint", 6}};
    layout.values.values.push_back(IntValue(1001, "Margin", 12));
    SValue title;
    title.definitionId = 1002;
    title.name = "Title";
    title.typeName = "String";
    title.type = 0;
    title.text = "Main menu";
    layout.values.values.push_back(title);
    layout.spriteFiles = {{"sprites/menu.spr", {{1, "button"}, {2, "frame"}}}};

    SLayer first;
    first.savedId = 1;
    first.name = "Background";
    first.flagL1 = 1;
    first.firstWord = 0x6;
    first.secondWord = 0x5;
    first.values.values.push_back(IntValue(1001, "Margin", 4));

    SObject sprite = Placed(1, "Button", 2, 100, 50);
    sprite.flags = 0x1 | 0x8 | 0x200;
    sprite.color = 0x80FF0000;
    sprite.spriteId = 1;
    sprite.spriteOffset[0] = 0.25f;
    sprite.tile[0] = 1;
    sprite.tileCount[0] = 3.0f;
    sprite.frame = 2;
    sprite.spriteFlags = 0x3 | (4u << 8);
    sprite.hasMask = true;
    sprite.mask.points = {Point(0, 0, 0, 0), Point(1, 0, 0, 0), Point(1, 1, 0, 0)};
    SValue speed;
    speed.definitionId = 1003;
    speed.name = "Speed";
    speed.typeName = "float";
    speed.type = 2;
    speed.floatValue = 2.5f;
    SValue visible;
    visible.definitionId = 1004;
    visible.name = "Visible";
    visible.typeName = "bool";
    visible.type = 3;
    visible.boolByte = 1;
    SValue anchor;
    anchor.definitionId = 1005;
    anchor.name = "Anchor";
    anchor.typeName = "Control Point";
    anchor.type = 4;
    anchor.point[0] = 0.25f;
    anchor.point[1] = 0.75f;
    SValue targets;
    targets.definitionId = 1006;
    targets.name = "Targets";
    targets.typeName = "Place Link";
    targets.type = 5;
    targets.link = 3;
    targets.ids = {5, 7};
    SValue tint;
    tint.definitionId = 1007;
    tint.name = "Tint";
    tint.typeName = "Color";
    tint.type = 6;
    tint.color = 0xFF00FF00;
    sprite.values.values = {speed, visible, anchor, targets, tint};
    first.objects.push_back(sprite);

    SObject kind3 = Placed(3, "Kind three", 3, 10, 10);
    kind3.spriteId = 2;
    first.objects.push_back(kind3);

    SObject spline = Placed(2, "Path", 4, 0, 0);
    spline.shape.closed = false;
    spline.shape.points = {Point(0, 0, 0, 0), Point(100, 0, 0, 0)};
    first.objects.push_back(spline);

    SObject group = Placed(4, "Group", 5, 300, 200);
    group.flags = 0;
    SObject point = Placed(5, "Point", 6, 1, 2);
    point.parentId = 5;
    SObject nested = Placed(4, "Nested", 7, 3, 4);
    nested.parentId = 5;
    SObject inner = Placed(1, "Inner", 8, 5, 6);
    inner.parentId = 7;
    inner.spriteId = 1;
    nested.members = {inner};
    group.members = {point, nested};
    first.objects.push_back(group);
    layout.layers.push_back(first);

    SLayer second;
    second.savedId = 2;
    second.name = "Front";
    SObject camera = Placed(7, "Camera", 1, 0, 0);
    camera.flags = 0x10 | 0x100;
    camera.aspect[0] = 16;
    camera.aspect[1] = 9;
    camera.cameraFlags = 0x1 | 0x4;
    camera.distance = 250.0f;
    camera.layerIds = {1, 2};
    second.objects.push_back(camera);
    SObject particles = Placed(6, "Sparks", 9, 7, 8);
    particles.ages[0] = 0.5f;
    particles.ages[1] = 0.25f;
    particles.ages[2] = 4.0f;
    particles.multipleEmitters = 6.0f;
    particles.glintFlags = 0x1 | 0x4 | 0x20 | 0x80 | 0x100;
    second.objects.push_back(particles);
    layout.layers.push_back(second);

    layout.snap.value1 = 5;
    layout.snap.flags = 7;
    layout.snap.values[2] = 3;
    layout.snap.rulers = {{10, 20}, {30, 40}};
    return layout;
}

SLayout MakeLegacySample()
{
    SLayout layout = MakeCurrentSample();
    layout.documentVersion = 0x1010;
    layout.view.version = 0x101;
    layout.values.version = 0x101;
    layout.snap.version = 0x101;
    for (SLayer& layer : layout.layers) {
        layer.version = 0x101;
        layer.values.version = 0x101;
    }
    const auto age = [](SObject& object, const auto& self) -> void {
        object.version = 257;
        object.maskVersion = 256;
        object.values.version = 0x101;
        object.spriteVersion = 1;
        object.spriteColor = 0x7F123456;
        object.cameraVersion = 256;
        object.glintVersion = 257;
        object.mask.version = 0x101;
        object.shape.version = 0x101;
        for (SObject& member : object.members) {
            self(member, self);
        }
    };
    for (SLayer& layer : layout.layers) {
        for (SObject& object : layer.objects) {
            age(object, age);
        }
    }
    // Layers of this version store no ids for a camera to name.
    layout.layers[1].objects[0].layerIds.clear();
    return layout;
}

SLayout MakeLargeSample(int objectCount)
{
    SLayout layout;
    layout.definitions = {{1001, "Margin", 1}, {1002, "Sound", 0}};
    layout.spriteFiles = {{"sprites/large.spr", {{1, "tile"}}}};
    uint32_t nextId = 1;
    int made = 0;
    uint32_t layerId = 1;
    while (made < objectCount) {
        SLayer layer;
        layer.savedId = layerId++;
        layer.name = "Layer " + std::to_string(layer.savedId);
        for (int i = 0; i < 1000 && made < objectCount; ++i) {
            SObject object = Placed(1, "Tile", nextId++, static_cast<float>(i % 40) * 64, static_cast<float>(i / 40) * 32);
            object.spriteId = 1;
            object.frame = i % 4;
            if (i % 10 == 0) {
                object.values.values.push_back(IntValue(1001, "Margin", i));
            }
            layer.objects.push_back(object);
            ++made;
        }
        layout.layers.push_back(std::move(layer));
    }
    return layout;
}

} // namespace PlaceTool
