# Whole runs of ruvima-headless over small game folders, one check per behaviour of the API.
ruvima_test(test_api_games
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/game_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_checks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layered_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/waited_checks_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/game/game_run_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/image/psd_fixture.cpp
  LIBS ruvima_image ruvima_platform ruvima_base ruvima_cp932)
target_compile_definitions(test_api_games PRIVATE
  RUVIMA_HEADLESS_PROGRAM="$<TARGET_FILE:ruvima-headless>")
add_dependencies(test_api_games ruvima-headless)
