ruvima_test(test_base_thread
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/thread_test.cpp
  LIBS ruvima_base ruvima_platform ruvima_cp932)
