ruvima_test(test_display_x_sound
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/x_sound_test.cpp
  LIBS ruvima_display ruvima_image ruvima_platform_headless ruvima_platform_media ruvima_platform ruvima_cp932 ruvima_base)
ruvima_tsan_test(test_display_x_sound XSoundTest.TermIsSafeWhileTheSoundThreadUsesItsBuffers)
