// The building classes the level creates by name, each with exactly the bases it registers.

#include <array>

#include <vector>

#include "engine/reflection/ClassRegistration.h"
#include "game/world/buildings/BuildMaterials.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/buildings/KXFoodStorage.h"
#include "game/world/buildings/KXHouse.h"
#include "game/world/buildings/KXPalace.h"
#include "game/world/buildings/KXScienceHouse.h"
#include "game/world/buildings/KXSiteBuildings.h"
#include "game/world/buildings/ProductionBuildings.h"
#include "game/world/buildings/ServiceStalls.h"
#include "game/world/buildings/VitrazhOnMap.h"

namespace KXObjects {

namespace {

// Registers the direct base and also the game object behind it. The bases listed here matter
// beyond this table: the upgrades manager asks the registry whether a named class derives from
// CKXBuilding before it creates one.
void RegisterBuildingClass()
{
    using namespace Ostrel::Reflection;
    using T = CKXBuilding;
    InitClass<T>("KXObjects::CKXBuilding");
    RegisterBase<T, CGamePlaceObject>();
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

// The pile is a placed object, but the registry knows it only as a game object.
void RegisterBuildMaterialsClass()
{
    using namespace Ostrel::Reflection;
    using T = CKXBuildMaterials;
    InitClass<T>("KXObjects::CKXBuildMaterials");
    // With no CKXBuilding row, the registry does not present the pile as a building, so a layout
    // cannot name it as an upgrade's class.
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

// Both houses name the building's bases; the base house is not among the house's.
template <typename T>
void RegisterHouseClass(const char* name)
{
    using namespace Ostrel::Reflection;
    InitClass<T>(name);
    RegisterBase<T, CKXBuilding>();
    RegisterBase<T, CGamePlaceObject>();
    RegisterBase<T, IGameObject>();
    // Lets the registry create the house from its name alone, with no arguments, as the upgrades
    // manager does through CreateObject.
    AddDefaultConstructor<T>();
}

// A registration row holds the address of a function without parameters, so this wrapper fixes
// both the class and the name for the template.
void RegisterBaseHouseClass()
{
    RegisterHouseClass<CKXBaseHouse>("KXObjects::CKXBaseHouse");
}

void RegisterHouse()
{
    RegisterHouseClass<CKXHouse>("KXObjects::CKXHouse");
}

// Pairs a class name with the function that registers it. The functions above spell the same name
// again, so a rename has to change both places.
constexpr std::array kRegistrations = {
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXBuilding", &RegisterBuildingClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXBuildMaterials", &RegisterBuildMaterialsClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXBaseHouse", &RegisterBaseHouseClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXHouse", &RegisterHouse},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXPalace", &RegisterPalaceClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXPalaceRepair", &RegisterPalaceRepairClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXPalaceExplosion", &RegisterPalaceExplosionClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXChurch", &RegisterChurchClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXPier", &RegisterPierClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXBridge", &RegisterBridgeClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXChestBridge", &RegisterChestBridgeClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CVitrazhOnMapManager", &RegisterVitrazhOnMapManagerClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXFoodStorage", &RegisterFoodStorageClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXBench", &RegisterBenchClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXAmbulance", &RegisterAmbulanceClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXIllness", &RegisterIllnessClass},
    // The science house; the production buildings keep their rows beside their classes.
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXScienceHouse", &RegisterScienceHouseClass},
};

} // namespace

// Joins the table above with the stall and production rows. The list is built on the first call
// and lives until the program ends, so the returned span stays valid for callers that keep it.
std::span<const Ostrel::Reflection::SStartupRegistration> GetBuildingTypeRegistrations()
{
    // The stalls keep their rows beside their one registering template.
    static const std::vector<Ostrel::Reflection::SStartupRegistration> rows = [] {
        // The constexpr table cannot grow, so its rows are copied into a vector first; the stalls
        // follow and the production buildings come last.
        std::vector<Ostrel::Reflection::SStartupRegistration> all(kRegistrations.begin(), kRegistrations.end());
        const std::span<const Ostrel::Reflection::SStartupRegistration> stalls = GetServiceStallTypeRegistrations();
        all.insert(all.end(), stalls.begin(), stalls.end());
        const std::span<const Ostrel::Reflection::SStartupRegistration> production = GetProductionTypeRegistrations();
        all.insert(all.end(), production.begin(), production.end());
        return all;
    }();
    return rows;
}

} // namespace KXObjects
