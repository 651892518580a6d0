/*
 * Gathers kernel, processor and memory figures from uname, sysconf, sysinfo, getrlimit and /proc
 * into one SSystemInfo. ReadSystemInfo runs the steps, each filling its own fields, so a source
 * that fails leaves its fields at their defaults or a fallback and the rest still get read. The
 * two Parse functions take plain text and need no system call.
 */
#include "platform/SystemInfo.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Ostrel::Platform {

namespace {

// The value after the colon of the first line whose key is exactly `key`; -1 when missing.
int32_t ReadCpuInfoNumber(const std::string& text, const char* key)
{
    std::istringstream lines(text);
    std::string line;
    const std::string wanted(key);
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        // The file pads keys with tabs before the colon. After trimming, the whole key is
        // compared, so "model" does not match "model name".
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
            name.pop_back();
        }
        if (name == wanted) {
            return static_cast<int32_t>(std::strtol(line.c_str() + colon + 1, nullptr, 10));
        }
        if (line.empty()) {
            break;
        }
    }
    return -1;
}

void ReadArchitecture(const char* machine, SSystemInfo& info)
{
    const std::string name(machine);
    if (name == "x86_64") {
        info.processorArchitecture = 9;
        info.processorType = 8664;
    } else if (name.size() == 4 && name[0] == 'i' && name.substr(2) == "86") {
        info.processorArchitecture = 0;
        info.processorType = 586;
    } else if (name == "aarch64") {
        info.processorArchitecture = 12;
    }
}

void ReadMemory(SSystemInfo& info)
{
    struct sysinfo memory {};
    if (sysinfo(&memory) != 0) {
        return;
    }
    // A unit of 0 counts as one byte, so the totals do not all become 0.
    const uint64_t unit = memory.mem_unit == 0 ? 1 : memory.mem_unit;
    info.totalPhysical = static_cast<uint64_t>(memory.totalram) * unit;
    info.availablePhysical = (static_cast<uint64_t>(memory.freeram) + memory.bufferram) * unit;
    // Keeps the load within 0 to 100; a larger available figure would wrap the unsigned
    // subtraction below.
    if (info.availablePhysical > info.totalPhysical) {
        info.availablePhysical = info.totalPhysical;
    }
    if (info.totalPhysical > 0) {
        // With 8 GiB in total and 2 GiB available this is 100 - 25 = 75. The division rounds down,
        // so the load rounds up.
        info.memoryLoad =
            static_cast<int32_t>(100 - info.availablePhysical * 100 / info.totalPhysical);
    }
    info.totalPageFile = info.totalPhysical + static_cast<uint64_t>(memory.totalswap) * unit;
    info.availablePageFile = info.availablePhysical + static_cast<uint64_t>(memory.freeswap) * unit;

    struct rlimit limit {};
    const uint64_t addressSpace = sizeof(void*) == 8 ? (uint64_t{1} << 47) : (uint64_t{1} << 32);
    info.totalVirtual = addressSpace;
    // The process's own limit replaces the address space size (128 TiB for 64-bit pointers, 4 GiB
    // for 32-bit ones) only when it is lower.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < addressSpace) {
        info.totalVirtual = limit.rlim_cur;
    }
    // The process's mapped size, from the first number of /proc/self/statm (in pages).
    uint64_t mappedPages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long long pages = 0;
        if (std::fscanf(statm, "%llu", &pages) == 1) {
            mappedPages = pages;
        }
        std::fclose(statm);
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    const uint64_t mapped = mappedPages * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096);
    // Guards the unsigned subtraction: a mapped size at or above the total gives 0. If statm could
    // not be read, mapped is 0 and the whole total counts as available.
    info.availableVirtual = mapped < info.totalVirtual ? info.totalVirtual - mapped : 0;
}

} // namespace

void ParseCpuInfo(const std::string& text, SSystemInfo& info)
{
    const int32_t family = ReadCpuInfoNumber(text, "cpu family");
    const int32_t model = ReadCpuInfoNumber(text, "model");
    const int32_t stepping = ReadCpuInfoNumber(text, "stepping");
    info.processorLevel = family < 0 ? 0 : family;
    // Model 158 (0x9E) and stepping 10 give 0x9E0A. Missing values count as 0, and the masks keep
    // each part to 8 bits so that the stepping cannot spill into the model.
    info.processorRevision = ((model < 0 ? 0 : model & 0xFF) << 8) | (stepping < 0 ? 0 : stepping & 0xFF);
}

void ParseKernelRelease(const char* release, SSystemInfo& info)
{
    int major = 0;
    int minor = 0;
    int build = 0;
    // Scanning stops at the first part that does not fit and the rest stay 0: "6.1-rc3" gives 6, 1
    // and 0.
    std::sscanf(release, "%d.%d.%d", &major, &minor, &build);
    info.versionMajor = major;
    info.versionMinor = minor;
    info.buildNumber = build;
}

SSystemInfo ReadSystemInfo()
{
    SSystemInfo info;
    struct utsname names {};
    if (uname(&names) == 0) {
        ParseKernelRelease(names.release, info);
        ReadArchitecture(names.machine, info);
    }
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure; the report then counts one processor.
    info.processorCount = processors > 0 ? static_cast<int32_t>(processors) : 1;
    std::ifstream cpuInfo("/proc/cpuinfo");
    if (cpuInfo) {
        std::ostringstream text;
        text << cpuInfo.rdbuf();
        ParseCpuInfo(text.str(), info);
    }
    ReadMemory(info);
    return info;
}

} // namespace Ostrel::Platform
