#pragma once

// The noise float controller: smooth pseudo-random motion instead of keys. Its value is gradient
// noise sampled along time, scaled by a strength, optionally moved to non-negative values, faded in
// after time 0 and moved by an offset. The strength is its own animatable parameter "Strenght" (a
// stored name, spelt as scene files spell it).

#include <cstdint>

#include "engine/reflection/Value.h"
#include "engine/scene/DirectEvaluation.h"
#include "engine/scene/StdController.h"

namespace Ostrel::Scene {

inline constexpr int32_t NOISE_CHUNK_ID = 0x1CE;
inline constexpr int32_t NOISE_CHUNK_VERSION = 258;
// Chunks of this version and older hold no value offset.
inline constexpr int32_t NOISE_CHUNK_VERSION_WITHOUT_OFFSET = 257;

class CNoiseFloatControl : public CStdController, public IFloatController {
public:
    CNoiseFloatControl();
    explicit CNoiseFloatControl(IAnimatableTarget* /*target*/) : CNoiseFloatControl() {}

    CStringBase GetDisplayName() const override { return CStringBase("NoiseFloatControl"); }
    // The animatable record and the out-of-range types, then the noise chunk; the standard
    // controller's curve lists are not stored. Reading throws CException for another chunk id.
    bool Serialize(CArchive& archive, int32_t version) override;
    // The noise chunk alone.
    void SerializeNoiseChunk(CArchive& archive);
    bool IsConstant() const override { return false; }
    // Open at both ends for every practical time: the out-of-range types never apply.
    CTimeRange GetKeyRange(int32_t flags) const override;
    void Interpolate(double time, Reflection::CValue& value) override;
    // No keys of its own: every key is refused.
    int32_t InsertKey(IKey* /*key*/) override { return -1; }
    void SortKeys() override {}

    // The noise at the time without the ease curves.
    float GetValue(double time) const { return Direct::NoiseValue(m_settings, time); }

    float GetStrenght() const { return m_settings.strength; }
    void SetStrenght(float value) { m_settings.strength = value; }

    const Direct::SNoiseSettings& GetSettings() const { return m_settings; }
    void SetSettings(const Direct::SNoiseSettings& settings) { m_settings = settings; }
    float GetReserved() const { return m_reserved; }

private:
    Direct::SNoiseSettings m_settings;
    // Stored and loaded; nothing reads it.
    float m_reserved = 0.0f;
};

} // namespace Ostrel::Scene
