# The start-up test runs the program's application on the demo data set the build makes; the
# layout tests build controls from layouts made in memory.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
set(OSTREL_TEST_DEPENDS engine_sound_testing)
set(OSTREL_TEST_LABELS gl)
