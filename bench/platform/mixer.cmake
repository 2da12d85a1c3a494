ruvima_bench(bench_platform_mixer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mixer_bench.cpp
  LIBS ruvima_platform ruvima_cp932 ruvima_base)
