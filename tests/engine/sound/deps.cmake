# The tests make their sound files with the sound test-file library (WAVE writer, Ogg encoder).
set(OSTREL_TEST_DEPENDS engine_sound_testing)
