# One libFuzzer target per image decoder, built only with clang and -DRUVIMA_FUZZ=ON; GCC builds
# skip them. The engine's sources are compiled again for the fuzzers, with fuzzer coverage and
# without the CP932 execution charset, which clang does not offer.
# Fuzzing gives each input a decoded-pixel budget of 16 MiB, so that whatever the budget lets
# through stays well inside the fuzzer's memory limit.
option(RUVIMA_FUZZ "Build the libFuzzer targets of the image decoders (clang only)" OFF)
if(RUVIMA_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(_fuzz_sources
    ${CMAKE_SOURCE_DIR}/image/bmp_in.cpp ${CMAKE_SOURCE_DIR}/image/decode_budget.cpp
    ${CMAKE_SOURCE_DIR}/image/jpeg_in.cpp ${CMAKE_SOURCE_DIR}/image/load.cpp
    ${CMAKE_SOURCE_DIR}/image/mng_in.cpp ${CMAKE_SOURCE_DIR}/image/pixel_convert.cpp
    ${CMAKE_SOURCE_DIR}/image/png_io.cpp ${CMAKE_SOURCE_DIR}/image/psd_in.cpp
    ${CMAKE_SOURCE_DIR}/image/image.cpp ${CMAKE_SOURCE_DIR}/image/frames.cpp
    ${CMAKE_SOURCE_DIR}/base/error.cpp ${CMAKE_SOURCE_DIR}/base/buffer.cpp
    ${CMAKE_SOURCE_DIR}/base/memory_stream.cpp ${CMAKE_SOURCE_DIR}/base/saved_string.cpp
    ${CMAKE_SOURCE_DIR}/base/strings.cpp
    ${CMAKE_SOURCE_DIR}/platform/debug.cpp ${CMAKE_SOURCE_DIR}/platform/append_file.cpp
    ${CMAKE_SOURCE_DIR}/platform/clock.cpp ${CMAKE_SOURCE_DIR}/platform/pages.cpp
    ${CMAKE_SOURCE_DIR}/platform/system_error.cpp ${CMAKE_SOURCE_DIR}/platform/cp932.cpp)
  set(_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -Wall -Wextra)

  add_library(ruvima_fuzz_image STATIC ${_fuzz_sources})
  set_property(TARGET ruvima_fuzz_image PROPERTY COMPILE_OPTIONS ${_fuzz_flags})
  target_compile_definitions(ruvima_fuzz_image PUBLIC RUVIMA_DECODED_PIXEL_BUDGET=16777216)
  target_link_libraries(ruvima_fuzz_image PUBLIC PkgConfig::RUVIMA_LIBPNG PkgConfig::RUVIMA_LIBJPEG
                                                 PkgConfig::RUVIMA_ZLIB Threads::Threads)

  # Seed corpora from the test fixtures: <build>/fuzz_corpus/<format>.
  add_executable(image_fuzz_seeds
    ${CMAKE_CURRENT_LIST_DIR}/fuzz_seeds.cpp ${CMAKE_CURRENT_LIST_DIR}/crafted_cases.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fixture_bytes.cpp ${CMAKE_CURRENT_LIST_DIR}/png_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jpeg_fixture.cpp ${CMAKE_CURRENT_LIST_DIR}/mng_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/psd_fixture.cpp)
  set_property(TARGET image_fuzz_seeds PROPERTY COMPILE_OPTIONS -Wall -Wextra)
  target_link_libraries(image_fuzz_seeds PRIVATE PkgConfig::RUVIMA_LIBPNG PkgConfig::RUVIMA_LIBJPEG PkgConfig::RUVIMA_ZLIB)
  set(_fuzz_corpus ${CMAKE_BINARY_DIR}/fuzz_corpus)
  add_custom_command(OUTPUT ${_fuzz_corpus}/stamp
    COMMAND image_fuzz_seeds ${_fuzz_corpus}
    COMMAND ${CMAKE_COMMAND} -E touch ${_fuzz_corpus}/stamp
    DEPENDS image_fuzz_seeds)
  add_custom_target(image_fuzz_corpus ALL DEPENDS ${_fuzz_corpus}/stamp)

  foreach(format bmp png jpeg psd mng)
    string(TOUPPER ${format} _upper)
    add_executable(fuzz_image_${format} ${CMAKE_CURRENT_LIST_DIR}/fuzz_decoder.cpp)
    set_property(TARGET fuzz_image_${format} PROPERTY COMPILE_OPTIONS ${_fuzz_flags})
    target_compile_definitions(fuzz_image_${format} PRIVATE FUZZ_${_upper})
    target_link_libraries(fuzz_image_${format} PRIVATE ruvima_fuzz_image)
    target_link_options(fuzz_image_${format} PRIVATE -fsanitize=fuzzer,address,undefined)
    add_dependencies(fuzz_image_${format} image_fuzz_corpus)
  endforeach()
endif()
