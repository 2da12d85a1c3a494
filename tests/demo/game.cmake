# The assembled demo game: its files through the engine's pack reader, its manifest, its
# determinism and the CP932 step of its pipeline.
ruvima_test(test_demo_game
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/game_pack_test.cpp
  LIBS ruvima_base ruvima_platform ruvima_cp932)
add_dependencies(test_demo_game demo)
target_compile_definitions(test_demo_game PRIVATE RUVIMA_DEMO_BUILD="${CMAKE_BINARY_DIR}/demo")

add_test(NAME demo.assets
  COMMAND python3 ${CMAKE_SOURCE_DIR}/demo/tests/check_assets.py ${CMAKE_SOURCE_DIR}/demo
    ${CMAKE_BINARY_DIR}/demo $<TARGET_FILE:imgdump> $<TARGET_FILE:ruvima-mkdemo>
    $<TARGET_FILE:ruvima-pack>)
set_tests_properties(demo.assets PROPERTIES TIMEOUT 300)
add_test(NAME demo.cp932_step
  COMMAND python3 ${CMAKE_SOURCE_DIR}/demo/tests/check_cp932_step.py
    ${CMAKE_SOURCE_DIR}/demo/gen/to-cp932)
add_test(NAME demo.scenario_rules
  COMMAND python3 ${CMAKE_SOURCE_DIR}/demo/tests/check_scenarios.py ${CMAKE_BINARY_DIR}/demo/stage
    ${CMAKE_BINARY_DIR}/demo/game)
