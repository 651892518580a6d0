#include "tools/pfxgen/PfxSamples.h"

#include <limits>

namespace PfxGen {

Layer MakePlainLayer(float rate, float lifeTicks)
{
    Layer layer;
    layer.curves["Rate"] = Curve::Constant(rate);
    layer.curves["Life"] = Curve::Constant(lifeTicks);
    return layer;
}

Texture MakeSolidTexture(uint32_t id, const std::vector<uint32_t>& frameColors, float frameSize)
{
    Texture texture;
    texture.id = id;
    for (uint32_t color : frameColors) {
        texture.frames.push_back(Frame{MakeTgaImage(4, 4, color), frameSize, frameSize});
    }
    return texture;
}

std::vector<std::pair<std::string, Effect>> MakeSampleEffects()
{
    std::vector<std::pair<std::string, Effect>> samples;

    samples.emplace_back("empty.pfx", Effect{});

    Effect simple;
    Emitter plain;
    plain.name = "emit_1";
    plain.layers.push_back(MakePlainLayer(10.0f, 50.0f));
    plain.layers.back().curves["Velocity"] = Curve::Constant(20.0f);
    simple.emitters.push_back(plain);
    samples.emplace_back("simple.pfx", simple);

    Effect burst;
    Emitter burstEmitter;
    burstEmitter.name = "burst";
    burstEmitter.shape = 2;
    burstEmitter.curves["ShapeSize"] = Curve::Constant(10.0f);
    Layer burstLayer = MakePlainLayer(0.0f, 25.0f);
    burstLayer.options = 0x1;
    burstLayer.burstCount = 5;
    burstLayer.additive = true;
    burstEmitter.layers.push_back(burstLayer);
    burst.emitters.push_back(burstEmitter);
    samples.emplace_back("burst.pfx", burst);

    Effect textured;
    Texture animated = MakeSolidTexture(7, {0xFFFF0000u, 0xFF00FF00u}, 8.0f);
    animated.frameRate = 10.0f;
    textured.textures.push_back(animated);
    Emitter texturedEmitter;
    texturedEmitter.name = "sparkle";
    Layer texturedLayer = MakePlainLayer(20.0f, 50.0f);
    texturedLayer.textureId = 7;
    texturedLayer.color.keys = {ColorKey{0.0f, 1.0f, 1.0f, 1.0f, 1.0f}, ColorKey{1.0f, 1.0f, 0.5f, 0.0f, 0.0f}};
    texturedEmitter.layers.push_back(texturedLayer);
    textured.emitters.push_back(texturedEmitter);
    samples.emplace_back("textured.pfx", textured);

    Effect nested;
    Emitter trail;
    trail.name = "trail";
    trail.layers.push_back(MakePlainLayer(20.0f, 10.0f));
    Emitter pop = trail;
    pop.name = "pop";
    pop.start = 1;
    pop.layers[0].options = 0x1;
    pop.layers[0].burstCount = 3;
    Emitter rocket;
    rocket.name = "rocket";
    Layer rocketLayer = MakePlainLayer(2.0f, 25.0f);
    rocketLayer.nested = {trail, pop};
    rocket.layers.push_back(rocketLayer);
    nested.emitters.push_back(rocket);
    samples.emplace_back("nested.pfx", nested);

    Effect shapes;
    GeomObject pyramid;
    pyramid.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    pyramid.faces = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}};
    pyramid.channels = {TexChannel{{{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}}};
    pyramid.materialId = 3;
    Material material;
    material.id = 3;
    material.firstMap = MaterialMap{9};
    shapes.scene.bitmaps.push_back(SceneBitmap{9, "skin", MakeTgaImage(2, 2, 0xFF808080u)});
    shapes.scene.materials.push_back(material);
    shapes.scene.objects.push_back(pyramid);
    shapes.scene.nodes = {Node{1, 1, {1, 1, 1}}, Node{2, 1, {2, 2, 2}}};
    Emitter shaped;
    shaped.name = "shards";
    shaped.options = 1;
    Layer shardLayer = MakePlainLayer(10.0f, 50.0f);
    shardLayer.shapes = {ShapeItem{1, 1, 1.0f, true}, ShapeItem{2, 3, 0.5f, false}};
    shaped.layers.push_back(shardLayer);
    shapes.emitters.push_back(shaped);
    samples.emplace_back("shapes.pfx", shapes);

    // A value a damaged file may hold: a NaN rate variation, on a circle of even points mirrored
    // alternately.
    Effect damaged;
    Emitter wild;
    wild.name = "wild";
    wild.shape = 2;
    wild.evenPoints = true;
    wild.pointCount = 8;
    wild.mirror = true;
    wild.mirrorAlternately = true;
    Layer nanLayer = MakePlainLayer(30.0f, 20.0f);
    nanLayer.curves["RateVariation"] = Curve::Constant(std::numeric_limits<float>::quiet_NaN());
    wild.layers = {nanLayer};
    damaged.emitters.push_back(wild);
    samples.emplace_back("nan_rate.pfx", damaged);

    return samples;
}

} // namespace PfxGen
