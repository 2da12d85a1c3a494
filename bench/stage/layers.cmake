# The layer composition and the transition mixes against pixman on the same pixels.
if(NOT TARGET PkgConfig::PIXMAN)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
add_executable(bench_stage_layers
  ${CMAKE_CURRENT_LIST_DIR}/layers_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layers_bench.cpp
  ${CMAKE_SOURCE_DIR}/bench/image/bench_pictures.cpp
  ${CMAKE_SOURCE_DIR}/bench/image/goal_summary.cpp)
target_link_libraries(bench_stage_layers PRIVATE ${RUVIMA_ENGINE_OBJECTS} ruvima_platform_headless
  PkgConfig::PIXMAN benchmark::benchmark Threads::Threads)
