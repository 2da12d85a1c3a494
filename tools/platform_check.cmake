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
  # The core platform objects first: their static set-up must run before the back end's.
  target_link_libraries(${_target} PRIVATE ruvima_display ruvima_platform ruvima_platform_${_backend} ruvima_base
    Threads::Threads)
endforeach()
