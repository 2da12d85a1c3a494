ruvima_bench(bench_game_main_loop
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_loop_bench.cpp
  LIBS ${RUVIMA_ENGINE_OBJECTS} ruvima_platform_headless)
