# The scenario checks: whole runs of ruvima-headless over generated game folders.
ruvima_test(test_stage_accept
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/accept_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/accept_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layer_pictures.cpp
    ${CMAKE_SOURCE_DIR}/tests/game/game_run_fixture.cpp
  LIBS ruvima_image ruvima_base ruvima_platform ruvima_cp932)
find_package(ZLIB REQUIRED)
target_link_libraries(test_stage_accept PRIVATE ZLIB::ZLIB)
target_compile_definitions(test_stage_accept PRIVATE
  RUVIMA_HEADLESS_PROGRAM="$<TARGET_FILE:ruvima-headless>")
add_dependencies(test_stage_accept ruvima-headless)
