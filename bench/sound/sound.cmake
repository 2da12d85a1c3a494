ruvima_bench(bench_sound
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_inputs.cpp
  LIBS ruvima_sound ruvima_scenario ruvima_display ruvima_image ruvima_platform ruvima_cp932
    ruvima_base)
target_sources(bench_sound PRIVATE ${CMAKE_SOURCE_DIR}/tests/sound/support/section_hooks_stand_in.cpp)
