/*
 * Adds the idle villagers' places to the level map and checks that the texts shown there exist.
 * AddLeisurePlaces appends three plain points and the hidden well litter to the layer "Objects",
 * taking consecutive saved ids; the litter gets its flag from HiddenFlag, which may also add a
 * property definition to the map. CheckLeisureTexts is separate from the map: it holds a string
 * table against the list of GetLeisureTextKeys.
 */
#include "tools/demo_data/DemoLeisure.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "tools/demo_data/DataSet.h"

namespace DemoData {

namespace {

// Saved ids of the leisure places, apart from the other demo objects' ranges.
constexpr uint32_t kFirstLeisureId = 28100;

} // namespace

// "bVisible" off, under the map's own definition of that property (made when it has none).
PlaceTool::SValue HiddenFlag(PlaceTool::SLayout& levelMap)
{
    // The fallback id goes into the map just when no definition of that name exists, so a later
    // call finds the first call's definition and adds no second one.
    constexpr int32_t kOwnDefinition = 28190;
    int32_t definition = kOwnDefinition;
    const auto found = std::find_if(levelMap.definitions.begin(), levelMap.definitions.end(),
                                    [](const PlaceTool::SDefinition& known) { return known.name == "bVisible"; });
    if (found != levelMap.definitions.end()) {
        definition = found->id;
    } else {
        // The type number 3 must agree with value.type below, since the value refers to this
        // definition by id.
        levelMap.definitions.push_back({kOwnDefinition, "bVisible", 3});
    }
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = "bVisible";
    value.typeName = "bool";
    value.type = 3;
    value.boolByte = 0;
    return value;
}

void AddLeisurePlaces(PlaceTool::SLayout& levelMap)
{
    static constexpr struct {
        const char* name;
        float x;
        float y;
    } kPlaces[] = {
        {"THINK_PLACE", 1380.0f, 980.0f},
        {"TOILET_PLACE", 1560.0f, 1120.0f},
        {"FOUNTAIN", 1450.0f, 900.0f},
    };
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name != "Objects") {
            continue;
        }
        // Ids run on from 28100: the three points take 28100 to 28102 and the litter 28103. A new
        // place in kPlaces shifts the litter's id.
        uint32_t savedId = kFirstLeisureId;
        // Points without a class: the level makes them plain placed objects under their fixed ids.
        for (const auto& place : kPlaces) {
            layer.objects.push_back(PlaceTool::Placed(5, place.name, savedId++, place.x, place.y));
        }
        // The well's litter starts hidden: the well is clean and villagers drink.
        PlaceTool::SObject litter = PlaceTool::Placed(5, "WELL_TRASH", savedId++, 1300.0f, 1120.0f);
        // HiddenFlag may grow the map's definitions but leaves its layers alone, so the reference
        // held by this loop stays valid.
        litter.values.values.push_back(HiddenFlag(levelMap));
        layer.objects.push_back(std::move(litter));
        // Stops at the first "Objects" layer; a second one would receive the same saved ids again.
        return;
    }
}

const std::vector<std::string>& GetLeisureTextKeys()
{
    static const std::vector<std::string> keys = {
        "ACT_THINK",          "ACT_THINK_LOOKING",      "ACT_THINK_WANDER",       "ACT_THINK_BREATHE",
        "ACT_SINGING",        "ACT_SICK",               "ACT_RUN_TO_TOILET",      "ACT_DRINK_WATER",
        "ACT_SIT_ON_BENCH",   "ACT_MEDICAL_POMOST_HEALING", "SAY_IAM_HEALTHY",    "SAY_I_FEEL_BETTER",
        "ACT_SEEK_PARENT_MOTHER", "ACT_SEEK_PARENT_FATHER", "ACT_WANDERING",      "ACT_WATCH_ON_STATUE",
        "ACT_WATCH_ON_FOUNTAIN",  "ACT_DRINK_COFFE",      "SAY_NO_MONEY_FOR_COFFE", "ACT_WATCHING_ON_RIVER",
        "ACT_PLAY_ON_GAME_MACHINE", "ACT_LAUNDER_WASHING", "ACT_WATCH_ON_VAZON",
        "SAY_IS_BUSY_HERE",   "SAY_NO_MONEY_FOR_DRUGS",
    };
    return keys;
}

void CheckLeisureTexts(const CStringTable& strings, const std::string& fileName)
{
    for (const std::string& key : GetLeisureTextKeys()) {
        const auto found =
            std::find_if(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; });
        // An empty text counts as missing; the first key that fails ends the check.
        if (found == strings.end() || found->second.empty()) {
            throw CGenerationError(fileName, "the leisure text '" + key + "' is missing");
        }
    }
}

} // namespace DemoData
