ruvima_test(test_image_model
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/image_model_test.cpp
  LIBS ruvima_image ruvima_base ruvima_platform ruvima_cp932)
