# Script API benchmarks, one binary; the value records and "com" need only the embedding.
add_executable(bench_api
  ${CMAKE_CURRENT_LIST_DIR}/ratio_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/values_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com_bench.cpp)
target_link_libraries(bench_api PRIVATE ruvima_squirrel ruvima_sq ruvima_scenario ruvima_base
  ruvima_platform ruvima_cp932 benchmark::benchmark Threads::Threads)
