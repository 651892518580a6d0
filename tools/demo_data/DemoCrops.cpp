#include "tools/demo_data/DemoCrops.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/Synth.h"

namespace DemoData {

namespace {

// Saved ids of the crop places, apart from the other demo objects' ranges.
constexpr uint32_t kFirstCropPlaceId = 28400;
// The custom property of a crop count.
constexpr int32_t kCropsDefinition = 3101;
// The custom property naming an object's class, when the map does not define it yet.
constexpr int32_t kClassDefinition = 3102;
constexpr int32_t kIntType = 1;
constexpr int32_t kTextType = 0;
// The winery's class: only a class with a crop counter keeps the count its layout gives.
constexpr const char* kWineryClass = "KXObjects::CKXWinery";

PlaceTool::SValue Crops(int32_t count)
{
    PlaceTool::SValue value;
    value.definitionId = kCropsDefinition;
    value.name = "crops";
    value.typeName = "int";
    value.type = kIntType;
    value.intValue = count;
    return value;
}

PlaceTool::SValue ClassName(int32_t definition, const char* name)
{
    PlaceTool::SValue value;
    value.definitionId = definition;
    value.name = "class";
    value.typeName = "String";
    value.type = kTextType;
    value.text = name;
    return value;
}

// The id of the map's definition of that name, added with the given id and type when missing.
int32_t Definition(PlaceTool::SLayout& levelMap, const char* name, int32_t id, int32_t type)
{
    const auto found = std::find_if(levelMap.definitions.begin(), levelMap.definitions.end(),
                                    [&](const PlaceTool::SDefinition& definition) { return definition.name == name; });
    if (found != levelMap.definitions.end()) {
        return found->id;
    }
    levelMap.definitions.push_back({id, name, type});
    return id;
}

// A point object standing for the rectangle centred on (x, y).
PlaceTool::SObject Box(const char* name, uint32_t id, float x, float y, float width, float height)
{
    PlaceTool::SObject box = PlaceTool::Placed(5, name, id, x, y);
    box.size[0] = width;
    box.size[1] = height;
    return box;
}

// The winery: a group whose "DOOR" member's middle is where villagers go in, with an empty store.
PlaceTool::SObject Winery(uint32_t& id, int32_t classDefinition)
{
    constexpr float kX = 2200.0f;
    constexpr float kY = 1200.0f;
    PlaceTool::SObject winery = PlaceTool::Placed(4, "WINERY", id++, kX, kY);
    winery.flags = 0;
    winery.size[0] = 140;
    winery.size[1] = 110;
    std::vector<PlaceTool::SObject> members = {
        Box("VIEW", id++, kX, kY, 140, 110),
        Box("HIT_TEST", id++, kX, kY, 140, 110),
        Box("DOOR", id++, kX, kY + 70.0f, 24, 24),
    };
    for (PlaceTool::SObject& member : members) {
        member.parentId = winery.savedId;
    }
    winery.members = std::move(members);
    winery.values.values.push_back(ClassName(classDefinition, kWineryClass));
    winery.values.values.push_back(Crops(0));
    return winery;
}

// Rustling, thudding and chopping: short noisy bursts at the pitch of each.
const std::vector<SSoundRecipe>& CropSoundRecipes()
{
    static const std::vector<SSoundRecipe> recipes = {
        {"BUSH_BERRY", "sounds/bush_berry.wav", 900.0, 0.3},
        {"GRADKA_DIGG", "sounds/gradka_digg.wav", 120.0, 0.35},
        {"UNIT_MACHETE", "sounds/unit_machete.wav", 1400.0, 0.2},
    };
    return recipes;
}

} // namespace

std::vector<SSoundEntry> GetCropSoundEntries()
{
    return GameEffectEntries(CropSoundRecipes());
}

std::vector<uint8_t> MakeCropSound(const std::string& file)
{
    const SSoundRecipe* recipe = FindSoundRecipe(CropSoundRecipes(), file);
    if (recipe == nullptr) {
        return {};
    }
    CSynth synth(22050, recipe->length + 0.05);
    synth.AddNote({EWave::Noise, 0.0, recipe->length, recipe->pitch, recipe->pitch * 0.8, 0.4, 0.005, 0.05, 0.4, 0.08});
    synth.Normalise(0.6f);
    return EncodeWavPcm16(synth);
}

void AddCropPlaces(PlaceTool::SLayout& levelMap)
{
    Definition(levelMap, "crops", kCropsDefinition, kIntType);
    const int32_t classDefinition = Definition(levelMap, "class", kClassDefinition, kTextType);
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name != "Objects") {
            continue;
        }
        for (PlaceTool::SObject& object : layer.objects) {
            if (object.name == "APPLE_TREE_1") {
                object.values.values.push_back(Crops(kDemoAppleTreeCrops));
            }
        }
        uint32_t id = kFirstCropPlaceId;
        // The dump has no class: the level makes it a plain placed object under its fixed id.
        layer.objects.push_back(Box("TRASH_DUMP", id++, 900.0f, 1250.0f, 90.0f, 60.0f));
        layer.objects.push_back(Winery(id, classDefinition));
        return;
    }
}

