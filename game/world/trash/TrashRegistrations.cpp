/*
 * Lists the registration functions of the trash classes under class names, so that start-up code
 * can run them from one table.
 */
#include "game/world/trash/TrashRegistrations.h"

#include "game/world/trash/CaveAndBranch.h"
#include "game/world/trash/EventTrash.h"
#include "game/world/trash/GrassObject.h"
#include "game/world/trash/TrashCan.h"
#include "game/world/trash/TrashManager.h"
#include "game/world/trash/TrashOnObject.h"

namespace KXObjects {

std::span<const Ostrel::Reflection::SStartupRegistration> GetTrashTypeRegistrations()
{
    // Static, because the returned span only points at the rows. A row may register more than its
    // named class: RegisterTrashOnObjectClasses covers three heap classes.
    static const Ostrel::Reflection::SStartupRegistration kRows[] = {
        {"KXObjects::CKXPlaceGrassObj", &RegisterPlaceGrassObjectClass},
        {"KXObjects::CKXTrashManager", &RegisterTrashManagerClass},
        {"KXObjects::CKXTrashOnObjectBase", &RegisterTrashOnObjectClasses},
        {"KXObjects::CKXTrashCan", &RegisterTrashCanClass},
        {"KXObjects::CKXEventTrashManager", &RegisterEventTrashClasses},
        {"KXObjects::CKXCaveBlock", &RegisterCaveAndBranchClasses},
    };
    return kRows;
}

} // namespace KXObjects
