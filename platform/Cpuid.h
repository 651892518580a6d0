#pragma once

#include <cstdint>

// Processor identification and the time-stamp counter. Processors other than x86 report neither.
namespace Ostrel::Platform {

struct CpuidRegisters {
    uint32_t eax = 0;
    uint32_t ebx = 0;
    uint32_t ecx = 0;
    uint32_t edx = 0;
};

bool HasCpuid();
// The registers of one CPUID leaf (sub-leaf 0); zeros without CPUID.
CpuidRegisters ReadCpuid(uint32_t leaf);
// The processor's time-stamp counter; 0 where there is none.
uint64_t ReadTimeStampCounter();

} // namespace Ostrel::Platform
