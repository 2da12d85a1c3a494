# Failure paths that need a test binary of their own: this one replaces the global allocation
# functions.
ruvima_test(test_base_alloc
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/smart_ptr_alloc_test.cpp
  LIBS ruvima_base ruvima_platform ruvima_cp932)
