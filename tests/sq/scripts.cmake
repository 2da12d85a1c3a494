# Script conformance: each scripts/NAME.nut runs with the `sq` runner and must print
# NAME.expected exactly. NAME.args holds runner options (--engine-libs), NAME.exit the exit
# status when it is not 0.
file(GLOB sq_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/scripts/*.nut)
foreach(script IN LISTS sq_scripts)
  get_filename_component(stem ${script} NAME_WE)
  get_filename_component(folder ${script} DIRECTORY)
  set(runner_args "")
  if(EXISTS ${folder}/${stem}.args)
    file(READ ${folder}/${stem}.args runner_args)
    string(STRIP "${runner_args}" runner_args)
  endif()
  set(exit_args)
  if(EXISTS ${folder}/${stem}.exit)
    file(READ ${folder}/${stem}.exit exit_code)
    string(STRIP "${exit_code}" exit_code)
    set(exit_args -DEXIT_CODE=${exit_code})
  endif()
  add_test(NAME sq_script_${stem}
    COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:sq> "-DRUNNER_ARGS=${runner_args}"
      -DSCRIPT=${script} -DEXPECTED=${folder}/${stem}.expected
      -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/sq_scripts/${stem} ${exit_args}
      -P ${CMAKE_CURRENT_LIST_DIR}/support/compare_output.cmake)
  set_tests_properties(sq_script_${stem} PROPERTIES TIMEOUT 120
    ENVIRONMENT_MODIFICATION "SQSTD_TEST_VALUE=set:set-by-the-test;SQSTD_TEST_UNSET=unset:")
endforeach()

# The runner without a script to run: a missing file or a folder, and the usage on request.
foreach(case IN ITEMS "missing_file|no-such-script.nut|^Error \\[cannot open the file\\]\n$"
                      "folder|${CMAKE_CURRENT_LIST_DIR}/scripts|^Error \\[cannot open the file\\]\n$"
                      "help|-h|^usage: sq ")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 argument)
  list(GET parts 2 output)
  add_test(NAME sq_runner_${name} COMMAND sq ${argument})
  set_tests_properties(sq_runner_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${output}")
endforeach()
