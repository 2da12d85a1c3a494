# The demo's Squirrel sources, as the build stages them (CP932), compile with the `sq` runner:
# the scripts of the folder "system" one by one, and every ".system" block of the scenarios.
foreach(script boot msg ui)
  add_test(NAME demo.squirrel.${script}
    COMMAND $<TARGET_FILE:sq> -c ${CMAKE_BINARY_DIR}/demo/stage/pack/system/${script}.txt)
  set_tests_properties(demo.squirrel.${script} PROPERTIES FAIL_REGULAR_EXPRESSION "error")
endforeach()
add_test(NAME demo.squirrel.system_blocks
  COMMAND python3 ${CMAKE_SOURCE_DIR}/demo/tests/check_system_blocks.py $<TARGET_FILE:sq>
    ${CMAKE_BINARY_DIR}/demo/stage/pack/script ${CMAKE_BINARY_DIR}/demo/stage/loose/script)
