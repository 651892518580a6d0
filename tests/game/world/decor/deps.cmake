# The rain draws sprites of a file written with tools/sprtool; the river's circles play an effect
# written with tools/pfxgen; the statues and the river stand in layouts written with tools/placetool.
set(OSTREL_TEST_DEPENDS tools_sprtool tools_pfxgen tools_placetool engine_scene_controllers)
