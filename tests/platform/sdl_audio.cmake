ruvima_test(test_platform_sdl_audio
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sdl_audio_test.cpp
  LIBS ruvima_platform_sdl ruvima_platform_media ruvima_platform ruvima_cp932 ruvima_base)
