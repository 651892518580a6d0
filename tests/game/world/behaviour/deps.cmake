# The tests that create classes by name run the engine's start-up registration lists; the action
# texts are read from the demo data set's locale file.
set(OSTREL_TEST_DEPENDS engine_app)
add_dependencies(${target} demo_data_set)
target_compile_definitions(${target} PRIVATE OSTREL_DEMO_DIR="${OSTREL_DEMO_DIR}")
