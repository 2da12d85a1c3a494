# CP932 stepping and comparison, the conversions to the system's forms, and OS paths.
ruvima_test(test_platform_text
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cp932_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/os_path_test.cpp
  LIBS ruvima_platform ruvima_cp932)
