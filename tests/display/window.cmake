# Window objects, the full-screen geometry and presentation, over the headless back end.
ruvima_test(test_display_window
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/geometry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/x_window_test.cpp
  LIBS ruvima_display ruvima_image ruvima_platform ruvima_cp932 ruvima_platform_headless ruvima_platform_media ruvima_base)
