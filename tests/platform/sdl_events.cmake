# The SDL back end's own event conversion and title, under SDL's dummy video driver: events are
# pushed into SDL's queue and read back as window messages.
ruvima_test(test_platform_sdl_events
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sdl_events_test.cpp
  LIBS ruvima_platform_sdl ruvima_platform_media ruvima_platform ruvima_cp932 ruvima_base)
