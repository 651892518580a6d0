/*
 * Keeps the curves in step with the references the list holds on them, and warps time through the
 * ease curves. AddCurve and RemoveCurve change both sides together, while SetParamController swaps
 * only the entry.
 */
#include "engine/scene/CurveLists.h"

#include <algorithm>

#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/scene/ValueRead.h"

namespace Ostrel::Scene {

void CCurveList::ReleaseSubAnims()
{
    while (!m_curves.empty()) {
        RemoveCurve(0);
    }
    CAnimatable::ReleaseSubAnims();
}

int32_t CCurveList::GetNumParams() const
{
    return GetNumCurves();
}

ref_ptr<CAnimatable> CCurveList::GetSubAnim(int32_t index) const
{
    return GetCurve(index);
}

void CCurveList::RemoveParamController(int32_t index)
{
    RemoveCurve(index);
}

void CCurveList::SetParamController(CAnimatable* curve, int32_t index)
{
    if (index < 0 || index >= GetNumCurves()) {
        return;
    }
    auto* controller = dynamic_cast<CController*>(curve);
    // Null passes this check and empties the slot without shortening the list, so an index inside
    // the range can still yield null.
    if (curve != nullptr && controller == nullptr) {
        return;
    }
    m_curves[static_cast<size_t>(index)] = controller;
}

bool CCurveList::AddCurve(const ref_ptr<CController>& curve)
{
    if (!curve || std::find(m_curves.begin(), m_curves.end(), curve) != m_curves.end()) {
        return false;
    }
    // The reference comes first, so a curve that is refused never enters the list.
    if (!AddReference(curve.get(), 0)) {
        return false;
    }
    m_curves.push_back(curve);
    return true;
}

void CCurveList::RemoveCurve(int32_t index)
{
    if (index < 0 || index >= GetNumCurves()) {
        return;
    }
    // Held until it is out of the list: the reference may have been the last one elsewhere.
    const ref_ptr<CController> curve = m_curves[static_cast<size_t>(index)];
    if (curve) {
        RemoveReference(curve.get());
    }
    // Removing the reference can reach back into this list; find the entry again.
    const auto entry = std::find(m_curves.begin(), m_curves.end(), curve);
    if (entry != m_curves.end()) {
        m_curves.erase(entry);
    }
    NotifyDependents(REFMSG_REMOVED, true);
}

CController* CCurveList::GetCurve(int32_t index) const
{
    if (index < 0 || index >= GetNumCurves()) {
        return nullptr;
    }
    return m_curves[static_cast<size_t>(index)].get();
}

CStringBase CEaseCurveList::GetDisplayName() const
{
    return CStringBase("EaseCurveList");
}

SParamType CEaseCurveList::GetParamType(int32_t /*index*/) const
{
    return {Reflection::CReflection::GetTypeInfo(typeid(float)), true};
}

void CEaseCurveList::Warp(double& warped, double time) const
{
    // The curves are not chained: at time 2, with one curve giving 3 and the next 5, the result is
    // 5, and both were evaluated at 2.
    warped = time;
    for (int32_t index = 0; index < GetNumCurves(); ++index) {
        CController* curve = GetCurve(index);
        if (!IsAlive(curve)) {
            continue;
        }
        // Evaluate expects an empty value, so each curve gets a new one; a shared one could pass
        // an earlier result off as that of a curve that gives nothing.
        Reflection::CValue value;
        curve->Evaluate(time, value);
        float eased = 0.0f;
        if (TryReadFloat(value, eased)) {
            warped = eased;
        }
    }
}

CStringBase CMultCurveList::GetDisplayName() const
{
    return CStringBase("MultCurveList");
}

} // namespace Ostrel::Scene
