# A framed layer written with the sprite-file writer of tools/sprtool and the layout writer of
# tools/placetool, built by the controls builder and drawn through the OpenGL back end.
set(OSTREL_TEST_DEPENDS tools_sprtool tools_placetool engine_graphics_opengl engine_image engine_scene_controllers)
set(OSTREL_TEST_LABELS gl)
