/*
 * Evaluates and edits float key tables by straight-line interpolation. InterpolateKeys finds the
 * two neighbouring keys, EvaluateRange adds the key range and out-of-range types, and the result
 * is boxed in a CValue. Values set at a time pass through the virtual KeyValueFor, so the
 * whole-number form can floor them before they reach a key. The constant form skips interpolation
 * and reads its first key.
 */
#include "engine/scene/controllers/LinearControllers.h"

#include <cmath>
#include <memory>

#include "engine/foundation/Exception.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/DirectEvaluation.h"
#include "engine/scene/ValueRead.h"

namespace Ostrel::Scene {

using Reflection::CValue;
using Reflection::MakeValue;

CLinearFloatCtrl::CLinearFloatCtrl()
{
    // A virtual call made here cannot reach a derived override, so the key goes in even while a
    // CConstFloatController is being built.
    InsertKey(new ILinFloatKey);
}

bool CLinearFloatCtrl::Serialize(CArchive& archive, int32_t version)
{
    // This order is the stored layout. When the key table fails, the linear chunk is neither read
    // nor written.
    if (!CStdKeyTableCtrl::Serialize(archive, version)) {
        return false;
    }
    SerializeLinearChunk(archive);
    return true;
}

void CLinearFloatCtrl::SerializeLinearChunk(CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(CFileChunk(LINEAR_CHUNK_ID, LINEAR_CHUNK_VERSION));
        archive.EndChunk();
        return;
    }
    CFileChunk chunk;
    archive.ReadChunkHeader(chunk, 0);
    if (chunk.GetId() != LINEAR_CHUNK_ID) {
        // Both ids are printed in decimal, so the expected one shows as 4369.
        ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", LINEAR_CHUNK_ID, chunk.GetId());
    }
}

void CLinearFloatCtrl::Interpolate(double time, CValue& value)
{
    value = MakeValue(InterpolateKeys(time));
}

void CLinearFloatCtrl::SetKeyValue(double time, const CValue& value, int32_t /*flags*/)
{
    // Converted first: a value that holds no float throws here, before a key can be inserted.
    const float stored = KeyValueFor(value.Get<float>());
    if (ILinFloatKey* key = FindOrInsertKeyAt(time)) {
        key->value = stored;
    }
    NotifyDependents(REFMSG_CHANGED, true);
}

void CLinearFloatCtrl::GetORTValue(double time, CValue& value)
{
    value = MakeValue(EvaluateRange(time));
}

float CLinearFloatCtrl::InterpolateKeys(double time) const
{
    const STableView table = GetTableView();
    double beforeTime = 0.0;
    double afterTime = 0.0;
    Direct::GetNearKeyTime(table, time, Direct::NEAR_AT_OR_BEFORE, beforeTime);
    Direct::GetNearKeyTime(table, time, Direct::NEAR_AT_OR_AFTER, afterTime);
    const int before = Direct::FindKeyAtTime(table, beforeTime);
    const int after = Direct::FindKeyAtTime(table, afterTime);
    if (before < 0) {
        return after < 0 ? 0.0f : table.GetKey(after)->value;
    }
    const ILinFloatKey& k0 = *table.GetKey(before);
    // A NaN key time, which only a damaged file gives, is found by no look-up.
    if (after < 0) {
        return k0.value;
    }
    const ILinFloatKey& k1 = *table.GetKey(after);
    double ratio = 0.0;
    // Exactly on a key both look-ups give that key, and the ratio stays 0 instead of dividing by
    // zero. Otherwise, keys at 1 and 3 with values 10 and 30 give at time 1.5 the ratio -1.5 / -2
    // = 0.75, and 30 + (10 - 30) * 0.75 = 15.
    if (std::abs(k0.time - k1.time) >= 0.0001) {
        ratio = (time - k1.time) / (k0.time - k1.time);
    }
    const double v0 = k0.value;
    const double v1 = k1.value;
    return static_cast<float>(v1 + (v0 - v1) * ratio);
}

float CLinearFloatCtrl::EvaluateRange(double time) const
{
    return Direct::EvaluateRange(*this, time, [this](double at) { return InterpolateKeys(at); });
}

void CLinearIntCtrl::OffsetKeyValues(const CValue& delta, bool selectedOnly)
{
    float offset = 0.0f;
    if (!TryReadFloat(delta, offset)) {
        return;
    }
    for (int32_t index = 0; index < GetNumKeys(); ++index) {
        if (!selectedOnly || IsKeySelected(index)) {
            ILinFloatKey* key = GetKey(index);
            // The sum is rounded half up: 2 with an offset of 0.5 becomes 3.
            key->value = Direct::RoundToWhole(key->value + offset);
        }
    }
}

void CLinearIntCtrl::RoundKeyValues(bool selectedOnly)
{
    for (int32_t index = 0; index < GetNumKeys(); ++index) {
        if (!selectedOnly || IsKeySelected(index)) {
            ILinFloatKey* key = GetKey(index);
            key->value = std::floor(key->value);
        }
    }
}

void CLinearIntCtrl::GetORTValue(double time, CValue& value)
{
    value = MakeValue(EvaluateRounded(time));
}

float CLinearIntCtrl::EvaluateRounded(double time) const
{
    return Direct::RoundToWhole(EvaluateRange(time));
}

float CLinearIntCtrl::KeyValueFor(float value) const
{
    // Rounds towards minus infinity: 2.7 is stored as 2 and -0.5 as -1.
    return std::floor(value);
}

CConstFloatController::CConstFloatController()
{
    // The base constructor has already inserted a key, so the table is emptied first. AppendKey is
    // needed because this class's InsertKey refuses every key.
    DeleteKeys(0);
    AppendKey(std::make_unique<ILinFloatKey>());
}

void CConstFloatController::Evaluate(double /*time*/, CValue& value)
{
    value = MakeValue(GetConstantValue());
}

float CConstFloatController::GetConstantValue() const
{
    const ILinFloatKey* first = GetKey(0);
    return first != nullptr ? first->value : 0.0f;
}

IKey* CConstFloatController::AddKey(double /*time*/, int32_t /*flags*/)
{
    return nullptr;
}

int32_t CConstFloatController::InsertKey(IKey* /*key*/)
{
    return -1;
}

// Retiming does nothing, since Evaluate reads the first key without looking at its time.
void CConstFloatController::MapKeyTimes(const ITimeMapper& /*mapper*/, int32_t /*flags*/) {}

} // namespace Ostrel::Scene
