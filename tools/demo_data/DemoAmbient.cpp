/*
 * Puts three ambient sound points into a map layout and synthesises the two WAV files they play.
 * AddAmbientSources first adds its property definitions, then turns each row of kSources into an
 * object of the "Objects" layer that refers to those definitions by id. The sample name ties the
 * parts together: a row's sample has to be a name that GetAmbientSoundEntries lists, and the path
 * listed there has to be one that MakeAmbientSoundFile knows.
 */
#include "tools/demo_data/DemoAmbient.h"

#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

constexpr int kAmbientRate = 22050;
// Saved ids of the sources, apart from the village's.
constexpr uint32_t kFirstSourceId = 26000;

enum EAmbientDefinition : int32_t {
    DEF_AMBIENT_CLASS = 3101,
    DEF_AMBIENT_SAMPLE,
    DEF_AMBIENT_RADIUS,
    DEF_AMBIENT_VOLUME,
};

struct SAmbientSource {
    const char* name;
    const char* sample;
    float x;
    float y;
    float radius;
    float volumePercent;
};

// The well stands by the garden bed ("CROPS_WATER_PLACE"), the waterfall at the top right of the
// map, the tree is "tree_1".
constexpr SAmbientSource kSources[] = {
    {"AMB_WELL", "AMB_RIVER_WATER", 1350, 1180, kWellSoundRadius, 100},
    {"AMB_WATERFALL", "AMB_RIVER_WATER", 2600, 120, kWaterfallSoundRadius, 90},
    {"AMB_TREE_BIRDS", "AMB_BIRDS", 1450, 620, kBirdsSoundRadius, 80},
};

// The type number and the type name have to agree: the callers pair 0 with "String" and 2 with
// "float", and then fill in text or floatValue themselves.
PlaceTool::SValue Value(int32_t definition, const char* name, int32_t type, const char* typeName)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = name;
    value.typeName = typeName;
    value.type = type;
    return value;
}

// Water: soft noise under a low wash, the same at both ends so that it loops.
CSynth RiverWater()
{
    CSynth synth(kAmbientRate, 2.0);
    // Fades of 0.0001 keep the level from dipping where the loop starts again. The sines at 90 and
    // 140 complete 180 and 280 whole cycles in the two seconds, so their ends meet as well.
    synth.AddNote({EWave::Noise, 0.0, 2.0, 1, 1, 0.25, 0.0001, 0.0001, 1.0, 0.0001});
    synth.AddNote({EWave::Sine, 0.0, 2.0, 90, 90, 0.12, 0.0001, 0.0001, 1.0, 0.0001});
    synth.AddNote({EWave::Sine, 0.0, 2.0, 140, 140, 0.08, 0.0001, 0.0001, 1.0, 0.0001});
    return synth;
}

// Birds: short falling and rising chirps.
CSynth Birds()
{
    CSynth synth(kAmbientRate, 2.0);
    const double starts[] = {0.05, 0.22, 0.61, 0.75, 1.18, 1.3, 1.62};
    for (size_t index = 0; index < std::size(starts); ++index) {
        // Even chirps slide from 4200 down to 2940, odd ones from 3300 down to 2310.
        const double high = index % 2 == 0 ? 4200.0 : 3300.0;
        synth.AddNote({EWave::Sine, starts[index], 0.09, high, high * 0.7, 0.4, 0.003, 0.03, 0.5, 0.03});
    }
    return synth;
}

} // namespace

void AddAmbientSources(PlaceTool::SLayout& layout)
{
    layout.definitions.push_back({DEF_AMBIENT_SAMPLE, "AmbientSample", 0});
    layout.definitions.push_back({DEF_AMBIENT_RADIUS, "AmbientRadius", 2});
    layout.definitions.push_back({DEF_AMBIENT_VOLUME, "AmbientVolume", 2});
    // The sources share the village's definition of "class" when the layout has one.
    PlaceTool::SLayer* objects = nullptr;
    int32_t classDefinition = DEF_AMBIENT_CLASS;
    for (PlaceTool::SLayer& layer : layout.layers) {
        if (layer.name == "Objects") {
            // The pointer stays good because only layout.definitions grows below; adding to
            // layout.layers would invalidate it.
            objects = &layer;
        }
    }
    for (const PlaceTool::SDefinition& definition : layout.definitions) {
        if (definition.name == "class") {
            classDefinition = definition.id;
        }
    }
    if (classDefinition == DEF_AMBIENT_CLASS) {
        layout.definitions.push_back({DEF_AMBIENT_CLASS, "class", 0});
    }
    // Without an "Objects" layer the definitions above stay in the layout and no source is added.
    if (objects == nullptr) {
        return;
    }
    uint32_t id = kFirstSourceId;
    for (const SAmbientSource& source : kSources) {
        // Ids run on from kFirstSourceId in table order: 26000 for the well, 26001 for the
        // waterfall, 26002 for the tree.
        PlaceTool::SObject point = PlaceTool::Placed(5, source.name, id++, source.x, source.y);
        point.size[0] = 16;
        point.size[1] = 16;
        PlaceTool::SValue className = Value(classDefinition, "class", 0, "String");
        className.text = "KXObjects::CAmbientSoundObj";
        PlaceTool::SValue sample = Value(DEF_AMBIENT_SAMPLE, "AmbientSample", 0, "String");
        sample.text = source.sample;
        PlaceTool::SValue radius = Value(DEF_AMBIENT_RADIUS, "AmbientRadius", 2, "float");
        radius.floatValue = source.radius;
        PlaceTool::SValue volume = Value(DEF_AMBIENT_VOLUME, "AmbientVolume", 2, "float");
        volume.floatValue = source.volumePercent;
        point.values.values = {className, sample, radius, volume};
        objects->objects.push_back(std::move(point));
    }
}

std::vector<SSoundEntry> GetAmbientSoundEntries()
{
    return {{"game", ESoundKind::Effect, "AMB_RIVER_WATER", "sounds/amb_river_water.wav"},
            {"game", ESoundKind::Effect, "AMB_BIRDS", "sounds/amb_birds.wav"}};
}

std::vector<uint8_t> MakeAmbientSoundFile(const std::string& file)
{
    if (file == "sounds/amb_river_water.wav") {
        return EncodeWavPcm16(RiverWater());
    }
    if (file == "sounds/amb_birds.wav") {
        return EncodeWavPcm16(Birds());
    }
    return {};
}

} // namespace DemoData
