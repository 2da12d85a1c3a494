# End-to-end runs of platform-check-headless: scripted input in, trace, stdout and snapshots out.
ruvima_test(test_platform_check
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_check_test.cpp
  LIBS ruvima_platform ruvima_cp932 ruvima_base)
target_compile_definitions(test_platform_check PRIVATE
  PLATFORM_CHECK_HEADLESS="$<TARGET_FILE:platform-check-headless>"
  PLATFORM_CHECK_SDL="$<TARGET_FILE:platform-check>")
add_dependencies(test_platform_check platform-check-headless platform-check)
pkg_check_modules(RUVIMA_TEST_PNG REQUIRED IMPORTED_TARGET libpng zlib)
target_link_libraries(test_platform_check PRIVATE PkgConfig::RUVIMA_TEST_PNG)
