# Script API benchmarks, one binary: value records, "com" commands and method dispatch.
add_executable(bench_api
  ${CMAKE_CURRENT_LIST_DIR}/ratio_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/values_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dispatch_bench.cpp)
target_link_libraries(bench_api PRIVATE ruvima_api ruvima_sound_render ruvima_sound ruvima_stage ruvima_display ruvima_squirrel
  ruvima_sq ruvima_scenario ruvima_image ruvima_platform_media ruvima_platform ruvima_base
  ruvima_cp932 benchmark::benchmark Threads::Threads)
