# Replacing a file whole (the platform's primitive and the stream over it), and reading one in
# chunks.
ruvima_test(test_base_replace
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/file_replace_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buffered_in_test.cpp
  LIBS ruvima_base ruvima_platform ruvima_cp932)
