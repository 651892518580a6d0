# The fixtures are written with the effect-file writer of tools/pfxgen; one test draws through OpenGL.
set(OSTREL_TEST_DEPENDS tools_pfxgen engine_graphics_opengl)
set(OSTREL_TEST_LABELS gl)
