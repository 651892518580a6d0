# The demo data set's define file is read through the game's own loader.
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
# The interior items' tests load layouts written with the layout writer of tools/placetool after
# the program's start-up registrations, and draw the demo's interior through the OpenGL back end.
set(OSTREL_TEST_DEPENDS tools_placetool engine_scene_controllers engine_place_animated engine_app
                        engine_graphics_opengl)
set(OSTREL_TEST_LABELS gl)
