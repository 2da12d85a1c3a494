ruvima_test(test_tools_savdump
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/savdump_test.cpp
  LIBS ruvima_savdump ruvima_base ruvima_platform ruvima_cp932)
