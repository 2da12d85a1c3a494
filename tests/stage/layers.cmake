# The layers, their actions and commands, the transitions and effects: pure tables and
# in-process runs of the game core over the headless back end.
ruvima_test(test_stage_layers
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_harness.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layer_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stage_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/game/game_core_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/squirrel/veltra_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transition_commands_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mixes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/movement_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transitions_test.cpp
  LIBS ${RUVIMA_ENGINE_OBJECTS} ruvima_platform_headless)
