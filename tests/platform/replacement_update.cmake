# A second descriptor, for reading and writing, on a begun replacement's temporary file.
ruvima_test(test_platform_replacement_update
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/replacement_update_test.cpp
  LIBS ruvima_platform ruvima_cp932 ruvima_base)
