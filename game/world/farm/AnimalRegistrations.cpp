// The farm animals and their buildings, created by the level by class name.

#include "game/world/farm/AnimalRegistrations.h"

#include "game/world/farm/CropPlants.h"
#include "game/world/farm/FarmBuildings.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/farm/KXBirdsFly.h"
#include "game/world/farm/KXPests.h"

namespace KXObjects {

// Hands out the table without registering anything: each row pairs a class name with the address
// of its registration function, and the class becomes known only when that function is called.
// Besides the animals, buildings and crops, the table carries the pests and the birds.
std::span<const Ostrel::Reflection::SStartupRegistration> GetAnimalTypeRegistrations()
{
    // A new class needs its own row here with its full name, namespace included. The names are
    // plain strings, so the compiler does not notice a misspelt one.
    static const Ostrel::Reflection::SStartupRegistration kRows[] = {
        {"KXObjects::CKXChick", &RegisterChickClass},
        {"KXObjects::CKXEgg", &RegisterEggClass},
        {"KXObjects::CKXEggManager", &RegisterEggManagerClass},
        {"KXObjects::CKXHenHouse", &RegisterHenHouseClass},
        {"KXObjects::CKXKorovnik", &RegisterKorovnikClass},
        {"KXObjects::CKXSheepFold", &RegisterSheepFoldClass},
        // The crops: garden beds, corn and sunflower beds, the vineyard and the fruit trees.
        {"KXObjects::CKXGradka", &RegisterGradkaClass},
        {"KXObjects::CGradkaFast", &RegisterGradkaFastClass},
        {"KXObjects::CGradkaCorn", &RegisterGradkaCornClass},
        {"KXObjects::CKXGradkaSunflower", &RegisterGradkaSunflowerClass},
        {"KXObjects::CKXGrapeVineyard", &RegisterGrapeVineyardClass},
        {"KXObjects::CKXBaseFruitTree", &RegisterBaseFruitTreeClass},
        {"KXObjects::CAppleTree", &RegisterAppleTreeClass},
        {"KXObjects::COrangeTree", &RegisterOrangeTreeClass},
        // The pests and the birds.
        {"KXObjects::CKXMole", &RegisterMoleClass},
        {"KXObjects::CKXMoleManager", &RegisterMoleManagerClass},
        {"KXObjects::CKXWorm", &RegisterWormClass},
        {"KXObjects::CKXWormManager", &RegisterWormManagerClass},
        {"KXObjects::CKXBirdsFly", &RegisterBirdsFlyClass},
    };
    // The span does not own the rows. It stays valid after the return because the array is static.
    return kRows;
}

} // namespace KXObjects
