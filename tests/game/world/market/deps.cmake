# The market's classes are created by class name through the engine's start-up registration lists.
set(OSTREL_TEST_DEPENDS engine_app)
