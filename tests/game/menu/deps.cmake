# The framed dialogs' tests write their nine-part sprites with the sprite-file writer of tools/sprtool.
set(OSTREL_TEST_DEPENDS tools_sprtool)
