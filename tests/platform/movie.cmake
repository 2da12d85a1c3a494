ruvima_test(test_platform_movie
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/movie_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ffmpeg_library_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/movie_fixtures.cpp
  LIBS ruvima_platform_headless ruvima_platform_media ruvima_platform ruvima_cp932 ruvima_base)
target_compile_definitions(test_platform_movie PRIVATE
  RUVIMA_MAKE_MOVIES="${CMAKE_SOURCE_DIR}/tests/fixtures/make-movies.sh")
