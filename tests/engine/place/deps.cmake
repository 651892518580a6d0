# Whole place files are written with the layout writer of tools/placetool, beside sprite files of
# tools/sprtool and effects of tools/pfxgen; one test starts the standard application on OpenGL.
set(OSTREL_TEST_DEPENDS tools_placetool tools_sprtool tools_pfxgen engine_scene_controllers engine_app engine_graphics_opengl)
set(OSTREL_TEST_LABELS gl)
