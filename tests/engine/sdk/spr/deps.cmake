# Chunks are written with the layout writer of tools/placetool and `.spr` files with tools/sprtool;
# the data-folder fixture of the sprite tests brings the recording renderer.
set(OSTREL_TEST_DEPENDS tools_placetool tools_sprtool engine_graphics)
