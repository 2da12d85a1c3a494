# The reference-counting pointer and the font and device-context owners, over a fake text back end.
ruvima_test(test_display_gdi
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/com_ptr_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/font_test.cpp
  LIBS ruvima_display ruvima_platform ruvima_cp932 ruvima_platform_headless ruvima_platform_media ruvima_base)
