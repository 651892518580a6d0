#include "platform/Cpuid.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#define OSTREL_HAS_X86_CPUID 1
#else
#define OSTREL_HAS_X86_CPUID 0
#endif

namespace Ostrel::Platform {

bool HasCpuid()
{
#if defined(__x86_64__)
    return true;
#elif OSTREL_HAS_X86_CPUID
    // Tests whether the ID bit of the flags register can be toggled.
    return __get_cpuid_max(0, nullptr) != 0;
#else
    return false;
#endif
}

CpuidRegisters ReadCpuid(uint32_t leaf)
{
    CpuidRegisters registers;
#if OSTREL_HAS_X86_CPUID
    if (HasCpuid()) {
        __cpuid_count(leaf, 0, registers.eax, registers.ebx, registers.ecx, registers.edx);
    }
#else
    static_cast<void>(leaf);
#endif
    return registers;
}

uint64_t ReadTimeStampCounter()
{
#if OSTREL_HAS_X86_CPUID
    return __rdtsc();
#else
    return 0;
#endif
}

} // namespace Ostrel::Platform
