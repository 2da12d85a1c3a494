// The eleven image layers and the operations every other part of the game reaches them by: the
// draw order of the actor layers, the order "imgx" prepares for the next commit, the two filter
// colours, drawing, stepping the queued actions, and the layer section of a saved game.
//
// The state lives from init_layers to exit_layers (the start-up list's layer unit); start-up
// may repeat in one process and always finds the layers empty.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <string>

#include "base/stream.h"
#include "image/image.h"

class ImagePort;
class ImageAction;

constexpr int layer_count = 11;
constexpr int visual_layer = 0;
constexpr int back_layer = 1;
constexpr int first_actor_layer = 2;

void init_layers();
void exit_layers();

// Raise a logical error outside init_layers .. exit_layers.
ImagePort& image_port(int index);
ImageAction& image_action(int index);
// Actor layers to draw, back-most first.
std::list<ImagePort*>& draw_order();
// What "imgx" queued to replace the draw order at the next commit.
std::list<ImagePort*>& pending_order();
// 0xAARRGGBB; each byte acts on the pixel byte at the same place, alpha included.
uint32_t& filter_add();
uint32_t& filter_sub();

// Both filters 0, every layer empty, and no pending order.
void ClearLayers();
// A name beginning with 'B' goes to the back layer, any other to the visual layer.
void AssignLayerImage(const char* name);
// The pending order takes over, then each layer's next action starts: true when one of them
// started a timed movement.
bool CommitLayers();
// True while some layer still moves.
bool UpdateLayers();
// Every queue played to its end at once: true when some timed movement was among them.
bool FinishLayerActions();
void DrawLayers(Image& target);
void DrawBaseLayers(Image& target);
void DrawActors(Image& target);
// Tints every byte of the picture by the filter colours; nothing when both are 0.
void ApplyLayerFilter(Image& image);

// The layer section of a saved game: the two filter colours, then eleven records.
struct LayerSection {
    struct Record {
        std::string name;
        int32_t x = 0;
        int32_t y = 0;
    };
    uint32_t add = 0;
    uint32_t sub = 0;
    std::array<Record, layer_count> records;
};

void SaveLayers(stream_out& out);
// False when the section ends early; the stream then stands wherever it ran out.
bool ReadLayerSection(stream_in& in, LayerSection& section);
// The section's scene replaces the current one; the pending order is dropped.
void ApplyLayerSection(const LayerSection& section);
// Both of the above; false, with nothing changed, when the section ends early.
bool LoadLayers(stream_in& in);
