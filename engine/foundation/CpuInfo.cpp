#include "engine/foundation/CpuInfo.h"

#include "platform/Threading.h"
#include "platform/Time.h"

namespace Ostrel {

namespace {

constexpr uint32_t kBasicLeafFeatures = 1;
constexpr uint32_t kExtendedLeafBase = 0x80000000;
constexpr uint32_t kExtendedLeafFeatures = 0x80000001;
constexpr uint32_t kExtendedLeafPowerManagement = 0x80000007;

constexpr uint32_t Bit(unsigned index)
{
    return uint32_t{1} << index;
}

struct SFeatureBit {
    CCpuInfo::EFeature feature;
    uint32_t mask;
};

constexpr SFeatureBit kBasicFeatureBits[] = {
    {CCpuInfo::FEATURE_TIME_STAMP_COUNTER, Bit(4)}, {CCpuInfo::FEATURE_MMX, Bit(23)},
    {CCpuInfo::FEATURE_SSE, Bit(25)},               {CCpuInfo::FEATURE_SSE2, Bit(26)},
    {CCpuInfo::FEATURE_THERMAL_MONITOR, Bit(29)},   {CCpuInfo::FEATURE_ACPI_CLOCK_CONTROL, Bit(22)},
};

constexpr SFeatureBit kExtendedFeatureBits[] = {
    {CCpuInfo::FEATURE_AMD_MMX, Bit(22)},
    {CCpuInfo::FEATURE_3DNOW, Bit(31)},
    {CCpuInfo::FEATURE_3DNOW_EXTENSIONS, Bit(30)},
};

template <size_t Count>
uint32_t CollectFeatures(uint32_t edx, const SFeatureBit (&bits)[Count])
{
    uint32_t features = 0;
    for (const SFeatureBit& bit : bits) {
        if ((edx & bit.mask) != 0) {
            features |= bit.feature;
        }
    }
    return features;
}

// Gives the thread back its priority on every way out of the measurement.
class CRaisedPriority {
public:
    CRaisedPriority()
        : m_previous(Platform::RaiseThreadPriority())
    {
    }
    CRaisedPriority(const CRaisedPriority&) = delete;
    CRaisedPriority& operator=(const CRaisedPriority&) = delete;
    ~CRaisedPriority() { Platform::RestoreThreadPriority(m_previous); }

private:
    Platform::ThreadPriority m_previous;
};

} // namespace

CCpuInfo::SProcessorAccess CCpuInfo::GetSystemAccess() noexcept
{
    return {&Platform::HasCpuid, &Platform::ReadCpuid, &Platform::ReadTimeStampCounter,
            &Platform::GetPerformanceCounter, &Platform::GetPerformanceFrequency};
}

CCpuInfo::CCpuInfo(const SProcessorAccess& access) noexcept
    : m_access(access)
{
}

void CCpuInfo::Detect()
{
    m_features = 0;
    if (!m_access.hasCpuid()) {
        return;
    }
    const uint32_t highestLeaf = m_access.readCpuid(0).eax;
    const uint32_t highestExtendedLeaf = m_access.readCpuid(kExtendedLeafBase).eax;
    const Platform::CpuidRegisters leaf1 = ReadLeafIfPresent(kBasicLeafFeatures, highestLeaf);
    const Platform::CpuidRegisters extendedLeaf1 = ReadLeafIfPresent(kExtendedLeafFeatures, highestExtendedLeaf);

    m_features = CollectFeatures(leaf1.edx, kBasicFeatureBits) | CollectFeatures(extendedLeaf1.edx, kExtendedFeatureBits);
    if (HasPowerStates(leaf1, highestExtendedLeaf)) {
        m_features |= FEATURE_POWER_STATES;
    }
}

void CCpuInfo::MeasureClock()
{
    m_megahertz = 0;
    const CRaisedPriority raisedPriority;
    const int64_t frequency = m_access.readPerformanceFrequency();
    if (frequency == 0) {
        return;
    }
    const bool hasCounter = HasFeature(FEATURE_TIME_STAMP_COUNTER);
    const int64_t target = m_access.readPerformanceCounter() + frequency / 100;
    const uint64_t first = hasCounter ? m_access.readTimeStampCounter() : 0;
    while (m_access.readPerformanceCounter() < target) {
    }
    const uint64_t second = hasCounter ? m_access.readTimeStampCounter() : 0;
    m_megahertz = static_cast<uint32_t>((second - first) / 10'000);
}

Platform::CpuidRegisters CCpuInfo::ReadLeafIfPresent(uint32_t leaf, uint32_t highestLeaf) const
{
    if (highestLeaf < leaf) {
        return {};
    }
    return m_access.readCpuid(leaf);
}

bool CCpuInfo::HasPowerStates(const Platform::CpuidRegisters& leaf1, uint32_t highestExtendedLeaf) const
{
    const uint32_t family = (leaf1.eax >> 8) & 0xF;
    const uint32_t extendedModel = (leaf1.eax >> 16) & 0xF;
    const uint32_t extendedFamily = (leaf1.eax >> 20) & 0xFF;
    if (extendedFamily == 0) {
        if (family != 0xF || extendedModel > 6) {
            return false;
        }
        const uint32_t frequencyAndVoltageControl = Bit(1) | Bit(2);
        const uint32_t edx = ReadLeafIfPresent(kExtendedLeafPowerManagement, highestExtendedLeaf).edx;
        return (edx & frequencyAndVoltageControl) == frequencyAndVoltageControl;
    }
    const uint32_t hardwarePowerStates = Bit(7);
    return (ReadLeafIfPresent(kExtendedLeafPowerManagement, highestExtendedLeaf).edx & hardwarePowerStates) != 0;
}

CCpuInfo& GetCpuInfo()
{
    static CCpuInfo info;
    return info;
}

} // namespace Ostrel
