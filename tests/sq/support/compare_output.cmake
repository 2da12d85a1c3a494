# Runs one script with the runner in a scratch folder of its own (scripts create files),
# by bare name so that reports show the name as given, and compares its stdout byte for
# byte with the expected file; the exit status must be EXIT_CODE (0 unless given).
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(COPY ${SCRIPT} DESTINATION ${WORKDIR})
get_filename_component(name ${SCRIPT} NAME)
separate_arguments(extra UNIX_COMMAND "${RUNNER_ARGS}")
execute_process(COMMAND ${RUNNER} ${extra} ${name} WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_FILE ${WORKDIR}/actual.out RESULT_VARIABLE status)
execute_process(COMMAND cmp ${WORKDIR}/actual.out ${EXPECTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  file(READ ${WORKDIR}/actual.out got)
  message(FATAL_ERROR "output of ${name} differs from ${EXPECTED}:\n${got}")
endif()
if(NOT DEFINED EXIT_CODE)
  set(EXIT_CODE 0)
endif()
if(NOT status EQUAL EXIT_CODE)
  message(FATAL_ERROR "${name} exited with ${status}, expected ${EXIT_CODE}")
endif()
