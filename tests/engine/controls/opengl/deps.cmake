# Fonts and bar sprites written with the sprite-file writer of tools/sprtool, loaded through the
# sprite library and drawn by the controls through the recording and the OpenGL back ends.
set(OSTREL_TEST_DEPENDS engine_controls engine_sprite tools_sprtool engine_graphics_opengl)
set(OSTREL_TEST_LABELS gl)
