# The shape tests load layouts written with the layout writer of tools/placetool, with sprite files
# and effects of tools/sprtool and tools/pfxgen.
set(OSTREL_TEST_DEPENDS tools_placetool tools_sprtool tools_pfxgen engine_scene_controllers)
