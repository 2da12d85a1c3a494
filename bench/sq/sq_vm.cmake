# The VM benchmark lives in bench/sq_vm/, a folder of its own beside the subsystems.
add_subdirectory(${CMAKE_SOURCE_DIR}/bench/sq_vm ${CMAKE_BINARY_DIR}/bench/sq_vm)
