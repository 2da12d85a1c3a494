# wavseam: checks a captured mix against a looped sound's PCM across its loop seam.
add_library(ruvima_wavseam OBJECT ${CMAKE_CURRENT_LIST_DIR}/wavseam/seam_check.cpp)
add_executable(wavseam ${CMAKE_CURRENT_LIST_DIR}/wavseam/main.cpp)
target_link_libraries(wavseam PRIVATE ruvima_wavseam)
