/*
 * Two independent checks turn a broken food storage into a CGenerationError that names the layout
 * or file at fault. One walks a loaded place document from layer to storage group to stage groups.
 * The other takes no document: it reads the food tables and defines already in force, so these
 * must be filled before the call.
 */
#include "tools/demo_data/DemoFoodStorage.h"

#include <string>

#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "tools/demo_data/DataSet.h"

namespace DemoData {

namespace {

// A potato delivery is a villager's load of a harvest.
constexpr int kMostDeliveriesToFill = 10;

// Looks only at the top level of layers named "Objects", so a storage nested in another group is
// not found. The first match wins, and null means none.
PlaceSDK::CPlaceObject* FindStorage(const PlaceSDK::CPlaceDoc& document)
{
    for (const PlaceSDK::CPlaceLayer* layer : document.GetLayers()) {
        if (std::string(layer->m_name.c_str()) != "Objects") {
            continue;
        }
        for (PlaceSDK::CPlaceObject* object : layer->GetObjects()) {
            if (std::string(object->m_name.c_str()) == "FOOD_STORAGE") {
                return object;
            }
        }
    }
    return nullptr;
}

// Searches direct children only, by exact name.
const PlaceSDK::CPlaceObject* FindChild(const PlaceSDK::CPlaceObject& group, const std::string& name)
{
    for (const PlaceSDK::CPlaceObject* child : group.GetChildren()) {
        if (name == child->m_name.c_str()) {
            return child;
        }
    }
    return nullptr;
}

} // namespace

void CheckFoodStorageLayout(const char* layoutName, const PlaceSDK::CPlaceDoc& document)
{
    PlaceSDK::CPlaceObject* storage = FindStorage(document);
    if (storage == nullptr || !storage->IsGroup()) {
        throw CGenerationError(layoutName, "lacks the group FOOD_STORAGE on its layer 'Objects'");
    }
    const PlaceSDK::CCustomPropertyValue* point = storage->GetPropertyValues().FindProperty("FoodTrafficPos");
    // A property of the right name but another type counts as lacking too.
    if (point == nullptr || point->definition == nullptr || point->definition->type != PlaceSDK::PropertyControlPoint) {
        throw CGenerationError(layoutName, "FOOD_STORAGE lacks its control point 'FoodTrafficPos'");
    }
    for (const char* stage : {"UPG_BUILD", "UPG0_BUILD", "UPG1_BUILD"}) {
        const PlaceSDK::CPlaceObject* group = FindChild(*storage, stage);
        if (group == nullptr || !group->IsGroup() || FindChild(*group, "MENU_BUY") == nullptr) {
            throw CGenerationError(layoutName, std::string("FOOD_STORAGE lacks its stage group ") + stage +
                                                   " with a buy button");
        }
    }
}

void CheckFoodStorageFoods(const char* fileName)
{
    const CFoodTables& tables = GetFoodTables();
    for (const CFoodItemInfo& food : tables.foodItems) {
        // Written as a negated comparison so that a NaN size is rejected along with zero and
        // negative ones; foods not loaded are skipped.
        if (food.loaded && !(food.size > 0.0f)) {
            throw CGenerationError(fileName, "food " + std::to_string(food.id) + " takes no room in the storage");
        }
    }
    const float potato = tables.foodItems.at(EFoodItem::FOOD_POTATO).size;
    const int32_t capacity =
        CDef::Get(KXDef::FOOD_STORAGE_SLOTS_0).intValue * CDef::Get(KXDef::FOOD_STORAGE_SLOT_SIZE_0).intValue;
    const int32_t load = CDef::Get(KXDef::UNIT_PICKUP_CROPS_COUNT).intValue;
    // Capacity over potato size is how many potatoes fit, kept as a fraction. With a load of 5 the
    // limit is 50: capacity 100 at size 2 gives 50 and passes, 101 gives 50.5 and throws.
    if (load <= 0 || static_cast<float>(capacity) / potato > static_cast<float>(kMostDeliveriesToFill * load)) {
        throw CGenerationError(fileName, "the first storage stage takes more than a few deliveries of potatoes");
    }
}

} // namespace DemoData
