ruvima_bench(bench_game_saves
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/saves_bench.cpp
  LIBS ruvima_game ruvima_squirrel ruvima_sq ruvima_scenario ruvima_image ruvima_display
    ruvima_base ruvima_platform ruvima_cp932 ruvima_platform_headless ruvima_platform_media)
