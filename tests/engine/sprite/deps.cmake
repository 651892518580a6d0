# The fixtures are written with the sprite-file writer of tools/sprtool; the screenshot test draws
# through the OpenGL back end.
set(OSTREL_TEST_DEPENDS tools_sprtool engine_graphics_opengl)
set(OSTREL_TEST_LABELS gl)
