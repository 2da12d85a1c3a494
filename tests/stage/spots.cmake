# Hot-spot maps: building from layered pictures, hit tests and the drawn states.
ruvima_test(test_stage_spots
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/spot_map_test.cpp
  LIBS ruvima_stage ruvima_display ruvima_image ruvima_platform_headless ruvima_platform_media ruvima_platform ruvima_cp932 ruvima_base)
