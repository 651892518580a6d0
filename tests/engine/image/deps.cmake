# The fixtures compute PNG checksums with zlib.
find_package(ZLIB REQUIRED)
set(OSTREL_TEST_DEPENDS ZLIB::ZLIB)
