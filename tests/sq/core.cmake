# The script language core: conformance scripts run by the `sq` runner and
# compared with their expected output, and the C API tests.
file(GLOB sq_conformance_scripts CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/cases/*.nut ${CMAKE_CURRENT_LIST_DIR}/conformance/*.nut)
foreach(script IN LISTS sq_conformance_scripts)
  get_filename_component(stem ${script} NAME_WE)
  get_filename_component(folder ${script} DIRECTORY)
  get_filename_component(group ${folder} NAME)
  string(REGEX REPLACE "\\.nut$" ".expected" expected ${script})
  set(exit_args)
  if(EXISTS ${folder}/${stem}.exit)
    file(READ ${folder}/${stem}.exit exit_code)
    string(STRIP "${exit_code}" exit_code)
    set(exit_args -DEXIT_CODE=${exit_code})
  endif()
  add_test(NAME sq_${group}_${stem}
    COMMAND ${CMAKE_COMMAND} -DRUNNER=$<TARGET_FILE:sq> -DSCRIPT=${script} -DEXPECTED=${expected}
      -DACTUAL=${CMAKE_CURRENT_BINARY_DIR}/sq_${group}_${stem}.out ${exit_args}
      -P ${CMAKE_CURRENT_LIST_DIR}/support/compare_output.cmake)
  set_tests_properties(sq_${group}_${stem} PROPERTIES TIMEOUT 120)
endforeach()

file(GLOB sq_api_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/api/*.cpp)
# the test support library brings the log capture, which needs base and platform
ruvima_test(test_sq_api SOURCES ${sq_api_tests} LIBS ruvima_sq ruvima_base ruvima_platform ruvima_cp932)
target_compile_definitions(test_sq_api PRIVATE SQ_CASES_DIR="${CMAKE_CURRENT_LIST_DIR}/cases")
