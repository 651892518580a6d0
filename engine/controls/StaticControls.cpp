#include "engine/controls/StaticControls.h"

#include "engine/controls/ControlAttributes_local.h"
#include "engine/controls/ControlPlaceObject.h"

namespace Ostrel::Controls {

namespace {

// "center" and "vcenter" are read and checked for their kind but set nothing.
constexpr SStyleKey kStaticKeys[] = {
    {"left", CStatic::StaticLeft}, {"right", CStatic::StaticRight},   {"top", CStatic::StaticTop},
    {"bottom", CStatic::StaticBottom}, {"center", 0},                 {"vcenter", 0},
    {"wordwrap", CStatic::StaticWordWrap},
};

} // namespace

void CStatic::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    if (CPlaceObject* object = GetPlaceObject()) {
        ReadStyleKeys(*this, *object, kStaticKeys);
    }
}

} // namespace Ostrel::Controls
