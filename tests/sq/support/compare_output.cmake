# Runs one script with the runner from its own folder (by bare name, so that
# reports show the name as given) and compares stdout byte for byte.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME)
execute_process(COMMAND ${RUNNER} ${name} WORKING_DIRECTORY ${dir}
  OUTPUT_FILE ${ACTUAL} RESULT_VARIABLE status)
execute_process(COMMAND cmp ${ACTUAL} ${EXPECTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  file(READ ${ACTUAL} got)
  message(FATAL_ERROR "output of ${name} differs from ${EXPECTED}:\n${got}")
endif()
if(DEFINED EXIT_CODE AND NOT status EQUAL EXIT_CODE)
  message(FATAL_ERROR "${name} exited with ${status}, expected ${EXIT_CODE}")
endif()
