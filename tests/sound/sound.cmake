add_library(ruvima_sound_test_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/support/sound_fixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/sound_rig.cpp)
pkg_check_modules(RUVIMA_TEST_OGG REQUIRED IMPORTED_TARGET ogg)
target_link_libraries(ruvima_sound_test_support PUBLIC ruvima_sound_render ruvima_test_support
  PkgConfig::RUVIMA_TEST_OGG)

set(RUVIMA_SOUND_LIBS ruvima_sound_test_support ruvima_sound ruvima_scenario ruvima_display
  ruvima_image ruvima_platform ruvima_cp932 ruvima_base)

ruvima_test(test_sound_decode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/decode_test.cpp
  LIBS ${RUVIMA_SOUND_LIBS})

ruvima_test(test_sound_ports
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/port_test.cpp
  LIBS ${RUVIMA_SOUND_LIBS})

ruvima_test(test_sound_commands
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/command_test.cpp
  LIBS ruvima_scenario_test_support ${RUVIMA_SOUND_LIBS})

ruvima_test(test_sound_render
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp
  LIBS ${RUVIMA_SOUND_LIBS})
target_compile_definitions(test_sound_render PRIVATE RUVIMA_SOUND_RENDER="$<TARGET_FILE:sound-render>")
add_dependencies(test_sound_render sound-render)

ruvima_test(test_sound_alloc
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/alloc_test.cpp
  LIBS ${RUVIMA_SOUND_LIBS})

ruvima_test(test_sound_stress
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stress_test.cpp
  LIBS ${RUVIMA_SOUND_LIBS}
  LABELS tsan)

ruvima_test(test_sound_lockstep
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lockstep_test.cpp
  LIBS ruvima_scenario_test_support ruvima_platform_headless ruvima_platform_media
    ${RUVIMA_SOUND_LIBS})

ruvima_test(test_sound_sdl_device
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_device_test.cpp
  LIBS ruvima_scenario_test_support ruvima_platform_sdl ruvima_platform_media ${RUVIMA_SOUND_LIBS})
