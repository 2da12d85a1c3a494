# The Script API in process: script classes and global functions on a fresh VM per test.
ruvima_test(test_api_classes
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/script_api_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/game/game_core_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/squirrel/veltra_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/veltra_class_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timer_class_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sprite_class_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spot_class_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyph_class_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_functions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spots_class_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_functions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/game_functions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_class_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/masks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/config_hooks_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layered_pictures.cpp
    ${CMAKE_SOURCE_DIR}/tests/image/psd_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/sound/support/sound_fixtures.cpp
    ${CMAKE_SOURCE_DIR}/tests/stage/fake_glyphs.cpp
    ${CMAKE_SOURCE_DIR}/tests/image/png_fixture.cpp
  LIBS ${RUVIMA_ENGINE_OBJECTS} ruvima_platform_headless PkgConfig::RUVIMA_TEST_OGG)
