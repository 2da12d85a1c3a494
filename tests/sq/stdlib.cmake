# The standard libraries. Their VM-free core is tested on its own; the C-level tests of the
# bindings need the language target.
ruvima_test(test_sqstd_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/regex_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/format_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/script_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/crt_rand_test.cpp
  LIBS ruvima_sqstd_core ruvima_base ruvima_platform ruvima_cp932)

ruvima_test(test_sqstd_api
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/io_api_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/closure_io_test.cpp
  LIBS ruvima_sq ruvima_base ruvima_platform ruvima_cp932)
target_compile_definitions(test_sqstd_api PRIVATE
  RUVIMA_SQ_SCRIPTS="${CMAKE_CURRENT_LIST_DIR}/scripts")
