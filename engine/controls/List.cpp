#include "engine/controls/List.h"

#include "engine/controls/ControlAttributes_local.h"
#include "engine/controls/ControlPlaceObject.h"

namespace Ostrel::Controls {

namespace {

constexpr SStyleKey kListKeys[] = {
    {"list-table-view", CList::ListTableView},
    {"list-grid", CList::ListGrid},
    {"list-tree", CList::ListTree},
};

} // namespace

void CList::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    if (CPlaceObject* object = GetPlaceObject()) {
        ReadStyleKeys(*this, *object, kListKeys);
    }
}

} // namespace Ostrel::Controls
