# The imaging benchmark, one binary: pixel operations against pixman on the same pixels, the
# reduction, and loading against direct libpng and libjpeg-turbo decodes of the same bytes.
# The loading inputs are generated once into the build folder; a test loads each with imgdump,
# so a broken input fails the tests instead of skewing the figures.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
set(RUVIMA_DECODE_INPUTS ${CMAKE_CURRENT_BINARY_DIR}/decode_inputs)
set(RUVIMA_DECODE_INPUT_FILES rgba.png rgb.png q90.jpg rgb.bmp layers.psd anim.mng)
list(TRANSFORM RUVIMA_DECODE_INPUT_FILES PREPEND ${RUVIMA_DECODE_INPUTS}/ OUTPUT_VARIABLE _decode_input_paths)

add_executable(write_decode_inputs
  ${CMAKE_CURRENT_LIST_DIR}/write_decode_inputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decode_inputs.cpp
  ${CMAKE_SOURCE_DIR}/tests/image/fixture_bytes.cpp
  ${CMAKE_SOURCE_DIR}/tests/image/png_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/image/jpeg_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/image/mng_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/image/psd_fixture.cpp)
target_link_libraries(write_decode_inputs PRIVATE PkgConfig::RUVIMA_LIBPNG PkgConfig::RUVIMA_LIBJPEG PkgConfig::RUVIMA_ZLIB)

add_custom_command(OUTPUT ${_decode_input_paths}
  COMMAND write_decode_inputs ${RUVIMA_DECODE_INPUTS}
  DEPENDS write_decode_inputs
  COMMENT "Writing the decoder benchmark inputs")
add_custom_target(decode_inputs ALL DEPENDS ${_decode_input_paths})

ruvima_bench(bench_image
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixel_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bench_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/decode_bench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/goal_summary.cpp
  LIBS ruvima_image ruvima_base ruvima_platform ruvima_cp932 PkgConfig::PIXMAN)
add_dependencies(bench_image decode_inputs)
target_compile_definitions(bench_image PRIVATE DECODE_INPUTS_DIR="${RUVIMA_DECODE_INPUTS}")

add_test(NAME bench_image_decode_inputs_load COMMAND imgdump ${_decode_input_paths})
