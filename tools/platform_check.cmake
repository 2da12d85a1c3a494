# platform-check: a hand-run check of the window, input, full screen, sound and movie layers.
# The same sources are linked once with each back end.
file(GLOB _platform_check_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/platform_check/*.cpp)
foreach(_backend sdl headless)
  if(_backend STREQUAL "sdl")
    set(_target platform-check)
  else()
    set(_target platform-check-headless)
  endif()
  add_executable(${_target} ${_platform_check_sources})
  target_link_libraries(${_target} PRIVATE ruvima_base ruvima_platform_media
    ruvima_platform_${_backend} ruvima_cp932 ruvima_platform ruvima_display Threads::Threads)
endforeach()
