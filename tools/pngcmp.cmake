# pngcmp: compares two pictures with the demo checks' tolerance for text rectangles.
add_library(ruvima_pngcmp OBJECT ${CMAKE_CURRENT_LIST_DIR}/pngcmp/image_compare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pngcmp/regions.cpp)
add_executable(pngcmp ${CMAKE_CURRENT_LIST_DIR}/pngcmp/main.cpp)
target_link_libraries(pngcmp PRIVATE ruvima_pngcmp ruvima_image ruvima_base ruvima_platform ruvima_cp932)
