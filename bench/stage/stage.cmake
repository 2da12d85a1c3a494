# The stage benchmark: text rasterising and printing against the platform's outline calls,
# FreeType and pixman, and the layers and transition mixes against pixman, in one binary. Its own main installs the headless system and prints the
# goal lines, so the headless library is linked after ruvima_bench (which would add a main).
if(NOT TARGET PkgConfig::PIXMAN)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
ruvima_bench(bench_stage
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layers_bench.cpp
    ${CMAKE_SOURCE_DIR}/bench/image/bench_pictures.cpp
    ${CMAKE_SOURCE_DIR}/bench/image/goal_summary.cpp
  LIBS ${RUVIMA_ENGINE_OBJECTS} ruvima_platform_media PkgConfig::PIXMAN)
target_link_libraries(bench_stage PRIVATE ruvima_platform_headless)
