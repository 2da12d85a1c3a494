# File dialogs through fake zenity and kdialog scripts that record their arguments.
ruvima_test(test_platform_dialog
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/file_dialog_test.cpp
  LIBS ruvima_platform ruvima_cp932 ruvima_platform_headless ruvima_platform_media ruvima_base)
