# The stage benchmark: text rasterising and printing against the platform's outline calls,
# FreeType and pixman, in one binary. Its own main installs the headless system and prints the
# goal lines, so the headless library is linked after ruvima_bench (which would add a main).
if(NOT TARGET PkgConfig::PIXMAN)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
ruvima_bench(bench_stage
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp
    ${CMAKE_SOURCE_DIR}/bench/image/goal_summary.cpp
  LIBS ruvima_stage ruvima_display ruvima_image ruvima_platform_media ruvima_platform ruvima_cp932
    ruvima_base PkgConfig::PIXMAN)
target_link_libraries(bench_stage PRIVATE ruvima_platform_headless)
