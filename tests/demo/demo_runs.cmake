# Whole runs of the demo game through the run launcher, each in a game folder assembled afresh
# from the manifest. RUVIMA_DEMO_RUNS=OFF leaves the played runs out (registered disabled).
option(RUVIMA_DEMO_RUNS "Run the played demo checks (run1, run1_twice, run2, xvfb_sdl)" ON)

add_library(ruvima_demo_harness STATIC ${CMAKE_CURRENT_LIST_DIR}/demo_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_tool.cpp)
target_link_libraries(ruvima_demo_harness PUBLIC ruvima_test_support)

add_executable(test_demo_runs ${CMAKE_CURRENT_LIST_DIR}/demo_folder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_run_test.cpp ${CMAKE_CURRENT_LIST_DIR}/demo_xvfb_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_tool_test.cpp)
target_link_libraries(test_demo_runs PRIVATE ruvima_test_main ruvima_demo_harness
  ruvima_test_support ruvima_mkdemo ruvima_image ruvima_platform ruvima_base ruvima_cp932 GTest::gtest Threads::Threads)
add_dependencies(test_demo_runs demo ruvima-headless ruvima pngcmp wavseam savdump)
target_compile_definitions(test_demo_runs PRIVATE
  RUVIMA_DEMO_CONTENT="${CMAKE_SOURCE_DIR}/demo/CONTENT.md"
  RUVIMA_DEMO_TESTS="${CMAKE_SOURCE_DIR}/demo/tests"
  RUVIMA_DEMO_GAME="${CMAKE_BINARY_DIR}/demo/game"
  RUVIMA_DEMO_STAGE="${CMAKE_BINARY_DIR}/demo/stage"
  RUVIMA_HEADLESS_PROGRAM="$<TARGET_FILE:ruvima-headless>"
  RUVIMA_SDL_PROGRAM="$<TARGET_FILE:ruvima>"
  RUVIMA_PNGCMP="$<TARGET_FILE:pngcmp>"
  RUVIMA_WAVSEAM="$<TARGET_FILE:wavseam>"
  RUVIMA_SAVDUMP="$<TARGET_FILE:savdump>")

add_test(NAME demo.harness COMMAND test_demo_runs --gtest_filter=DemoFolder.*:RunTool.*)
foreach(_check run1 run1_twice run2 xvfb_sdl)
  add_test(NAME demo.${_check} COMMAND test_demo_runs --gtest_also_run_disabled_tests
    --gtest_filter=Demo*.DISABLED_${_check})
  set_tests_properties(demo.${_check} PROPERTIES TIMEOUT 600)
  # A real window is checked in the normal tree only.
  if(NOT RUVIMA_DEMO_RUNS OR (_check STREQUAL "xvfb_sdl" AND RUVIMA_SANITIZE))
    set_tests_properties(demo.${_check} PROPERTIES DISABLED TRUE)
  endif()
endforeach()
