# scripts/check-layers and scripts/format, each run on small trees the test makes.
add_test(NAME TreeChecks.LayersAndFormat
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/check_layers_test.py ${CMAKE_SOURCE_DIR}/scripts
    ${CMAKE_SOURCE_DIR}/cmake/layers.txt)
# The README names every tool and where the build puts it.
add_test(NAME TreeChecks.ReadmeNamesEveryTool
  COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/readme_tools_test.py ${CMAKE_SOURCE_DIR}/README.md
    ${CMAKE_BINARY_DIR} ruvima-pack=$<TARGET_FILE:ruvima-pack> imgdump=$<TARGET_FILE:imgdump>
    sq=$<TARGET_FILE:sq> platform-check=$<TARGET_FILE:platform-check>
    pngcmp=$<TARGET_FILE:pngcmp> wavseam=$<TARGET_FILE:wavseam> savdump=$<TARGET_FILE:savdump> ruvima-mkdemo=$<TARGET_FILE:ruvima-mkdemo>)
