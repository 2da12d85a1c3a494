ruvima_test(test_display_x_video
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/x_video_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/platform/movie_fixtures.cpp
  LIBS ruvima_display ruvima_image ruvima_platform_headless ruvima_platform_media ruvima_platform ruvima_cp932 ruvima_base)
target_compile_definitions(test_display_x_video PRIVATE
  RUVIMA_MAKE_MOVIES="${CMAKE_SOURCE_DIR}/tests/fixtures/make-movies.sh")
