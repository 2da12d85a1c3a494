# The window, its events and the presenter through SDL's video subsystem.
pkg_check_modules(RUVIMA_VIDEO_SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(ruvima_platform_sdl PUBLIC PkgConfig::RUVIMA_VIDEO_SDL2)
