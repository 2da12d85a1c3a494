# The pack writer: a library the tests build packs with, and the command game makers use.
add_library(ruvima_packwriter OBJECT ${CMAKE_CURRENT_LIST_DIR}/pack/pack_writer.cpp)
add_executable(ruvima-pack ${CMAKE_CURRENT_LIST_DIR}/pack/main.cpp)
target_link_libraries(ruvima-pack PRIVATE ruvima_packwriter ruvima_base ruvima_platform ruvima_cp932)
