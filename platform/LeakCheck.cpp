#include "platform/LeakCheck.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define OSTREL_HAS_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_HAS_LEAK_CHECKER 1
#endif
#ifdef OSTREL_HAS_LEAK_CHECKER
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>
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
