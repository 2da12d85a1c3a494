# Hot-spot maps: building from layered pictures, hit tests and the drawn states.
# The stage library holds the layers too, which reach the game core and the script VM: every
# engine object is linked.
ruvima_test(test_stage_spots
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/spot_map_test.cpp
  LIBS ${RUVIMA_ENGINE_OBJECTS} ruvima_platform_headless)
