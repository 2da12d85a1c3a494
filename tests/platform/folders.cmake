# The instance lock and the user's known folders.
ruvima_test(test_platform_folders
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/instance_lock_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/known_folders_test.cpp
  LIBS ruvima_platform ruvima_cp932 ruvima_base)
