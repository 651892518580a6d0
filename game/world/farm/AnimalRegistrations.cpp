// The farm animals and their buildings, created by the level by class name.

#include "game/world/farm/AnimalRegistrations.h"

#include "game/world/farm/FarmBuildings.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/farm/KXKorovnik.h"

namespace KXObjects {

std::span<const Ostrel::Reflection::SStartupRegistration> GetAnimalTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRows[] = {
        {"KXObjects::CKXChick", &RegisterChickClass},
        {"KXObjects::CKXEgg", &RegisterEggClass},
        {"KXObjects::CKXEggManager", &RegisterEggManagerClass},
        {"KXObjects::CKXHenHouse", &RegisterHenHouseClass},
        {"KXObjects::CKXKorovnik", &RegisterKorovnikClass},
        {"KXObjects::CKXSheepFold", &RegisterSheepFoldClass},
    };
    return kRows;
}

} // namespace KXObjects
