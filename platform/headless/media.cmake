# The same fonts and movie decoding as the SDL back end (see platform/sdl/media.cmake).
pkg_check_modules(RUVIMA_MEDIA REQUIRED IMPORTED_TARGET
  freetype2 fontconfig harfbuzz libavformat libavcodec libswscale libswresample libavutil)
file(GLOB _ruvima_media_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/sdl/media/*.cpp)
target_sources(ruvima_platform_headless PRIVATE ${_ruvima_media_sources})
target_link_libraries(ruvima_platform_headless PUBLIC PkgConfig::RUVIMA_MEDIA)
