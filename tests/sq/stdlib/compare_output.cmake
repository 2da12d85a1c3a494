# Runs one script in a scratch folder of its own (scripts create files) and compares its
# stdout byte for byte with the expected file.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
separate_arguments(extra UNIX_COMMAND "${RUNNER_ARGS}")
execute_process(COMMAND ${RUNNER} ${extra} ${SCRIPT} WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_FILE ${WORKDIR}/actual.out RESULT_VARIABLE status)
execute_process(COMMAND cmp ${WORKDIR}/actual.out ${EXPECTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  file(READ ${WORKDIR}/actual.out got)
  message(FATAL_ERROR "output of ${SCRIPT} differs from ${EXPECTED}:\n${got}")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} exited with ${status}")
endif()
