# The AVX2 row functions get their own instruction set; the rest of the engine stays on the
# SSE2 baseline, and the AVX2 set is used only where the processor has it.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/pixel_rows_avx2.cpp PROPERTIES COMPILE_OPTIONS -mavx2)
# The blend weights depend on every float rounding step; fast-math would change entries.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/blend_tables.cpp PROPERTIES COMPILE_OPTIONS -fno-fast-math)
