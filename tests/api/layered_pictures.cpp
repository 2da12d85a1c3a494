/*
 * Makes small PSD files in memory by filling the descriptors of the PSD fixture, which then writes
 * the bytes. button_psd builds on layered_psd and solid_layer.
 */
#include "tests/api/layered_pictures.h"

namespace test {

fixture::psd_layer solid_layer(const std::string& name, int left, int top, int width, int height,
                               uint8_t r, uint8_t g, uint8_t b) {
    fixture::psd_layer layer;
    layer.left = left;
    layer.top = top;
    layer.right = left + width;
    layer.bottom = top + height;
    layer.name = name;
    const size_t count = size_t(width) * size_t(height);
    const uint8_t samples[4] = {r, g, b, 255};
    // PSD numbers red, green and blue 0, 1 and 2, and transparency -1, which is 0xFFFF in 16 bits.
    // Its samples are 255, so the layer is opaque.
    const uint16_t ids[4] = {0, 1, 2, 0xFFFF};
    for (int c = 0; c < 4; ++c)
        layer.channels.push_back({ids[c], 0, std::string(count, char(samples[c]))});
    return layer;
}

std::string layered_psd(std::vector<fixture::psd_layer> layers, uint32_t width, uint32_t height) {
    fixture::psd_desc desc;
    desc.width = width;
    desc.height = height;
    desc.layers = std::move(layers);
    const std::string plane(size_t(width) * height, '\0');
    // The three merged planes share one block of zeros.
    desc.merged = {plane, plane, plane};
    return fixture::psd_file(desc);
}

std::string button_psd() {
    return layered_psd({solid_layer("Button", 0, 0, 8, 8, 255, 255, 255),
                        solid_layer("back", 0, 0, 8, 8, 0, 0, 255)},
                       8, 8);
}

}  // namespace test
