# Replacing a file whole: the platform's primitive and the stream over it.
ruvima_test(test_base_replace
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_replace_test.cpp
  LIBS ruvima_base ruvima_platform)
