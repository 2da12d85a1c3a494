ruvima_test(test_base_paths
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/path_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fs_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/strings_test.cpp
  LIBS ruvima_base ruvima_platform ruvima_cp932)
