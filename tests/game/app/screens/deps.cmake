# The screens' walk starts the program's own application on the demo data set the build makes,
# through the OpenGL and the Direct3D 8 back ends, and compares its frames with the reference
# pictures in tests/data/screens (OSTREL_UPDATE_SCREENS=1 rewrites them). What fails is written to
# the build's test output folder.
find_package(PNG REQUIRED)
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE
    OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}"
    OSTREL_SCREENS_REFERENCE_DIR="${PROJECT_SOURCE_DIR}/tests/data/screens"
    OSTREL_SCREENS_OUTPUT_DIR="${CMAKE_BINARY_DIR}/Testing/screens")
set(OSTREL_TEST_DEPENDS game_app engine_app engine_graphics_opengl PNG::PNG)
set(OSTREL_TEST_LABELS "gl;screens")
# Eight walks of the real program run at once in it.
set(OSTREL_TEST_PROCESSORS 4)
