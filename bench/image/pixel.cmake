# Pixel operations against pixman, the peer, in the same binary on the same pixels.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
ruvima_bench(bench_image_pixel
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pixel_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bench_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/goal_summary.cpp
  LIBS ruvima_image ruvima_base ruvima_platform PkgConfig::PIXMAN)
