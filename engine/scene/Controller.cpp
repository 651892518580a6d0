/*
 * Supplies what controllers inherit by default: a key range taken from parameter 0's controller, a
 * value type looked up through reflection for the run-time class, and the stored pair of
 * out-of-range types.
 */
#include "engine/scene/Controller.h"

#include "engine/reflection/Reflection.h"
#include "engine/scene/SceneAttributes.h"

namespace Ostrel::Scene {

CStringBase CController::GetDisplayName() const
{
    return CStringBase("Controller");
}

void CController::AddEaseCurve(ref_ptr<CController> /*curve*/) {}

void CController::AddMultCurve(ref_ptr<CController> /*curve*/) {}

CTimeRange CController::GetKeyRange(int32_t flags) const
{
    if (GetNumOwnParams() == 0) {
        return CTimeRange{};
    }
    // Parameter 0 alone decides: if its controller reports {0, 5} and parameter 1's reports {0,
    // 10}, the answer is {0, 5}.
    const ref_ptr<CAnimatable> first = GetParamController(0);
    if (const auto* controller = dynamic_cast<const CController*>(first.get());
        controller != nullptr && IsAlive(controller)) {
        const CTimeRange range = controller->GetKeyRange(flags);
        if (!range.IsEmpty()) {
            return range;
        }
    }
    return CTimeRange{0.0, 0.0};
}

SParamType CController::FindRegisteredValueType() const
{
    // typeid(*this) gives the most derived class only once construction is finished; called from a
    // base constructor, the lookup would start at that base.
    const IValueTypeAttribute* attribute =
        FindValueTypeAttribute(Reflection::CReflection::GetTypeInfo(typeid(*this)));
    if (attribute == nullptr || attribute->GetValueType() == nullptr) {
        return {};
    }
    return {attribute->GetValueType(), true};
}

void CController::SetOutOfRangeType(int32_t type, int32_t which)
{
    if (which == ORT_BEFORE) {
        m_ortBefore = type;
    } else if (which == ORT_AFTER) {
        m_ortAfter = type;
    }
}

int32_t CController::GetOutOfRangeType(int32_t which) const
{
    if (which == ORT_BEFORE) {
        return m_ortBefore;
    }
    if (which == ORT_AFTER) {
        return m_ortAfter;
    }
    return -1;
}

} // namespace Ostrel::Scene
