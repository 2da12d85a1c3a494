ruvima_test(test_demo_mkdemo
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mkdemo_test.cpp
  LIBS ruvima_mkdemo ruvima_image ruvima_base ruvima_platform ruvima_cp932)
