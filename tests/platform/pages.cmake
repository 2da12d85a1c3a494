# The page allocator behind every Buffer.
ruvima_test(test_platform_pages
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pages_test.cpp
  LIBS ruvima_platform ruvima_cp932)
