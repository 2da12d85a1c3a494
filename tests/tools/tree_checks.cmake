# scripts/check-layers and scripts/format, each run on small trees the test makes.
add_test(NAME TreeChecks.LayersAndFormat
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/check_layers_test.py ${CMAKE_SOURCE_DIR}/scripts
    ${CMAKE_SOURCE_DIR}/cmake/layers.txt)
