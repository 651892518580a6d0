#pragma once

// The Bezier float controller: between two neighbouring keys the value follows a cubic Bezier
// curve in the plane of time and value, shaped by each key's tangents, tangent weights (fractions
// of the segment's duration) and tangent kinds. The tangent handles of a key are points in that
// plane that can be hit, selected and moved like keys.

#include <cstdint>

#include "engine/reflection/Attribute.h"
#include "engine/reflection/Value.h"
#include "engine/scene/controllers/KeyTable.h"

namespace Ostrel::Scene {

// Marks the registered controller classes that use Bezier float keys.
class IBezFloatKeyController : public Reflection::CCustomAttribute {};

// Key flag bits of the handles.
inline constexpr int32_t KEY_IN_HANDLE_SELECTED = 0x20;
inline constexpr int32_t KEY_OUT_HANDLE_SELECTED = 0x40;

// Parts of a key in hit and selection lists.
enum EKeyPart : int32_t {
    KEY_PART_KEY = 0,
    KEY_PART_IN_HANDLE = 1,
    KEY_PART_OUT_HANDLE = 2,
};

// A key's two handles in the time-value plane.
struct SBezierHandles {
    double inTime = 0.0;
    float inValue = 0.0f;
    double outTime = 0.0;
    float outValue = 0.0f;
};

class CBezierFloatCtrl : public CStdKeyTableCtrl<IBezFloatKey, float>,
                         public IFloatController,
                         public ISupportGetORTControllerValue {
public:
    // Value units per unit of tangent over one unit of handle time.
    static constexpr double HANDLE_SCALE = 160.0;

    // Starts with one key (0, 0) with the new-key defaults.
    CBezierFloatCtrl();
    explicit CBezierFloatCtrl(IAnimatableTarget* /*target*/) : CBezierFloatCtrl() {}

    // Keys first (bit 0x20 of the flags enables the test), then the handles of every key that
    // may be listed; answers 1, or 2 without bit 0x20.
    int32_t FindKeysInRegion(KeyRefList& found, double firstTime, double lastTime, float lowValue,
                             float highValue, int32_t flags) override;
    // Keys as the table selects them; entries naming a handle select (mode 0) or deselect (mode 1)
    // that handle. Entries naming no key are skipped.
    void SelectKeys(int32_t mode, const KeyRefList* keys) override;
    // Selected handles of unselected keys move with the keys' values.
    void OffsetKeyValues(const Reflection::CValue& delta, bool selectedOnly) override;
    // Keys move as the table moves them. The handles that the mapping moves (all with MAP_ALL; the
    // selected handles of unselected keys otherwise) are mapped from where they stood before and
    // give the keys new weights and tangents; the others keep theirs.
    void MapKeyTimes(const ITimeMapper& mapper, int32_t flags) override;

    void Interpolate(double time, Reflection::CValue& value) override;
    // The key at exactly this time gets the value, tangents untouched; a new key with the defaults
    // when there is none. Throws the value's conversion exception when it holds no float.
    void SetKeyValue(double time, const Reflection::CValue& value, int32_t flags) override;
    void GetORTValue(double time, Reflection::CValue& value) override;

    // The curve through the keys around the time; the end values beyond them; 0 without keys.
    float InterpolateKeys(double time) const;
    // InterpolateKeys with the key range and the out-of-range types applied; no ease curves.
    float EvaluateRange(double time) const;

    // The handles of key i over its spans to the neighbouring keys (a missing neighbour gives a
    // span of 0). Nothing changes for an index outside the table.
    SBezierHandles GetHandles(int32_t index) const;
    // The weights and tangents that put key i's handles at these points. A side without a
    // neighbour at another time gets weight 1/3 and tangent 0; a table of one key is left alone.
    void SetHandles(int32_t index, double inTime, double outTime, float inValue, float outValue);

    // The parameter s in [0, 1] at which the normalised time curve
    // x(s) = 3(1-s)^2 s a + 3(1-s) s^2 b + s^3 reaches u, by stepping search.
    static double SolveCurveParameter(double a, double b, double u);
};

} // namespace Ostrel::Scene
