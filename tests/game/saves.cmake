# The game core's saves half: names, picture resources, saved games, "static.sav", the save
# folder and the dialogs, in-process over the headless back end.
ruvima_test(test_game_saves
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/saves_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/names_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_resources_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_state_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/static_data_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/save_path_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_core_life_test.cpp
  LIBS ruvima_game ruvima_squirrel ruvima_sq ruvima_scenario ruvima_image ruvima_display
    ruvima_base ruvima_platform ruvima_cp932 ruvima_platform_headless ruvima_platform_media)
