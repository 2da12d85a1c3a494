# imgdump: prints what the image loader makes of files (frames, offsets, delays, names, text
# properties) and can write every picture out as PNG.
add_executable(imgdump ${CMAKE_CURRENT_LIST_DIR}/imgdump/main.cpp ${CMAKE_CURRENT_LIST_DIR}/imgdump/dump.cpp)
target_link_libraries(imgdump PRIVATE ruvima_image ruvima_base ruvima_platform ruvima_cp932)
