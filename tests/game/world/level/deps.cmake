# The resource sets load the demo data set's layouts, sprite files, fonts and sounds; the effect
# files of the particle-effects tests are written with the effect-file writer of tools/pfxgen.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
set(OSTREL_TEST_DEPENDS engine_place_animated engine_scene_controllers tools_pfxgen)
# One test draws effects through the OpenGL back end.
list(APPEND OSTREL_TEST_DEPENDS engine_graphics_opengl)
set(OSTREL_TEST_LABELS gl)
# The registry tests run the engine's start-up registration lists.
list(APPEND OSTREL_TEST_DEPENDS engine_app)
# The walk-grid and position-set tests load layouts written with the layout writer of tools/placetool.
list(APPEND OSTREL_TEST_DEPENDS tools_placetool)
# The level's drawing is compared with a reference picture written with tools/sprtool's PNG writer.
list(APPEND OSTREL_TEST_DEPENDS engine_image tools_sprtool)
