#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/LeakCheck.h"

// Every test program runs headless: SDL draws off screen and plays into a dummy device, unless a
// test or the caller chose another driver.
int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // CTest runs as many test programs as there are cores, and Mesa's software rasteriser would
    // start a thread per core in each of them: two threads each keep the machine from drowning
    // in threads, which stretched the run tests' frames past their waits.
    setenv("LP_NUM_THREADS", "2", 0);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Ostrel::Platform::CheckLeaksBeforeExit();
    return result;
}
