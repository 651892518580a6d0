# The idle main menu's share of a core, measured in the program's own application on the demo data
# set: out of the default run (label "bench", left out by test.sh), run by `ctest -L bench`.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
set(OSTREL_TEST_DEPENDS tools_sprtool tools_placetool tools_demo_data)
set(OSTREL_TEST_LABELS "gl;bench")
set(OSTREL_TEST_PROCESSORS 2)
