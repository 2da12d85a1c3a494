# sound-render: plays sound commands on simulated time through the real sound code and writes
# the mix as a WAV file, with an optional report of ports, levels and errors.
add_library(ruvima_sound_render STATIC ${CMAKE_CURRENT_LIST_DIR}/sound_render/render.cpp
  ${CMAKE_SOURCE_DIR}/tests/sound/support/fake_sound_host.cpp
  ${CMAKE_SOURCE_DIR}/tests/sound/support/section_hooks_stand_in.cpp)
target_link_libraries(ruvima_sound_render PUBLIC ruvima_sound ruvima_scenario ruvima_display
  ruvima_image ruvima_platform ruvima_cp932 ruvima_base)
add_executable(sound-render ${CMAKE_CURRENT_LIST_DIR}/sound_render/main.cpp)
target_link_libraries(sound-render PRIVATE ruvima_sound_render)
