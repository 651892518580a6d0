# Fonts and bar sprites written with the sprite-file writer of tools/sprtool and layouts of the
# layout writer of tools/placetool, loaded through the sprite and place libraries and drawn by the
# controls through the recording and the OpenGL back ends.
set(OSTREL_TEST_DEPENDS engine_controls engine_sprite engine_place engine_scene_controllers tools_sprtool
    tools_placetool engine_graphics_opengl engine_image)
set(OSTREL_TEST_LABELS gl)
