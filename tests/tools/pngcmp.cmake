ruvima_test(test_tools_pngcmp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pngcmp_test.cpp
  LIBS ruvima_pngcmp ruvima_image ruvima_base ruvima_platform ruvima_cp932)
