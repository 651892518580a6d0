#include "engine/scene/StdController.h"

#include <cmath>
#include <utility>

#include "engine/reflection/Reflection.h"
#include "engine/scene/Keys.h"
#include "engine/scene/SceneAttributes.h"

namespace Ostrel::Scene {

using Reflection::CValue;

double CycleTime(const CTimeRange& range, double x)
{
    const double length = std::abs(range.end - range.start);
    if (!(length > 0.0)) {
        return x;
    }
    const double offset = x - range.start;
    return range.start + (offset - std::floor(offset / length) * length);
}

double PingPongCount(const CTimeRange& range, double x)
{
    const double length = std::abs(range.end - range.start);
    if (!(length > 0.0)) {
        return 1.0;
    }
    if (x < range.start) {
        return std::trunc(std::abs(x - range.start) / length + 1.0);
    }
    if (x > range.end) {
        return std::trunc(std::abs(x - range.end) / length + 1.0);
    }
    return 0.0;
}

namespace {

bool IsOdd(double wholeNumber)
{
    return std::fmod(wholeNumber, 2.0) != 0.0;
}

// Sets the value of the float-valued key kinds.
void SetFloatKeyValue(IKey* key, float value)
{
    if (auto* linear = dynamic_cast<ILinFloatKey*>(key)) {
        linear->value = value;
    } else if (auto* boolean = dynamic_cast<IBoolFloatKey*>(key)) {
        boolean->value = value;
    } else if (auto* bezier = dynamic_cast<IBezFloatKey*>(key)) {
        bezier->value = value;
    }
}

} // namespace

CStdController::CStdController()
    : m_easeCurves(new CEaseCurveList), m_multCurves(new CMultCurveList)
{
    AddReference(m_easeCurves.get(), 0);
    AddReference(m_multCurves.get(), 0);
}

CStdController::~CStdController()
{
    // A controller that dies is no dependent of its lists (that would have kept it alive), so
    // dropping them here calls nothing back on it.
    DropCurveList(m_multCurves);
    DropCurveList(m_easeCurves);
}

template <typename List>
void CStdController::DropCurveList(ref_ptr<List>& field)
{
    const ref_ptr<List> list = std::move(field);
    field = nullptr;
    if (!IsAlive(list.get())) {
        return;
    }
    RemoveReference(list.get());
    // A list that nothing else depends on lets its curves go, which breaks the links between
    // the list and its curves.
    if (list->GetNumDependents() == 0) {
        list->ReleaseSubAnims();
    }
}

void CStdController::DropCurveLists()
{
    DropCurveList(m_easeCurves);
    DropCurveList(m_multCurves);
}

void CStdController::ReleaseSubAnims()
{
    DropCurveLists();
    CController::ReleaseSubAnims();
}

void CStdController::ReplaceCurveLists(const ref_ptr<CEaseCurveList>& easeCurves,
                                       const ref_ptr<CMultCurveList>& multCurves)
{
    DropCurveLists();
    m_easeCurves = easeCurves;
    m_multCurves = multCurves;
    if (m_easeCurves) {
        AddReference(m_easeCurves.get(), 0);
    }
    if (m_multCurves) {
        AddReference(m_multCurves.get(), 0);
    }
}

CCurveList* CStdController::FindCurveList(int32_t index, int32_t& inList) const
{
    inList = index - GetNumOwnParams();
    if (inList < 0) {
        return nullptr;
    }
    for (CCurveList* list : {static_cast<CCurveList*>(m_easeCurves.get()),
                             static_cast<CCurveList*>(m_multCurves.get())}) {
        if (!IsAlive(list)) {
            continue;
        }
        if (inList < list->GetNumCurves()) {
            return list;
        }
        inList -= list->GetNumCurves();
    }
    return nullptr;
}

int32_t CStdController::GetNumParams() const
{
    int32_t count = GetNumOwnParams();
    if (IsAlive(m_easeCurves.get())) {
        count += m_easeCurves->GetNumCurves();
    }
    if (IsAlive(m_multCurves.get())) {
        count += m_multCurves->GetNumCurves();
    }
    return count;
}

ref_ptr<CAnimatable> CStdController::GetSubAnim(int32_t index) const
{
    if (index < GetNumOwnParams()) {
        return CController::GetSubAnim(index);
    }
    int32_t inList = 0;
    const CCurveList* list = FindCurveList(index, inList);
    return list != nullptr ? list->GetCurve(inList) : nullptr;
}

CStringBase CStdController::GetParamName(int32_t index) const
{
    if (index < GetNumOwnParams()) {
        return CController::GetParamName(index);
    }
    int32_t inList = 0;
    const CCurveList* list = FindCurveList(index, inList);
    const CController* curve = list != nullptr ? list->GetCurve(inList) : nullptr;
    return curve != nullptr ? curve->GetClassName() : CStringBase();
}

void CStdController::RemoveParamController(int32_t index)
{
    if (index < GetNumOwnParams()) {
        CController::RemoveParamController(index);
        return;
    }
    int32_t inList = 0;
    if (CCurveList* list = FindCurveList(index, inList)) {
        list->RemoveCurve(inList);
    }
}

SParamType CStdController::GetParamType(int32_t index) const
{
    if (index < GetNumOwnParams()) {
        return CController::GetParamType(index);
    }
    return {Reflection::CReflection::GetTypeInfo(typeid(float)), true};
}

void CStdController::SetParamController(CAnimatable* controller, int32_t index)
{
    if (index < GetNumOwnParams()) {
        CController::SetParamController(controller, index);
        return;
    }
    int32_t inList = 0;
    if (CCurveList* list = FindCurveList(index, inList)) {
        list->SetParamController(controller, inList);
    }
}

void CStdController::AddEaseCurve(ref_ptr<CController> curve)
{
    if (!curve) {
        return;
    }
    if (curve->GetNumKeys() == 0 && dynamic_cast<IKeyControl*>(curve.get()) != nullptr) {
        SetFloatKeyValue(curve->AddKey(0.0, 0), 0.0f);
        SetFloatKeyValue(curve->AddKey(100.0, 0), 100.0f);
    }
    if (IsAlive(m_easeCurves.get())) {
        m_easeCurves->AddCurve(curve);
    }
}

SParamType CStdController::GetValueType() const
{
    return FindRegisteredValueType();
}

bool CStdController::SupportsORTValue() const
{
    if (m_supportsORT < 0) {
        m_supportsORT = dynamic_cast<const ISupportGetORTControllerValue*>(this) != nullptr ? 1 : 0;
    }
    return m_supportsORT != 0;
}

void CStdController::WarpTime(double& warped, double time) const
{
    if (IsAlive(m_easeCurves.get())) {
        m_easeCurves->Warp(warped, time);
    } else {
        warped = time;
    }
}

void CStdController::Evaluate(double time, CValue& value)
{
    const CReentryScope scope(*this, REENTRY_EVALUATE);
    if (!scope.IsFirst()) {
        return;
    }
    const CTimeRange range = GetKeyRange(1);
    GetMultiplier(time);
    double warped = time;
    WarpTime(warped, time);
    if (SupportsORTValue()) {
        GetORTValue(warped, value);
        return;
    }
    const int32_t type = GetOutOfRangeType(warped <= range.start ? ORT_BEFORE : ORT_AFTER);
    if (range.IsEmpty() || (range.start <= warped && warped <= range.end)) {
        Interpolate(warped, value);
        return;
    }
    // A time that cannot be placed before or after the keys gives no value.
    if (std::isnan(warped)) {
        return;
    }
    const bool before = warped < range.start;
    switch (type) {
    case ORT_HOLD:
        Interpolate(before ? range.start : range.end, value);
        break;
    case ORT_CYCLE:
    case ORT_LOOP:
        if (std::isfinite(warped)) {
            Interpolate(CycleTime(range, warped), value);
        }
        break;
    case ORT_PING_PONG:
        if (std::isfinite(warped)) {
            const double cycled = CycleTime(range, warped);
            const bool odd = IsOdd(PingPongCount(range, warped));
            Interpolate(odd ? range.end - (cycled - range.start) : cycled, value);
        }
        break;
    case ORT_EXTRAPOLATE:
    case ORT_TIME_OFFSET:
        Extrapolate(range, warped, value, type);
        break;
    default:
        break;
    }
}

void CStdController::SetValueAtTime(double time, const CValue& value, int32_t /*flags*/)
{
    GetMultiplier(time);
    SetKeyValue(time, value, 1);
}

} // namespace Ostrel::Scene
