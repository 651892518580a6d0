# The new-item dialogs' tests load a position-helper layout, sprite files and a trail effect written
# with the writers of tools/placetool, tools/sprtool and tools/pfxgen.
set(OSTREL_TEST_DEPENDS tools_placetool tools_sprtool tools_pfxgen engine_scene_controllers)
