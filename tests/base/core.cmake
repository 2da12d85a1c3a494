ruvima_test(test_base_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/error_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/smart_ptr_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buffer_timer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stream_test.cpp
  LIBS ruvima_base ruvima_platform ruvima_cp932)
