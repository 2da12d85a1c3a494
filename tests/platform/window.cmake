# Windows, the queue, input translation and accelerators, over the headless back end.
ruvima_test(test_platform_window
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/input_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_queue_test.cpp
  LIBS ruvima_platform ruvima_cp932 ruvima_platform_headless ruvima_platform_media ruvima_base)
