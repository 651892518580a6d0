# The level's objects of the demo data set's map, drawn through the OpenGL back end.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
set(OSTREL_TEST_DEPENDS engine_graphics_opengl engine_image engine_scene_controllers engine_place_animated engine_app tools_sprtool)
set(OSTREL_TEST_LABELS gl)