std::string MakeCropReceiptsXml(const std::string& indent)
{
    static constexpr struct {
        const char* product;
        const char* ingredient;
        int count;
    } kReceipts[] = {
        {"FOOD_SUGAR", "FOOD_CORN", kDemoSugarCornCount},
        {"FOOD_FLOUR", "FOOD_WHEAT", kDemoFlourWheatCount},
        {"FOOD_THREADS", "FOOD_WOOL", 2},
        {"FOOD_SUNFLOWER_OIL", "FOOD_SUNFLOWER", 2},
    };
    std::string xml;
    for (const auto& receipt : kReceipts) {
        xml += indent + "<receipt name=\"" + receipt.product + "\" page=\"0\" visible=\"0\">\n";
        xml += indent + "    <ingredient food=\"" + receipt.ingredient + "\" count=\"" + std::to_string(receipt.count) +
               "\"/>\n";
        xml += indent + "</receipt>\n";
    }
    return xml;
}

const std::vector<std::string>& GetCropTextKeys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> result = {
            "ACT_CATCH_GRAPES",        "ACT_HARVEST_APPLES",       "ACT_HARVEST_ORANGES",
            "ACT_HARVEST_CORN",        "ACT_HARVEST_SUNFLOWERS",   "SAY_NO_BERRIES_ON_BUSH",
            "SAY_NO_APPLES_ON_TREE",   "SAY_NO_ORANGES_ON_TREE",   "SAY_NO_CORN_ENOUGH",
            "SAY_NO_FIREPAN_BUILDED",  "SAY_MILL_NO_BUILDED",      "SAY_NO_GRADKA_WHEAT",
            "SAY_NO_WEAVER_BUILDED",   "SAY_NO_WOOL_ENOUGH",       "SAY_NO_SUNFLOWER_ENOUGH",
            "ACT_MAKE_SUGAR",          "ACT_MILL_FLOUR",           "ACT_MAKE_WOOL",
            "ACT_MAKE_THREADS",        "ACT_MAKE_SUNFLOWER_OIL",   "ACT_TRASH_CLEAN",
            "ACT_PICK_UP_EGG_FROM_SEND", "ACT_PICKUP_MUSHROOM",    "ACT_THROW_TRASH_TO_DUMP",
            "ACT_CLEAN_CHURCH_TRASH",  "ACT_CLEAN_PALACE_TRASH",   "ACT_CLEAN_WELL_TRASH",
            "ACT_CLEAN_SCIENCE_HOUSE_TRASH", "ACT_CLEAN_FOUNTAIN_TRASH", "ACT_CLEAN_CAVE_TRASH",
            "ACT_CLEAN_RELIEF_TRASH",
        };
        // The garden beds name their step after the bed's crop.
        for (const char* crop : {"FOOD_POTATO", "FOOD_PEPPER", "FOOD_ONION", "FOOD_WHEAT"}) {
            result.push_back(std::string("ACT_GRADKA_SEED_") + crop);
            result.push_back(std::string("ACT_GRADKA_HARVEST_") + crop);
        }
        return result;
    }();
    return keys;
}

void CheckCropTexts(const CStringTable& strings, const std::string& fileName)
{
    for (const std::string& key : GetCropTextKeys()) {
        const auto found =
            std::find_if(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; });
        if (found == strings.end() || found->second.empty()) {
            throw CGenerationError(fileName, "the work text '" + key + "' is missing");
        }
    }
}

} // namespace DemoData
