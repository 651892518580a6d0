# The shape tests load layouts written with the layout writer of tools/placetool, with sprite files
# and effects of tools/sprtool and tools/pfxgen.
set(OSTREL_TEST_DEPENDS tools_placetool tools_sprtool tools_pfxgen engine_scene_controllers)
# The placed objects' panels and hint effect load the demo data set's menus layout and hint effect.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
