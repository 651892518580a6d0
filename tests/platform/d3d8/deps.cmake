# Our Direct3D 8 substitute draws through OpenGL.
set(OSTREL_TEST_LABELS gl)
