# The check through packs needs the pack writer of the tools folder.
set(_scenario_pack_test)
set(_scenario_pack_libs)
if(TARGET ruvima_packwriter)
  set(_scenario_pack_test ${CMAKE_CURRENT_LIST_DIR}/pack_test.cpp)
  set(_scenario_pack_libs ruvima_packwriter)
endif()

ruvima_test(test_scenario
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/interpreter_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/coder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/calc_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/compiler_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vm_test.cpp
    ${_scenario_pack_test}
  LIBS ruvima_scenario ruvima_scenario_test_support ${_scenario_pack_libs} ruvima_base ruvima_platform ruvima_cp932)
