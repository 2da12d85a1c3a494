# ruvima_test(NAME SOURCES a.cpp b.cpp LIBS ruvima_base ruvima_platform ... [LABELS tsan])
# One GoogleTest binary registered with CTest, test by test. Object libraries
# do not pass their objects on transitively, so LIBS names every one needed. A binary labelled
# tsan also joins the target ruvima_tsan_tests, all that the ThreadSanitizer tree builds.
# Binaries that link the headless back end run with its system installed.
function(ruvima_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(ruvima_platform_headless IN_LIST T_LIBS)
    set(_main ruvima_test_main_headless)
  else()
    set(_main ruvima_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${_main} ${T_LIBS} ruvima_test_support GTest::gtest GTest::gmock
    Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS "${T_LABELS}")
  if("tsan" IN_LIST T_LABELS)
    ruvima_tsan_target(${name})
  endif()
endfunction()

# Adds a test binary to what the ThreadSanitizer tree builds.
function(ruvima_tsan_target name)
  if(NOT TARGET ruvima_tsan_tests)
    add_custom_target(ruvima_tsan_tests)
  endif()
  add_dependencies(ruvima_tsan_tests ${name})
endfunction()

# One test of a binary, labelled tsan, for the ThreadSanitizer tree.
function(ruvima_tsan_test binary test)
  ruvima_tsan_target(${binary})
  add_test(NAME ${test}.tsan COMMAND ${binary} --gtest_filter=${test})
  set_tests_properties(${test}.tsan PROPERTIES LABELS tsan TIMEOUT 300)
endfunction()

# ruvima_bench(NAME SOURCES a.cpp LIBS ...): a Google Benchmark binary, built but not run by the test command.
# Benchmarks that link the headless back end get a main that installs its system.
function(ruvima_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  if(ruvima_platform_headless IN_LIST B_LIBS)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/headless_main.cpp)
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  else()
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main
      Threads::Threads)
  endif()
endfunction()

# ruvima_object_library(NAME): an OBJECT library of every .cpp in the calling folder (shared
# folders grow by adding files), then every *.cmake fragment there (extra sources, link
# dependencies), and the back-end subfolders that have their own CMakeLists.txt.
macro(ruvima_object_library name)
  file(GLOB _ruvima_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} OBJECT ${_ruvima_sources})
  target_link_libraries(${name} PUBLIC Threads::Threads)
  file(GLOB _ruvima_fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(_fragment IN LISTS _ruvima_fragments)
    include(${_fragment})
  endforeach()
endmacro()

# Includes every *.cmake fragment of a folder of tests or benchmarks: each helper adds its own.
macro(ruvima_include_fragments dir)
  file(GLOB _ruvima_fragments CONFIGURE_DEPENDS ${dir}/*.cmake)
  foreach(_fragment IN LISTS _ruvima_fragments)
    include(${_fragment})
  endforeach()
endmacro()
