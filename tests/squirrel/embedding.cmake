ruvima_test(test_squirrel_embedding
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/veltra_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_io_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sq_holder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scripted_scenario.cpp
    ${CMAKE_CURRENT_LIST_DIR}/system_command_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/com_sq_test.cpp
  LIBS ruvima_scenario_test_support ruvima_squirrel ruvima_sq ruvima_scenario ruvima_base
    ruvima_platform ruvima_cp932)
