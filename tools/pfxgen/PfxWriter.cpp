#include "tools/pfxgen/PfxWriter.h"

#include <cstring>

namespace PfxGen {

namespace {

class CByteWriter {
public:
    void U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            m_bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Flag(bool value) { U32(value ? 1u : 0u); }
    void Byte(uint8_t value) { m_bytes.push_back(value); }
    void Bytes(const std::vector<uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // The chunk archive's string: a length byte, escalating to 16 and 32 bits.
    void String(const std::string& text)
    {
        const size_t length = text.size();
        if (length < 0xFF) {
            Byte(static_cast<uint8_t>(length));
        } else {
            Byte(0xFF);
            if (length < 0xFFFE) {
                Byte(static_cast<uint8_t>(length));
                Byte(static_cast<uint8_t>(length >> 8));
            } else {
                Byte(0xFF);
                Byte(0xFF);
                U32(static_cast<uint32_t>(length));
            }
        }
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }

    std::vector<uint8_t>& Result() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

void WriteCurve(CByteWriter& out, const Curve& curve)
{
    out.U32(static_cast<uint32_t>(curve.keys.size()));
    for (const Curve::Key& key : curve.keys) {
        out.F32(key.time);
        out.F32(key.value);
        for (int i = 0; i < 5; ++i) {
            out.U32(0);
        }
        out.Byte(0);
    }
    out.Flag(curve.smooth);
}

void WriteNamedCurves(CByteWriter& out, const std::map<std::string, Curve>& curves,
                      const std::vector<std::string>& names, size_t first, size_t last)
{
    for (size_t i = first; i <= last; ++i) {
        const auto found = curves.find(names[i]);
        WriteCurve(out, found != curves.end() ? found->second : Curve::Constant(DefaultCurveValue(names[i])));
    }
}

void WriteColorCurve(CByteWriter& out, const ColorCurve& curve)
{
    out.U32(static_cast<uint32_t>(curve.keys.size()));
    for (const ColorKey& key : curve.keys) {
        out.F32(key.time);
        out.F32(key.red);
        out.F32(key.green);
        out.F32(key.blue);
        out.F32(key.alpha);
    }
    out.I32(curve.repeatCount);
    out.Flag(curve.randomPick);
}

void WriteEmitter(CByteWriter& out, const Emitter& emitter);

void WriteLayer(CByteWriter& out, const Layer& layer)
{
    const std::vector<std::string>& names = LayerCurveNames();
    out.Flag(layer.textureId.has_value());
    if (layer.textureId) {
        out.U32(*layer.textureId);
    }
    out.String(layer.name);
    out.Flag(layer.additive);
    out.U32(layer.rotationMode);
    out.I32(layer.rotationOffset);
    out.Flag(layer.flipU);
    out.Flag(layer.flipV);
    out.U32(layer.options);
    WriteColorCurve(out, layer.color);
    WriteNamedCurves(out, layer.curves, names, 0, 22);
    out.F32(layer.followEmitter);
    out.Flag(layer.newestFirst);
    WriteNamedCurves(out, layer.curves, names, 23, 25);
    out.U32(static_cast<uint32_t>(layer.nested.size()));
    for (const Emitter& nested : layer.nested) {
        WriteEmitter(out, nested);
    }
    out.U32(layer.orientationMode);
    for (float angle : layer.orientationAngles) {
        out.F32(angle);
    }
    WriteNamedCurves(out, layer.curves, names, 26, 34);
    out.U32(static_cast<uint32_t>(layer.shapes.size()));
    for (const ShapeItem& item : layer.shapes) {
        out.U32(item.nodeId);
        out.U32(item.weight);
        out.F32(item.scale);
        out.Flag(item.randomAxis);
    }
    out.Flag(layer.alphaSource);
    out.U32(layer.burstCount);
    out.U32(0);
    WriteNamedCurves(out, layer.curves, names, 35, 37);
    out.F32(layer.pivot[0]);
    out.F32(layer.pivot[1]);
}

void WriteEmitter(CByteWriter& out, const Emitter& emitter)
{
    const std::vector<std::string>& before = EmitterCurveNamesBeforeLayers();
    const std::vector<std::string>& after = EmitterCurveNamesAfterLayers();
    WriteNamedCurves(out, emitter.curves, before, 0, before.size() - 1);
    out.F32(emitter.wind[0]);
    out.F32(emitter.wind[1]);
    out.U32(static_cast<uint32_t>(emitter.layers.size()));
    for (const Layer& layer : emitter.layers) {
        WriteLayer(out, layer);
    }
    out.String(emitter.name);
    for (float channel : emitter.tint) {
        out.F32(channel);
    }
    out.Flag(emitter.evenPoints);
    out.U32(emitter.pointCount);
    out.Flag(emitter.mirror);
    out.Flag(emitter.mirrorAlternately);
    out.U32(emitter.shape);
    out.U32(emitter.options);
    WriteNamedCurves(out, emitter.curves, after, 0, after.size() - 1);
    out.U32(emitter.start);
    out.F32(emitter.boundingRadius);
}

void WriteMap(CByteWriter& out, const MaterialMap& map)
{
    for (int i = 0; i < 5; ++i) {
        out.F32(0.0f);
    }
    out.U32(map.bitmapId);
}

void WriteScene(CByteWriter& out, const Scene& scene)
{
    out.U32(static_cast<uint32_t>(scene.bitmaps.size()));
    for (const SceneBitmap& bitmap : scene.bitmaps) {
        out.U32(bitmap.id);
        out.String(bitmap.name);
        out.U32(static_cast<uint32_t>(bitmap.image.size()));
        out.Bytes(bitmap.image);
    }
    out.U32(static_cast<uint32_t>(scene.materials.size()));
    for (const Material& material : scene.materials) {
        out.U32(material.id);
        for (int i = 0; i < 13; ++i) {
            out.F32(0.0f);
        }
        out.Flag(material.firstMap.has_value());
        if (material.firstMap) {
            WriteMap(out, *material.firstMap);
        }
        out.Flag(material.secondMap.has_value());
        if (material.secondMap) {
            WriteMap(out, *material.secondMap);
        }
    }
    out.U32(static_cast<uint32_t>(scene.objects.size()));
    for (const GeomObject& object : scene.objects) {
        out.U32(object.kind);
        out.U32(object.id);
        out.String(object.name);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                out.F32(row == column ? 1.0f : 0.0f);
            }
        }
        out.U32(static_cast<uint32_t>(object.vertices.size()));
        for (const auto& vertex : object.vertices) {
            for (float value : vertex) {
                out.F32(value);
            }
        }
        out.U32(static_cast<uint32_t>(object.faces.size()));
        for (const auto& face : object.faces) {
            for (uint32_t index : face) {
                out.U32(index);
            }
        }
        out.U32(static_cast<uint32_t>(object.channels.size()));
        for (const TexChannel& channel : object.channels) {
            out.U32(static_cast<uint32_t>(channel.uvs.size()));
            for (const auto& uv : channel.uvs) {
                out.F32(uv[0]);
                out.F32(uv[1]);
            }
            out.U32(static_cast<uint32_t>(channel.faces.size()));
            for (const auto& face : channel.faces) {
                for (uint32_t index : face) {
                    out.U32(index);
                }
            }
        }
        out.U32(object.materialId);
    }
    out.U32(static_cast<uint32_t>(scene.nodes.size()));
    for (const Node& node : scene.nodes) {
        out.U32(node.id);
        out.U32(node.objectId);
        for (float value : node.scale) {
            out.F32(value);
        }
    }
}

void WriteTexture(CByteWriter& out, const Texture& texture)
{
    out.U32(static_cast<uint32_t>(texture.frames.size()));
    out.String(texture.name);
    out.U32(texture.id);
    for (const Frame& frame : texture.frames) {
        out.U32(static_cast<uint32_t>(frame.image.size()));
        out.Bytes(frame.image);
        out.F32(frame.width);
        out.F32(frame.height);
    }
    out.I32(texture.playCount);
    out.F32(texture.frameRate);
    out.Byte(texture.reverse ? 1 : 0);
    out.Byte(texture.pingPong ? 1 : 0);
}

bool EndsWith(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

} // namespace

const std::vector<std::string>& EmitterCurveNamesBeforeLayers()
{
    static const std::vector<std::string> names = {
        "LifeScale",     "SizeScale",      "RateScale",   "SpinScale",   "VelocityScale",
        "OpacityScale",  "NoiseScale",     "EmissionAngle", "EmissionSpread", "WeightScale",
        "GlobalScale",   "ShapeAngle",     "ShapeSize",   "TintAmount",  "WindScale",
    };
    return names;
}

const std::vector<std::string>& EmitterCurveNamesAfterLayers()
{
    static const std::vector<std::string> names = {"OrbitScale", "ContractionScale", "MeshSpinScale"};
    return names;
}

const std::vector<std::string>& LayerCurveNames()
{
    static const std::vector<std::string> names = {
        "Life", "Size", "Spin", "Velocity", "Rate", "Opacity", "Noise", "LifeVariation", "SizeVariation",
        "RateVariation", "NoiseVariation", "VelocityVariation", "SizeOverLife", "NoiseOverLife", "VelocityOverLife",
        "SpinOverLife", "Weight", "WeightOverLife", "WeightVariation", "Wind", "WindVariation", "WindOverLife",
        "OpacityOverLife", "ReservedCurveA", "ReservedCurveB", "ReservedCurveC", "ElevationMin", "ElevationMax",
        "Orbit", "Contraction", "ReservedCurveD", "ReservedCurveE", "OrbitOverLife", "ContractionOverLife",
        "SpinVariation", "MeshSpin", "MeshSpinVariation", "MeshSpinOverLife",
    };
    return names;
}

float DefaultCurveValue(const std::string& name)
{
    if (EndsWith(name, "Scale") || EndsWith(name, "OverLife") || name == "Size" || name == "Opacity") {
        return 1.0f;
    }
    if (name == "Life") {
        return 50.0f;
    }
    if (name == "Rate") {
        return 10.0f;
    }
    return 0.0f;
}

std::vector<uint8_t> WriteEffect(const Effect& effect)
{
    CByteWriter out;
    for (char c : effect.magic) {
        out.Byte(static_cast<uint8_t>(c));
    }
    out.U32(effect.version);
    WriteScene(out, effect.scene);
    out.U32(static_cast<uint32_t>(effect.textures.size()));
    for (const Texture& texture : effect.textures) {
        WriteTexture(out, texture);
    }
    out.U32(static_cast<uint32_t>(effect.emitters.size()));
    for (const Emitter& emitter : effect.emitters) {
        WriteEmitter(out, emitter);
    }
    return std::move(out.Result());
}

std::vector<uint8_t> MakeTgaImage(int width, int height, const std::vector<uint32_t>& argb)
{
    std::vector<uint8_t> image(18, 0);
    image[2] = 2;
    image[12] = static_cast<uint8_t>(width);
    image[13] = static_cast<uint8_t>(width >> 8);
    image[14] = static_cast<uint8_t>(height);
    image[15] = static_cast<uint8_t>(height >> 8);
    image[16] = 32;
    // Top-left origin, 8 bits of alpha.
    image[17] = 0x28;
    image.reserve(image.size() + argb.size() * 4);
    for (uint32_t pixel : argb) {
        image.push_back(static_cast<uint8_t>(pixel));
        image.push_back(static_cast<uint8_t>(pixel >> 8));
        image.push_back(static_cast<uint8_t>(pixel >> 16));
        image.push_back(static_cast<uint8_t>(pixel >> 24));
    }
    return image;
}

std::vector<uint8_t> MakeTgaImage(int width, int height, uint32_t argb)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    return MakeTgaImage(width, height, std::vector<uint32_t>(count, argb));
}

} // namespace PfxGen
