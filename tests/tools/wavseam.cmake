ruvima_test(test_tools_wavseam
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wavseam_test.cpp
  LIBS ruvima_wavseam ruvima_base ruvima_platform ruvima_cp932)
