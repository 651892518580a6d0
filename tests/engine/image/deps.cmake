# The fixtures are made by the image testing library.
set(OSTREL_TEST_DEPENDS engine_image_testing)
