#pragma once

#include <gtest/gtest.h>

#include <string>

namespace OstrelTest {

// Empty when this machine can make an OpenGL context in an SDL window of the video driver in use,
// else the reason it cannot. Tried once per program.
const std::string& GlContextUnavailable();

} // namespace OstrelTest

// Skips the running test, saying why, where no OpenGL context can be made. For test bodies and
// SetUp.
#define OSTREL_SKIP_WITHOUT_GL()                                                                             \
    do {                                                                                                     \
        if (!OstrelTest::GlContextUnavailable().empty()) {                                                   \
            GTEST_SKIP() << "no OpenGL context can be made here: " << OstrelTest::GlContextUnavailable();    \
        }                                                                                                    \
    } while (false)
