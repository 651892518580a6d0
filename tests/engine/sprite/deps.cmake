# The fixtures are written with the sprite-file writer of tools/sprtool; the screenshot test draws
# through the OpenGL back end; the sprite library test reads a place layout from tools/placetool.
set(OSTREL_TEST_DEPENDS tools_sprtool tools_placetool engine_graphics_opengl)
set(OSTREL_TEST_LABELS gl)
