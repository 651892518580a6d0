# The event commands find their layers in a layout written with the layout writer of tools/placetool.
set(OSTREL_TEST_DEPENDS tools_placetool engine_scene_controllers)
# The sprite reader loads a sprite file of the demo data set.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
