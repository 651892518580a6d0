// The object classes of the feature folders (buildings, farm, decorations, market, trash), gathered
// here so that the objects' own registration list reaches them by one call and includes none of them.

#include <vector>

#include "game/world/buildings/KXBuilding.h"
#include "game/world/decor/DecorObjects.h"
#include "game/world/decor/HiddenObjects.h"
#include "game/world/decor/LostObjectsMgr.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/farm/AnimalRegistrations.h"
#include "game/world/market/Market.h"
#include "game/world/objects/GameObject.h"
#include "game/world/trash/LotteryTicketManager.h"
#include "game/world/trash/TrashRegistrations.h"

namespace KXObjects {

std::span<const Ostrel::Reflection::SStartupRegistration> GetFeatureTypeRegistrations()
{
    static const std::vector<Ostrel::Reflection::SStartupRegistration> kRegistrations = [] {
        std::vector<Ostrel::Reflection::SStartupRegistration> rows = {
            {"KXObjects::CLotteryTicketManager", &RegisterLotteryTicketManagerClass},
            {"KXObjects::CLostObjectsMgr", &RegisterLostObjectsMgrClass},
        };
        for (const std::span<const Ostrel::Reflection::SStartupRegistration> list :
             {GetBuildingTypeRegistrations(), GetAnimalTypeRegistrations(), GetDecorTypeRegistrations(),
              GetMarketTypeRegistrations(), GetTrashTypeRegistrations()}) {
            rows.insert(rows.end(), list.begin(), list.end());
        }
        const std::span<const Ostrel::Reflection::SStartupRegistration> hidden = GetHiddenObjectTypeRegistrations();
        rows.insert(rows.end(), hidden.begin(), hidden.end());
        // The science objects, figurines, fountain and well.
        const std::span<const Ostrel::Reflection::SStartupRegistration> research = GetResearchTypeRegistrations();
        rows.insert(rows.end(), research.begin(), research.end());
        return rows;
    }();
    return kRegistrations;
}

} // namespace KXObjects
