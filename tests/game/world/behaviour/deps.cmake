# The tests that create classes by name run the engine's start-up registration lists.
set(OSTREL_TEST_DEPENDS engine_app)
