// Layered PSD pictures for the Script API's tests, built from the documented file layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/image/psd_fixture.h"

namespace test {

// One opaque layer of one colour over a rectangle.
fixture::psd_layer solid_layer(const std::string& name, int left, int top, int width, int height,
                               uint8_t r, uint8_t g, uint8_t b);

// A PSD file of the layers over a canvas, with a black merged image.
std::string layered_psd(std::vector<fixture::psd_layer> layers, uint32_t width, uint32_t height);

// "Button" (white) and "back" (blue), 8x8.
std::string button_psd();

}  // namespace test
