# The shape tests load layouts written with the layout writer of tools/placetool.
set(OSTREL_TEST_DEPENDS tools_placetool engine_scene_controllers)
