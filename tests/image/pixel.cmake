ruvima_test(test_image_pixel
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/blend_tables_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixel_ops_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixel_rows_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reduce_test.cpp
  LIBS ruvima_image ruvima_base ruvima_platform ruvima_cp932)
