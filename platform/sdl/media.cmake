# Fonts and movies: FreeType, fontconfig and HarfBuzz for text, FFmpeg for movies. The sources
# live in media/ and carry no SDL, so the headless back end compiles the same files.
pkg_check_modules(RUVIMA_MEDIA REQUIRED IMPORTED_TARGET
  freetype2 fontconfig harfbuzz libavformat libavcodec libswscale libswresample libavutil)
file(GLOB _ruvima_media_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/sdl/media/*.cpp)
target_sources(ruvima_platform_sdl PRIVATE ${_ruvima_media_sources})
target_link_libraries(ruvima_platform_sdl PUBLIC PkgConfig::RUVIMA_MEDIA)
