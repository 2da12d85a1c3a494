# savdump: prints the global variables and the read history of a "static.sav".
add_library(ruvima_savdump OBJECT ${CMAKE_CURRENT_LIST_DIR}/savdump/static_dump.cpp)
add_executable(savdump ${CMAKE_CURRENT_LIST_DIR}/savdump/main.cpp)
target_link_libraries(savdump PRIVATE ruvima_savdump)
