# Whole runs that check the saves: the counter in static.sav, def and reset, a damaged or
# unwritable static.sav, the save folder candidates and the pack order. They use the run
# launcher and the whole-run fixture of the game-run tests.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/game_run_fixture.cpp AND TARGET ruvima_packwriter)
  ruvima_test(test_game_save_runs
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/saves_run_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/game_run_fixture.cpp
    LIBS ruvima_packwriter ruvima_platform ruvima_cp932 ruvima_base)
  target_compile_definitions(test_game_save_runs PRIVATE
    RUVIMA_HEADLESS_PROGRAM="$<TARGET_FILE:ruvima-headless>")
  add_dependencies(test_game_save_runs ruvima-headless)
endif()
