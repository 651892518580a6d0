# The farm buildings stand on the buildings' fixture: a level without resources and layouts made in
# memory, with the registration lists of the engine's start-up.
set(OSTREL_TEST_DEPENDS engine_app)
target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests/game/world/buildings/BuildingsFixture.cpp")
