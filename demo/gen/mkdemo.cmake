# ruvima-mkdemo: draws the demo's pictures and movie frames; a library too, so the tests read
# the same files back through the engine's loaders.
add_library(ruvima_mkdemo OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/paint.cpp ${CMAKE_CURRENT_LIST_DIR}/psd_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mng_writer.cpp ${CMAKE_CURRENT_LIST_DIR}/backgrounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/actors.cpp ${CMAKE_CURRENT_LIST_DIR}/interface.cpp)
add_executable(ruvima-mkdemo ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(ruvima_mkdemo PUBLIC PkgConfig::RUVIMA_ZLIB)
target_link_libraries(ruvima-mkdemo PRIVATE ruvima_mkdemo ruvima_image ruvima_base ruvima_platform
  ruvima_cp932)
