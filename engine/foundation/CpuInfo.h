#pragma once

#include <cstdint>

#include "platform/Cpuid.h"

namespace Ostrel {

// What start-up learns of the processor: its features, its clock speed and how many there are.
class CCpuInfo {
public:
    enum EFeature : uint32_t {
        FEATURE_TIME_STAMP_COUNTER = 0x1,
        FEATURE_MMX = 0x2,
        FEATURE_AMD_MMX = 0x4,
        FEATURE_3DNOW = 0x10,
        FEATURE_3DNOW_EXTENSIONS = 0x20,
        FEATURE_SSE = 0x40,
        FEATURE_SSE2 = 0x80,
        FEATURE_THERMAL_MONITOR = 0x200,
        FEATURE_ACPI_CLOCK_CONTROL = 0x400,
        FEATURE_POWER_STATES = 0x800,
    };

    // How the record reaches the processor and the performance counter.
    struct SProcessorAccess {
        bool (*hasCpuid)();
        Platform::CpuidRegisters (*readCpuid)(uint32_t leaf);
        uint64_t (*readTimeStampCounter)();
        int64_t (*readPerformanceCounter)();
        int64_t (*readPerformanceFrequency)();
    };

    static SProcessorAccess GetSystemAccess() noexcept;

    explicit CCpuInfo(const SProcessorAccess& access = GetSystemAccess()) noexcept;

    // Reads the feature flags from the processor identification.
    void Detect();
    // Counts the time-stamp counter's ticks over 10 ms of the performance counter.
    void MeasureClock();

    uint32_t GetFeatures() const noexcept { return m_features; }
    bool HasFeature(EFeature feature) const noexcept { return (m_features & feature) != 0; }
    uint32_t GetMegahertz() const noexcept { return m_megahertz; }
    uint32_t GetProcessorCount() const noexcept { return m_processorCount; }
    void SetProcessorCount(uint32_t count) noexcept { m_processorCount = count; }

private:
    Platform::CpuidRegisters ReadLeafIfPresent(uint32_t leaf, uint32_t highestLeaf) const;
    bool HasPowerStates(const Platform::CpuidRegisters& leaf1, uint32_t highestExtendedLeaf) const;

    SProcessorAccess m_access;
    uint32_t m_features = 0;
    uint32_t m_megahertz = 0;
    uint32_t m_processorCount = 1;
};

CCpuInfo& GetCpuInfo();

} // namespace Ostrel
