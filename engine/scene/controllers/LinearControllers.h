#pragma once

// Linear controllers: straight lines between float keys. The whole-number form rounds what it
// gives and keeps its keys whole; the constant controller gives its first key's value at every
// time.

#include <cstdint>

#include "engine/reflection/Value.h"
#include "engine/scene/controllers/KeyTable.h"

namespace Ostrel::Scene {

// The chunk that follows the key table in the linear family's stored form; it has no data.
inline constexpr int32_t LINEAR_CHUNK_ID = 0x1111;
inline constexpr int32_t LINEAR_CHUNK_VERSION = 257;

class CLinearFloatCtrl : public CStdKeyTableCtrl<ILinFloatKey, float>,
                         public IFloatController,
                         public ISupportGetORTControllerValue {
public:
    // Starts with one key (0, 0).
    CLinearFloatCtrl();
    explicit CLinearFloatCtrl(IAnimatableTarget* /*target*/) : CLinearFloatCtrl() {}

    // The key table, then the linear chunk.
    bool Serialize(CArchive& archive, int32_t version) override;
    // The linear chunk alone: reading throws CException for another chunk id.
    void SerializeLinearChunk(CArchive& archive);

    void Interpolate(double time, Reflection::CValue& value) override;
    // The key at exactly this time gets the value; a new key when there is none. Throws the
    // value's conversion exception when it holds no float.
    void SetKeyValue(double time, const Reflection::CValue& value, int32_t flags) override;
    void GetORTValue(double time, Reflection::CValue& value) override;

    // The straight line between the keys around the time, the end values beyond them; keys
    // closer than 0.0001 give the later one's value. Computed in double, rounded once to float.
    float InterpolateKeys(double time) const;
    // InterpolateKeys with the key range and the out-of-range types applied; no ease curves.
    float EvaluateRange(double time) const;

protected:
    // The value stored for a value set at a time.
    virtual float KeyValueFor(float value) const { return value; }
};

class CLinearIntCtrl : public CLinearFloatCtrl {
public:
    CLinearIntCtrl() = default;
    explicit CLinearIntCtrl(IAnimatableTarget* /*target*/) {}

    void OffsetKeyValues(const Reflection::CValue& delta, bool selectedOnly) override;
    void RoundKeyValues(bool selectedOnly) override;
    // EvaluateRange rounded half up.
    void GetORTValue(double time, Reflection::CValue& value) override;
    // The direct read of the generated scene classes.
    float EvaluateRounded(double time) const;

protected:
    float KeyValueFor(float value) const override;
};

// One key, one value: no key range, out-of-range types or ease curves.
class CConstFloatController : public CLinearFloatCtrl {
public:
    // Holds exactly the key (0, 0).
    CConstFloatController();
    explicit CConstFloatController(IAnimatableTarget* /*target*/) : CConstFloatController() {}

    // The first key's value; 0 for a table left empty by a stored form without keys.
    void Evaluate(double time, Reflection::CValue& value) override;
    // Makes no key: null.
    IKey* AddKey(double time, int32_t flags) override;
    // Refuses every key: -1, and the caller keeps the key.
    int32_t InsertKey(IKey* key) override;
    void MapKeyTimes(const ITimeMapper& mapper, int32_t flags) override;

    float GetConstantValue() const;
};

} // namespace Ostrel::Scene
