ruvima_test(test_base_pack
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pack_format_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack_storage_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack_writer_test.cpp
  LIBS ruvima_packwriter ruvima_base ruvima_platform ruvima_cp932)
add_dependencies(test_base_pack ruvima-pack)
target_compile_definitions(test_base_pack PRIVATE
  RUVIMA_PACK_COMMAND="$<TARGET_FILE:ruvima-pack>"
  RUVIMA_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/../data")
