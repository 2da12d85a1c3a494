# The platform system object, with no back end linked: nothing is installed unless a test does.
ruvima_test(test_platform_system
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/system_test.cpp
  LIBS ruvima_platform ruvima_cp932)
