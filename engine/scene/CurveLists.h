#pragma once

// The curve lists of a standard controller. Ease curves warp the time before the controller
// evaluates; multiplier curves are kept and stored but never applied. A list presents its curves
// as its sub-animatables and holds each as one of its references.

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/Controller.h"

namespace Ostrel::Scene {

class CCurveList : public CAnimatable {
public:
    // Removes the curves one by one, then releases as every animatable does.
    void ReleaseSubAnims() override;
    int32_t GetNumParams() const override;
    ref_ptr<CAnimatable> GetSubAnim(int32_t index) const override;
    // Removes curve i; nothing for an index outside the list.
    void RemoveParamController(int32_t index) override;
    // Replaces curve i without touching the references; nothing for an index outside the list or
    // an object that is no controller.
    void SetParamController(CAnimatable* curve, int32_t index) override;

    // Appends a curve the list does not hold yet and makes it a reference. False for null, a curve
    // already held, or one that cannot be referenced (not alive, or it would close a cycle).
    bool AddCurve(const ref_ptr<CController>& curve);
    // Drops the reference, takes the curve out and tells the dependents (message 18). Nothing for
    // an index outside the list.
    void RemoveCurve(int32_t index);

    int32_t GetNumCurves() const { return static_cast<int32_t>(m_curves.size()); }
    // Null for an index outside the list.
    CController* GetCurve(int32_t index) const;

protected:
    CCurveList() = default;
    // The animatable record and the list's chunk of curves.
    bool SerializeCurves(CArchive& archive, int32_t version, int32_t chunkId);

private:
    std::vector<ref_ptr<CController>> m_curves;
};

class CEaseCurveList : public CCurveList {
public:
    CEaseCurveList() = default;
    explicit CEaseCurveList(IAnimatableTarget* /*target*/) {}

    CStringBase GetDisplayName() const override;
    bool Serialize(CArchive& archive, int32_t version) override;
    // Every index reads as float.
    SParamType GetParamType(int32_t index) const override;

    // The time after the ease curves: each curve is evaluated at `time` itself and the last one
    // that gives a float decides, in single precision. Curves that are gone, give nothing, or give
    // something that is no float are passed over; without any, the time is unchanged.
    virtual void Warp(double& warped, double time) const;
};

class CMultCurveList : public CCurveList {
public:
    CMultCurveList() = default;
    explicit CMultCurveList(IAnimatableTarget* /*target*/) {}

    CStringBase GetDisplayName() const override;
    bool Serialize(CArchive& archive, int32_t version) override;
};

} // namespace Ostrel::Scene
