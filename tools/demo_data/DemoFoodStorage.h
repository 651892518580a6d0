#pragma once

namespace PlaceSDK {
class CPlaceDoc;
}

// The food storage as the demo data gives it: the level map's storage with its sign point and its
// three stage groups, and the food sizes and storage defines that fill it within a few deliveries.
namespace DemoData {

// The level map, read back: the storage group with "FoodTrafficPos" and "UPG_", "UPG0_", "UPG1_"
// groups each with a buy button. Throws CGenerationError naming the layout.
void CheckFoodStorageLayout(const char* layoutName, const PlaceSDK::CPlaceDoc& document);

// The foods and defines the game's table reader put in force: every food takes room, and the first
// storage stage holds only a few deliveries of potatoes. Throws CGenerationError naming the file.
void CheckFoodStorageFoods(const char* fileName);

} // namespace DemoData
