// MNG fixtures: the signature and chunks built by hand, with embedded images taken from
// libpng-written PNG files minus their signature.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/image/png_fixture.h"

namespace fixture {

std::string mng_signature();
// MHDR with frame size and ticks per second (the other fields 0).
std::string mhdr(uint32_t width, uint32_t height, uint32_t ticks);
std::string mend();
// A 1x1 RGB image of the given colour, ready to embed, optionally with a tEXt "Title".
std::string embedded_pixel(uint8_t r, uint8_t g, uint8_t b, const std::string& title = "");
// A PNG file's chunks after the signature, with the chunk of the given type replaced.
std::vector<std::pair<std::string, std::string>> png_chunks(const std::string& png);
std::string join_chunks(const std::vector<std::pair<std::string, std::string>>& chunks);

}  // namespace fixture
