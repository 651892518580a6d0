# The scene is drawn through both back ends, and the driver table falls back from one to the other.
set(OSTREL_TEST_DEPENDS engine_graphics_opengl engine_app)
set(OSTREL_TEST_LABELS gl)
