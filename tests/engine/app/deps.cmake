# The program's seams are tried with sprite files written by the sprite-file writer of tools/sprtool
# and loaded through the sprite library, and with layouts of the layout writer of tools/placetool.
set(OSTREL_TEST_DEPENDS tools_sprtool tools_placetool engine_sprite engine_place)
