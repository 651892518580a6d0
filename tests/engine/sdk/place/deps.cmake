# The fixtures are written with the layout writer of tools/placetool, which also holds the stand-in
# sprite and emitter libraries.
set(OSTREL_TEST_DEPENDS tools_placetool)
