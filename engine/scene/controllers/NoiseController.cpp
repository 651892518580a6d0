/*
 * Computes a float from time and m_settings alone, with no key table behind it. Interpolate boxes
 * what GetValue samples, and the noise chunk saves and restores the same settings.
 */
#include "engine/scene/controllers/NoiseController.h"

#include "engine/foundation/Archive.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/SceneChunks.h"

namespace Ostrel::Scene {

using Reflection::CValue;

CNoiseFloatControl::CNoiseFloatControl()
{
    // The controller is its own target: the strength it exposes as a parameter lives in this same
    // object.
    SetTarget(Reflection::MakeValue<CNoiseFloatControl*>(this));
    BuildParams();
    // Builds the noise tables now rather than in the middle of the first frame.
    static_cast<void>(GetValue(0.0));
}

bool CNoiseFloatControl::Serialize(CArchive& archive, int32_t version)
{
    // Calls CController directly, past the CStdController base, whose curve lists would otherwise
    // enter the stored form.
    if (!CController::Serialize(archive, version)) {
        return false;
    }
    SerializeNoiseChunk(archive);
    return true;
}

void CNoiseFloatControl::SerializeNoiseChunk(CArchive& archive)
{
    if (archive.IsWriting()) {
        // The data is five floats, one byte for the flag and the offset float: 20 + 1 + 4 = 25
        // bytes. Reading must follow the same order.
        archive.BeginChunk(CFileChunk(NOISE_CHUNK_ID, NOISE_CHUNK_VERSION));
        const float fields[] = {m_settings.phase, m_settings.frequency, m_settings.strength, m_settings.rampIn,
                                m_reserved};
        archive.Write(fields, sizeof(fields));
        const uint8_t positive = m_settings.positive ? 1 : 0;
        archive.Write(&positive, sizeof(positive));
        archive.Write(&m_settings.offset, sizeof(m_settings.offset));
        archive.EndChunk();
        return;
    }
    CFileChunk chunk;
    ReadExpectedChunk(archive, chunk, NOISE_CHUNK_ID);
    // Read into a copy: a short read leaves the controller as it was.
    Direct::SNoiseSettings settings = m_settings;
    settings.phase = archive.ReadFloat();
    settings.frequency = archive.ReadFloat();
    settings.strength = archive.ReadFloat();
    settings.rampIn = archive.ReadFloat();
    const float reserved = archive.ReadFloat();
    archive.ReadBool(settings.positive);
    // Version 257 ends after the flag, so reading on would run past its data. The offset then
    // keeps the value the controller already had, because settings began as a copy.
    if (chunk.GetVersion() > NOISE_CHUNK_VERSION_WITHOUT_OFFSET) {
        settings.offset = archive.ReadFloat();
    }
    m_settings = settings;
    m_reserved = reserved;
}

CTimeRange CNoiseFloatControl::GetKeyRange(int32_t /*flags*/) const
{
    return CTimeRange{EMPTY_RANGE_TIME, -EMPTY_RANGE_TIME};
}

void CNoiseFloatControl::Interpolate(double time, CValue& value)
{
    value = Reflection::MakeValue(GetValue(time));
}

} // namespace Ostrel::Scene
