# The driver-table test starts the back end the way the application does.
set(OSTREL_TEST_DEPENDS engine_app)
