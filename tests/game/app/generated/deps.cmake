# Layouts with scenes are written with the layout writer of tools/placetool, beside sprite files of
# tools/sprtool and effects of tools/pfxgen.
set(OSTREL_TEST_DEPENDS tools_placetool tools_sprtool tools_pfxgen engine_scene_controllers engine_app)
