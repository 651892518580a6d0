#include "engine/controls/Edit.h"

#include "engine/controls/ControlAttributes_local.h"
#include "engine/controls/ControlPlaceObject.h"

namespace Ostrel::Controls {

namespace {

constexpr SStyleKey kEditKeys[] = {
    {"edit_lower", 0},
    {"edit_upper", CEdit::EditUpper},
    {"edit_number", CEdit::EditNumber},
};

} // namespace

void CEdit::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    if (int32_t length = 0; ReadPlaceProperty(*object, "max_length", length)) {
        SetMaxLength(length);
    }
    ReadStyleKeys(*this, *object, kEditKeys);
}

} // namespace Ostrel::Controls
