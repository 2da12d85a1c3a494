# Script API benchmarks, one binary: value records, "com" commands and method dispatch.
add_executable(bench_api
  ${CMAKE_CURRENT_LIST_DIR}/ratio_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/values_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/com_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dispatch_bench.cpp)
target_link_libraries(bench_api PRIVATE ${RUVIMA_ENGINE_OBJECTS} benchmark::benchmark
  Threads::Threads)
