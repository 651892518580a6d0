# A font written with the sprite-file writer of tools/sprtool, loaded through the sprite library and
# drawn by the controls through the OpenGL back end.
set(OSTREL_TEST_DEPENDS engine_controls engine_sprite tools_sprtool engine_graphics_opengl)
set(OSTREL_TEST_LABELS gl)
