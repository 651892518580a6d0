#pragma once

// Compiler helpers shared by the whole engine.

// Marks a printf-style function so that the compiler checks every call's arguments against its format.
#define OSTREL_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(printf, formatIndex, firstArgument)))
