# The program's seams are tried with sprite files written by the sprite-file writer of tools/sprtool
# and loaded through the sprite library.
set(OSTREL_TEST_DEPENDS tools_sprtool engine_sprite)
