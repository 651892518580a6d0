# The determinism test runs the real generator; the contract tests read the data set the build made,
# one of them through the OpenGL back end.
add_dependencies(${target} demo_data demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DATA="$<TARGET_FILE:demo_data>"
                                             OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
set(OSTREL_TEST_DEPENDS engine_sound_testing engine_graphics_opengl tools_placetool engine_app)
set(OSTREL_TEST_LABELS gl)
