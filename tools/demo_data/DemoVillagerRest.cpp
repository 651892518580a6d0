#include "tools/demo_data/DemoVillagerRest.h"

#include <utility>

#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

// Saved id of the rest place, apart from the other demo objects' ranges.
constexpr uint32_t kRestPlaceId = 28000;

// Short falling tones: the "no" lower for men, higher for women and children.
const std::vector<SSoundRecipe>& Recipes()
{
    static const std::vector<SSoundRecipe> recipes = {
        {"UNIT_SAY", "sounds/unit_say.wav", 520.0, 0.12},
        {"BOY_NO", "sounds/boy_no.wav", 620.0, 0.3},
        {"GIRL_NO", "sounds/girl_no.wav", 700.0, 0.3},
        {"FEMALE_NO_1", "sounds/female_no_1.wav", 430.0, 0.35},
        {"FEMALE_NO_2", "sounds/female_no_2.wav", 460.0, 0.35},
        {"FEMALE_NO_3", "sounds/female_no_3.wav", 490.0, 0.35},
        {"MALE_NO_1", "sounds/male_no_1.wav", 210.0, 0.35},
        {"MALE_NO_2", "sounds/male_no_2.wav", 235.0, 0.35},
        {"MALE_NO_3", "sounds/male_no_3.wav", 260.0, 0.35},
        {"UNIT_EAT", "sounds/unit_eat.wav", 300.0, 0.25},
        {"UNIT_DRINK", "sounds/unit_drink.wav", 380.0, 0.4},
        {"WATER_DROP", "sounds/water_drop.wav", 800.0, 0.15},
        {"UNIT_WORK_BUILD", "sounds/unit_work_build.wav", 150.0, 0.5},
    };
    return recipes;
}

} // namespace

std::vector<SSoundEntry> GetVillagerCommandSoundEntries()
{
    return GameEffectEntries(Recipes());
}

std::vector<uint8_t> MakeVillagerCommandSound(const std::string& file)
{
    const SSoundRecipe* found = FindSoundRecipe(Recipes(), file);
    if (found == nullptr) {
        return {};
    }
    const SSoundRecipe& recipe = *found;
    CSynth synth(22050, recipe.length + 0.05);
    synth.AddNote({EWave::Triangle, 0.0, recipe.length, recipe.pitch, recipe.pitch * 0.7, 0.5, 0.005, 0.04, 0.5, 0.05});
    synth.Normalise(0.7f);
    return EncodeWavPcm16(synth);
}

void AddVillagerRestPlace(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name == "Objects") {
            // A point without a class: the level makes it a plain placed object under its fixed id.
            layer.objects.push_back(PlaceTool::Placed(5, "GROUND_REST_PLACE", kRestPlaceId, 1480, 1050));
            return;
        }
    }
}

} // namespace DemoData
