# The commands run as the real program; the archives it writes are read back with the engine's reader.
add_dependencies(${target} packtool)
target_compile_definitions(${target} PRIVATE OSTREL_PACKTOOL="$<TARGET_FILE:packtool>")
set(OSTREL_TEST_DEPENDS engine_foundation)
