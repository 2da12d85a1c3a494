#include "stage/layers.h"

#include <memory>
#include <optional>

#include "base/error.h"
#include "game/section_hooks.h"
#include "image/pixel_rows.h"
#include "scenario/save_io.h"
#include "stage/image_action.h"
#include "stage/image_port.h"

namespace {

constexpr const char* layer_folder(int index) {
    return index == visual_layer ? "image/visual"
           : index == back_layer ? "image/back"
                                 : "image/actor";
}

// Built in member order and destroyed in reverse: the two lists, the layers, then the actions
// bound to them.
struct Layers {
    std::list<ImagePort*> order;
    std::list<ImagePort*> pending;
    uint32_t add = 0;
    uint32_t sub = 0;
    std::array<std::optional<ImagePort>, layer_count> ports;
    std::array<std::optional<ImageAction>, layer_count> actions;

    Layers() {
        for (int i = 0; i < layer_count; ++i)
            ports[i].emplace(i >= first_actor_layer, layer_folder(i));
        for (int i = 0; i < layer_count; ++i) actions[i].emplace(&*ports[i]);
    }
};

std::unique_ptr<Layers> layers;

Layers& running_layers() {
    if (!layers) throw_logical_error("layers", 1);
    return *layers;
}

struct StagedLayers : StagedSection {
    LayerSection section;
};

// The layer section of ".sav" as the game core saves, parses, commits and clears it.
class LayerHooks final : public LayerSectionHooks {
public:
    void Save(stream_out& out) override { SaveLayers(out); }
    std::unique_ptr<StagedSection> Parse(stream_in& in) override {
        auto staged = std::make_unique<StagedLayers>();
        if (!ReadLayerSection(in, staged->section)) fail_invalid_save();
        return staged;
    }
    void Commit(StagedSection& staged) override {
        ApplyLayerSection(static_cast<StagedLayers&>(staged).section);
    }
    void Clear() override { ClearLayers(); }
};

LayerHooks layer_section_hooks;

// True when the layer's next draw replaces every byte of the target: a picture already loaded
// and copied without its alpha over the whole of it. A target sharing the picture's store is
// cleared through it, so it never counts.
bool covers(const ImagePort& layer, const Image& target) {
    const Sprite& picture = layer.picture;
    if (layer.actor || layer.name.empty() || picture.alpha || picture.Bpp() != 4 ||
        target.Bpp() != 4 || picture.Data() == target.Data())
        return false;
    const int64_t left = int64_t(layer.drawn_x) + picture.x;
    const int64_t top = int64_t(layer.drawn_y) + picture.y;
    return left <= 0 && top <= 0 && left + picture.Width() >= target.Width() &&
           top + picture.Height() >= target.Height();
}

// The back layer onto a cleared target; clearing first would change nothing where the back
// picture covers it.
void draw_back_layer(Image& target) {
    ImagePort& back = image_port(back_layer);
    if (!covers(back, target)) target.Clear();
    back.Draw(target);
}

}  // namespace

void init_layers() {
    layers = std::make_unique<Layers>();
    install_layer_hooks(&layer_section_hooks);
}

void exit_layers() {
    install_layer_hooks(nullptr);
    layers.reset();
}

ImagePort& image_port(int index) { return *running_layers().ports.at(index); }
ImageAction& image_action(int index) { return *running_layers().actions.at(index); }
std::list<ImagePort*>& draw_order() { return running_layers().order; }
std::list<ImagePort*>& pending_order() { return running_layers().pending; }
uint32_t& filter_add() { return running_layers().add; }
uint32_t& filter_sub() { return running_layers().sub; }

void ClearLayers() {
    filter_add() = filter_sub() = 0;
    // A pending order kept past a clear would hide the next scene's actors at its commit.
    pending_order().clear();
    image_port(visual_layer).Clear();
}

void AssignLayerImage(const char* name) {
    ClearLayers();
    image_port(name[0] == 'B' ? back_layer : visual_layer).Load(name);
}

bool CommitLayers() {
    std::list<ImagePort*>& pending = pending_order();
    if (!pending.empty()) {
        draw_order() = std::move(pending);
        pending.clear();
    }
    bool moving = false;
    for (int i = 0; i < layer_count; ++i) moving |= image_action(i).Next();
    return moving;
}

bool UpdateLayers() {
    bool moving = false;
    for (int i = 0; i < layer_count; ++i) moving |= image_action(i).Update();
    return moving;
}

bool FinishLayerActions() {
    bool moved = false;
    for (int i = 0; i < layer_count; ++i)
        while (image_action(i).Next()) moved = true;
    return moved;
}

void DrawActors(Image& target) {
    for (ImagePort* layer : draw_order()) layer->Draw(target);
}

void DrawLayers(Image& target) {
    draw_back_layer(target);
    DrawActors(target);
    image_port(visual_layer).Draw(target);
}

void DrawBaseLayers(Image& target) {
    draw_back_layer(target);
    image_port(visual_layer).Draw(target);
}

void ApplyLayerFilter(Image& image) {
    const uint32_t add = filter_add(), sub = filter_sub();
    if ((add | sub) == 0 || !image.Data()) return;
    active_pixel_rows().filter_bytes(image.Data(), image.Pitch() * image.Height(), add, sub);
}
