ruvima_bench(bench_base_pack
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pack_bench.cpp
  LIBS ruvima_base ruvima_platform ruvima_cp932)
