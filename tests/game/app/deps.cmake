# The 9-part sprite fixtures are written with the sprite-file writer of tools/sprtool.
set(OSTREL_TEST_DEPENDS tools_sprtool)
