#include "platform/LeakCheck.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_HAS_ADDRESS_SANITIZER 1
#endif
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define OSTREL_HAS_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_HAS_ADDRESS_SANITIZER 1
#define OSTREL_HAS_LEAK_CHECKER 1
#endif
#ifdef OSTREL_HAS_LEAK_CHECKER
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>
#endif

#ifdef OSTREL_HAS_ADDRESS_SANITIZER
// The runtime's __tls_get_addr hook (up to GCC 13) takes any thread-storage block that lands at one
// page offset for the header an old glibc put there, and reads a range from the words before it.
// The leak checker later scans that made-up range and, now and then, crashes at exit on a test that
// passed. glibc has not written that header since 2.25, so the hook only ever misleads us here.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

namespace Ostrel::Platform {

void CheckLeaksBeforeExit()
{
#ifdef OSTREL_HAS_LEAK_CHECKER
    __lsan_do_leak_check();
#endif
}

void KeepLoadedLibrariesForLeakCheck()
{
#ifdef OSTREL_HAS_LEAK_CHECKER
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The program itself has an empty name; RTLD_NOLOAD only marks what is already there.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

} // namespace Ostrel::Platform
