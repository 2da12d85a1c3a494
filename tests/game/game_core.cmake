# The game core in-process over the headless back end, the start-up list included.
ruvima_test(test_game_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/game_core_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_window_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_script_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resources_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/movie_command_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/section_hooks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wiring_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/embedding_wiring_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/movie_fixtures.cpp
    ${CMAKE_SOURCE_DIR}/tests/squirrel/veltra_fixture.cpp
  LIBS ${RUVIMA_ENGINE_OBJECTS} ruvima_platform_headless ruvima_packwriter)
target_compile_definitions(test_game_core PRIVATE
  RUVIMA_MAKE_MOVIES="${CMAKE_SOURCE_DIR}/tests/fixtures/make-movies.sh")
