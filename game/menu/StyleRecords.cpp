#include "game/menu/StyleRecords.h"

void CreateFromStyle(Ostrel::Controls::CBaseControl& control, const CStyleBaseControl& record,
                     Ostrel::Controls::CBaseControl* parent, const Ostrel::CString& text, int32_t id)
{
    control.Create(record.manager, parent, record.x, record.y, record.width, record.height,
                   text.IsEmpty() ? record.text : text, record.style, id);
    if (record.image != nullptr) {
        control.SetSprite(record.image);
    }
    control.SetColour(record.colour);
    if (record.font != nullptr && record.font->GetRefCount() > 0) {
        control.SetFont(record.font.get(), false);
    }
}
