#pragma once

#include <cstdint>
#include <string>

// What the system report tells of the machine.
namespace Ostrel::Platform {

struct SSystemInfo {
    // The kernel release's first three numbers, and 0 for a system of the Windows kind.
    int32_t versionMajor = 0;
    int32_t versionMinor = 0;
    int32_t buildNumber = 0;
    int32_t platform = 0;

    int32_t processorCount = 0;
    // The processor kind as the report's numbers give it: 586 or 8664 for the x86 kinds.
    int32_t processorType = 0;
    // 0 x86, 9 x86-64, 12 ARM64, 0xFFFF unknown.
    int32_t processorArchitecture = 0xFFFF;
    // The family, and the model and stepping as (model << 8) | stepping.
    int32_t processorLevel = 0;
    int32_t processorRevision = 0;

    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    int32_t memoryLoad = 0;
    // Physical memory and swap together, as a page file counts.
    uint64_t totalPageFile = 0;
    uint64_t availablePageFile = 0;
    uint64_t totalVirtual = 0;
    uint64_t availableVirtual = 0;
};

SSystemInfo ReadSystemInfo();

// Reads "family", "model" and "stepping" from the text of /proc/cpuinfo (the first processor).
void ParseCpuInfo(const std::string& text, SSystemInfo& info);
// The first three numbers of a kernel release such as "6.1.0-13-amd64".
void ParseKernelRelease(const char* release, SSystemInfo& info);

} // namespace Ostrel::Platform
