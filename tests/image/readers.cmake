ruvima_test(test_image_readers
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fixture_bytes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/load_helpers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/png_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mng_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/psd_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crafted_cases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bmp_load_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/png_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mng_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/psd_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dispatch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/budget_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crafted_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/imgdump_test.cpp
  LIBS ruvima_image ruvima_base ruvima_platform ruvima_cp932)
# The crafted-file child runs and the metadata goldens go through the developer tool.
add_dependencies(test_image_readers imgdump)
target_compile_definitions(test_image_readers PRIVATE IMGDUMP_PATH="$<TARGET_FILE:imgdump>")
