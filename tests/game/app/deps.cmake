# The start-up test runs the program's application on the demo data set the build makes; the
# layout tests build controls from layouts made in memory; the 9-part sprite fixtures are written
# with the sprite-file writer of tools/sprtool; the desktop and comic tests write their layouts with the demo
# data generator's layout writer, and so do the screen tests, which start the program on data
# folders of their own; the game set's check rewrites an effect file with tools/pfxgen.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
set(OSTREL_TEST_DEPENDS engine_sound_testing tools_sprtool tools_placetool tools_demo_data tools_pfxgen)
set(OSTREL_TEST_LABELS gl)
# Each case plays the real program, whose frames are mostly the software rasteriser's work. Drawn
# in the program's own thread (no rasteriser threads), a shard keeps one core busy and takes about
# a fifth less CPU than with two threads beside it, though each frame takes longer: CTest counts one
# core for it, so a full run keeps every core busy without stretching the frames past the tests'
# waits.
set(OSTREL_TEST_PROCESSORS 1)
list(APPEND OSTREL_TEST_ENVIRONMENT "LP_NUM_THREADS=0")
# The level, the application, its engine, parts and desktop and the units, parsed once for these
# tests: a paired sample of ten of their sources compiled in 101 CPU s with the shared header alone
# and in 73 s with this one.
set(OSTREL_TEST_PCH_HEADERS
    <SDL.h> <game/world/level/KXLevel.h> <game/world/level/LevelObjectID.h> <game/world/units/KXUnit.h>
    <game/app/KXGameApplication.h> <game/app/KXEngine.h> <game/app/GamePart.h> <game/app/GameDesktop.h>)
