# The demo data set's define file is read through the game's own loader.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
