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
#include <sanitizer/lsan_interface.h>
#endif

namespace Ostrel::Platform {

void CheckLeaksBeforeExit()
{
#ifdef OSTREL_HAS_LEAK_CHECKER
    __lsan_do_leak_check();
#endif
}

} // namespace Ostrel::Platform
