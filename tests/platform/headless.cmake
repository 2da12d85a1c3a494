# The headless back end: virtual clock rules, the input script, the trace and captures.
ruvima_test(test_platform_headless
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/headless_test.cpp
  LIBS ruvima_platform ruvima_cp932 ruvima_platform_headless ruvima_platform_media ruvima_base)
# Snapshots are read back with libpng, a reader independent of the writer under test.
pkg_check_modules(RUVIMA_TEST_LIBPNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(test_platform_headless PRIVATE PkgConfig::RUVIMA_TEST_LIBPNG)
