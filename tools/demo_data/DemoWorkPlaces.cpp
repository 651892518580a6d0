#include "tools/demo_data/DemoWorkPlaces.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoLeisure.h"

namespace DemoData {

namespace {

// Saved ids of the work places, apart from the other demo objects' ranges.
constexpr uint32_t kFirstWorkPlaceId = 28200;
constexpr int kFlames = 3;

} // namespace

void AddWorkPlaces(PlaceTool::SLayout& levelMap)
{
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name != "Objects") {
            continue;
        }
        uint32_t savedId = kFirstWorkPlaceId;
        // The science house: a group without a class, so the level makes it a plain placed object.
        // Its "FIRE" group marks it as a house that burns; the flames are the layer's objects
        // "FIRE_<i>_SCIENCE_HOUSE" (plain points: no particle effect of the demo set looks like
        // fire), shown by the fire's intensity.
        PlaceTool::SObject house = PlaceTool::Placed(4, "SCIENCE_HOUSE", savedId++, kScienceHouseX, kScienceHouseY);
        house.flags = 0;
        house.size[0] = 120.0f;
        house.size[1] = 90.0f;
        PlaceTool::SObject view = PlaceTool::Placed(5, "VIEW", savedId++, kScienceHouseX, kScienceHouseY);
        view.parentId = house.savedId;
        PlaceTool::SObject fire = PlaceTool::Placed(4, "FIRE", savedId++, kScienceHouseX, kScienceHouseY - 20.0f);
        fire.flags = 0;
        fire.parentId = house.savedId;
        house.members.push_back(std::move(view));
        house.members.push_back(std::move(fire));
        layer.objects.push_back(std::move(house));
        for (int flame = 0; flame < kFlames; ++flame) {
            const std::string name = "FIRE_" + std::to_string(flame) + "_SCIENCE_HOUSE";
            // Out until the fire shows them, also in a game read back before its first update.
            PlaceTool::SObject point = PlaceTool::Placed(5, name.c_str(), savedId++,
                                                         kScienceHouseX - 30.0f + 30.0f * static_cast<float>(flame),
                                                         kScienceHouseY - 30.0f);
            point.values.values.push_back(HiddenFlag(levelMap));
            layer.objects.push_back(std::move(point));
        }
        // Where the buckets against the house's fire are filled, on the river bank.
        layer.objects.push_back(PlaceTool::Placed(5, "RIVER_FIRE_WATER_1", savedId++, 1290.0f, 1190.0f));
        return;
    }
}

const std::vector<std::string>& GetWorkPlaceTextKeys()
{
    static const std::vector<std::string> keys = {
        "ACT_PIER_FISHING",     "ACT_FIRE_DOWN", "ACT_COWSHERD_GET_MILK", "ACT_TEACH_SCIENCE",
        "ACT_CLOAKROOM_DRESSUP", "SAY_NO_MONEY_FOR_REDRESS",
    };
    return keys;
}

void CheckWorkPlaceTexts(const CStringTable& strings, const std::string& fileName)
{
    for (const std::string& key : GetWorkPlaceTextKeys()) {
        const auto found =
            std::find_if(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; });
        if (found == strings.end() || found->second.empty()) {
            throw CGenerationError(fileName, "the work place text '" + key + "' is missing");
        }
    }
}

} // namespace DemoData
