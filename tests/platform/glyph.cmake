ruvima_test(test_platform_glyph
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/glyph_test.cpp
  LIBS ruvima_platform_headless ruvima_platform_media ruvima_platform ruvima_cp932 ruvima_base)
