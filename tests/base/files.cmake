ruvima_test(test_base_files
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_stream_test.cpp
  LIBS ruvima_base ruvima_platform ruvima_cp932)
