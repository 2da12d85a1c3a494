# The sound card through SDL's audio subsystem.
pkg_check_modules(RUVIMA_AUDIO_SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(ruvima_platform_sdl PUBLIC PkgConfig::RUVIMA_AUDIO_SDL2)
