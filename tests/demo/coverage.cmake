# The demo's scenarios compiled in process after its boot scripts: every keyword called, every
# declared name in the host.
add_executable(test_demo_coverage ${CMAKE_CURRENT_LIST_DIR}/coverage_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/game/game_core_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/squirrel/veltra_fixture.cpp)
target_link_libraries(test_demo_coverage PRIVATE ruvima_test_main_headless ruvima_demo_harness
  ${RUVIMA_ENGINE_OBJECTS} ruvima_platform_headless ruvima_test_support GTest::gtest
  Threads::Threads)
add_dependencies(test_demo_coverage demo ruvima)
target_compile_definitions(test_demo_coverage PRIVATE
  RUVIMA_DEMO_SOURCES="${CMAKE_SOURCE_DIR}/demo/src"
  RUVIMA_DEMO_CONTENT="${CMAKE_SOURCE_DIR}/demo/CONTENT.md"
  RUVIMA_DEMO_GAME="${CMAKE_BINARY_DIR}/demo/game"
  RUVIMA_SDL_PROGRAM="$<TARGET_FILE:ruvima>")
add_test(NAME demo.coverage COMMAND test_demo_coverage)
set_tests_properties(demo.coverage PROPERTIES TIMEOUT 300)
