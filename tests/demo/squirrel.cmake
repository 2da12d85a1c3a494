# The demo's Squirrel scripts of the folder "system", as the build stages them (CP932),
# compile with the `sq` runner.
foreach(script boot msg ui)
  add_test(NAME demo.squirrel.${script}
    COMMAND $<TARGET_FILE:sq> -c ${CMAKE_BINARY_DIR}/demo/stage/pack/system/${script}.txt)
  set_tests_properties(demo.squirrel.${script} PROPERTIES FAIL_REGULAR_EXPRESSION "error")
endforeach()
