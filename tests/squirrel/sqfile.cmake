ruvima_test(test_squirrel_sqfile
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sqfile_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script_paths_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script_file_replacement_test.cpp
  LIBS ruvima_squirrel ruvima_sq ruvima_scenario ruvima_base ruvima_platform ruvima_cp932)
