# The standard libraries. Their VM-free core is tested on its own; the script-level tests
# need the language target.
if(NOT TARGET ruvima_sqstd_core)
  add_subdirectory(${CMAKE_SOURCE_DIR}/sq/stdlib ${CMAKE_BINARY_DIR}/sq/stdlib)
endif()
ruvima_test(test_sqstd_core
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/regex_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/format_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/script_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stdlib/crt_rand_test.cpp
  LIBS ruvima_sqstd_core ruvima_base ruvima_platform ruvima_cp932)

# Script conformance: each scripts/NAME.nut runs in its own scratch folder and must print
# NAME.expected exactly; a NAME.args file holds runner options (--engine-libs).
if(TARGET ruvima_sq)
  file(GLOB sqstd_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/stdlib/scripts/*.nut)
  foreach(script IN LISTS sqstd_scripts)
    get_filename_component(stem ${script} NAME_WE)
    get_filename_component(folder ${script} DIRECTORY)
    set(runner_args "")
    if(EXISTS ${folder}/${stem}.args)
      file(READ ${folder}/${stem}.args runner_args)
      string(STRIP "${runner_args}" runner_args)
    endif()
    add_test(NAME sqstd_script_${stem}
      COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:sq> "-DRUNNER_ARGS=${runner_args}"
        -DSCRIPT=${script} -DEXPECTED=${folder}/${stem}.expected
        -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/sqstd_scripts/${stem}
        -P ${CMAKE_CURRENT_LIST_DIR}/stdlib/compare_output.cmake)
    set_tests_properties(sqstd_script_${stem} PROPERTIES TIMEOUT 120
      ENVIRONMENT_MODIFICATION "SQSTD_TEST_VALUE=set:set-by-the-test;SQSTD_TEST_UNSET=unset:")
  endforeach()
endif()

if(TARGET ruvima_sq)
  ruvima_test(test_sqstd_api
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/stdlib/io_api_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/stdlib/closure_io_test.cpp
    LIBS ruvima_sq ruvima_base ruvima_platform ruvima_cp932)
  target_compile_definitions(test_sqstd_api PRIVATE
    RUVIMA_SQ_CASES="${CMAKE_CURRENT_LIST_DIR}/cases"
    RUVIMA_SQSTD_SCRIPTS="${CMAKE_CURRENT_LIST_DIR}/stdlib/scripts")
endif()
