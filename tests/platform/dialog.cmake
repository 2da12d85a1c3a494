# File dialogs through fake zenity and kdialog scripts that record their arguments.
ruvima_test(test_platform_dialog
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_dialog_test.cpp
  LIBS ruvima_platform ruvima_platform_headless ruvima_base)
