/*
 * Looks up and stores text by time, with no blending between keys.
 */
#include "engine/scene/controllers/StringController.h"

#include "engine/reflection/InstanceBox.h"
#include "engine/scene/DirectEvaluation.h"

namespace Ostrel::Scene {

using Reflection::CValue;

void CStringControl::Interpolate(double time, CValue& value)
{
    value = Reflection::MakeValue(GetStringAt(time));
}

void CStringControl::SetKeyValue(double time, const CValue& value, int32_t /*flags*/)
{
    // Taken before the key look-up, so a failed conversion leaves the table unchanged.
    const CStringBase text = value.Get<CStringBase>();
    if (IStringKey* key = FindOrInsertKeyAt(time)) {
        key->value = text;
    }
    NotifyDependents(REFMSG_CHANGED, true);
}

const CStringBase& CStringControl::GetStringAt(double time) const
{
    // Static because the method returns a reference, which must outlive the call. Otherwise the
    // reference points into a key and lasts only as long as that key's text.
    static const CStringBase empty;
    const STableView table = GetTableView();
    double keyTime = 0.0;
    if (!Direct::GetNearKeyTime(table, time, Direct::NEAR_AT_OR_BEFORE, keyTime)) {
        return empty;
    }
    const int index = Direct::FindKeyAtTime(table, keyTime);
    return index < 0 ? empty : table.GetKey(index)->value;
}

} // namespace Ostrel::Scene
