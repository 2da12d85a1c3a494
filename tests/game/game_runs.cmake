# Whole game runs: ruvima-headless (and ruvima) started per check by the run launcher.
ruvima_test(test_game_runs
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/game_run_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_reports_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_run_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/movie_fixtures.cpp
  LIBS ruvima_platform ruvima_base ruvima_cp932)
target_compile_definitions(test_game_runs PRIVATE
  RUVIMA_HEADLESS_PROGRAM="$<TARGET_FILE:ruvima-headless>"
  RUVIMA_SDL_PROGRAM="$<TARGET_FILE:ruvima>"
  RUVIMA_MAKE_MOVIES="${CMAKE_SOURCE_DIR}/tests/fixtures/make-movies.sh")
add_dependencies(test_game_runs ruvima-headless ruvima)
