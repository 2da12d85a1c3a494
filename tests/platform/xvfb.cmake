# The SDL back end on a real X server: Xvfb with a 1920x1200 screen, openbox for full screen, and
# ImageMagick's import for screenshots. scripts/test's install step provides all three.
add_executable(test_xvfb_sdl ${CMAKE_CURRENT_LIST_DIR}/xvfb_sdl_test.cpp)
target_link_libraries(test_xvfb_sdl PRIVATE ruvima_display ruvima_platform ruvima_cp932 ruvima_platform_sdl ruvima_platform_media ruvima_base
  ruvima_test_main ruvima_test_support GTest::gtest GTest::gmock Threads::Threads)
add_test(NAME xvfb.sdl_screenshot
  COMMAND xvfb-run -a -s "-screen 0 1920x1200x24" $<TARGET_FILE:test_xvfb_sdl>)
# The session bus library SDL loads keeps one buffer until exit on purpose.
set_tests_properties(xvfb.sdl_screenshot PROPERTIES TIMEOUT 300
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/xvfb_leaks.supp")
