# Glyph rasterising, its cache, text layout and the text builder, over a fake glyph source and
# over the headless back end's real faces.
ruvima_test(test_stage_text
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/fake_glyphs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyph_rasterizer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/real_face_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/line_breaking_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyph_sprites_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/glyph_builder_test.cpp
  LIBS ${RUVIMA_ENGINE_OBJECTS} ruvima_platform_headless)
