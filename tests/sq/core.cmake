# The script language core: the C API tests.
file(GLOB sq_api_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/api/*.cpp)
# the test support library brings the log capture, which needs base and platform
ruvima_test(test_sq_api SOURCES ${sq_api_tests} LIBS ruvima_sq ruvima_base ruvima_platform ruvima_cp932)
target_compile_definitions(test_sq_api PRIVATE SQ_SCRIPTS_DIR="${CMAKE_CURRENT_LIST_DIR}/scripts")
