# The soak run plays the program's own application on the demo data set for a game hour: it is out
# of the default run (label "soak", left out by test.sh) and is run by `ctest -L soak`. ASan's
# quarantine of freed blocks is kept small, so that the resident size it reads shows the game's
# memory rather than the quarantine filling up.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
set(OSTREL_TEST_DEPENDS tools_sprtool tools_placetool tools_demo_data)
set(OSTREL_TEST_LABELS "gl;soak")
set(OSTREL_TEST_PROCESSORS 2)
set(OSTREL_TEST_ENVIRONMENT "ASAN_OPTIONS=quarantine_size_mb=8")
