# The demo's start-up benchmark and its peer, a bare SDL2 program that presents one frame.
pkg_check_modules(RUVIMA_PEER_SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_executable(sdl_first_frame ${CMAKE_CURRENT_LIST_DIR}/sdl_first_frame.cpp)
target_link_libraries(sdl_first_frame PRIVATE PkgConfig::RUVIMA_PEER_SDL2)

add_executable(demo_startup ${CMAKE_CURRENT_LIST_DIR}/demo_startup.cpp)
target_link_libraries(demo_startup PRIVATE ruvima_demo_harness ruvima_test_support ruvima_platform
  ruvima_base ruvima_cp932 Threads::Threads)
add_dependencies(demo_startup demo ruvima ruvima-headless sdl_first_frame)
target_compile_definitions(demo_startup PRIVATE
  RUVIMA_DEMO_CONTENT="${CMAKE_SOURCE_DIR}/demo/CONTENT.md"
  RUVIMA_DEMO_TESTS="${CMAKE_SOURCE_DIR}/demo/tests"
  RUVIMA_DEMO_GAME="${CMAKE_BINARY_DIR}/demo/game"
  RUVIMA_SDL_PROGRAM="$<TARGET_FILE:ruvima>"
  RUVIMA_HEADLESS_PROGRAM="$<TARGET_FILE:ruvima-headless>"
  RUVIMA_PEER_PROGRAM="$<TARGET_FILE:sdl_first_frame>")
