# Layouts with scenes are written with the layout writer of tools/placetool, beside sprite files of
# tools/sprtool and effects of tools/pfxgen.
set(OSTREL_TEST_DEPENDS tools_placetool tools_sprtool tools_pfxgen engine_scene_controllers engine_app)
# The brand layout of the demo data set the build generates.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
