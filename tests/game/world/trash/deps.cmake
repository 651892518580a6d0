# The trash tests stand their heaps and random places in layouts written with tools/placetool.
set(OSTREL_TEST_DEPENDS tools_placetool engine_scene_controllers)
