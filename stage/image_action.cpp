/*
 * Plays one layer's queued actions. Next settles the finished movement into the layer's resting
 * position and applies actions until one has a duration; Update computes the drawn position from
 * the timer and calls Next when the time is up. The resting x and y stay at the movement's start
 * while it runs, and only drawn_x and drawn_y change.
 */
#include "stage/image_action.h"

#include <cmath>
#include <numbers>

#include "stage/image_port.h"
#include "stage/int32_arithmetic.h"
#include "stage/layers.h"

// At r = 0.25 curve 0 gives about 0.146, curve 2 gives 0.0625 and curve 3 gives 0.4375.
double movement_curve(uint8_t curve, double r) {
    switch (curve) {
        case 0:
            return (std::sin((r - 0.5) * std::numbers::pi) + 1) * 0.5;
        case 2:
            return r * r;
        case 3:
            return r * (2 - r);
        default:
            return r;
    }
}

ImageAction::ImageAction(ImagePort* layer) : layer(layer) {}

namespace {

void move_in_order(ImagePort& layer, uint8_t order) {
    if (order == order_clear) return layer.Clear();
    if (!layer.actor || (order != order_front && order != order_back)) return;
    std::list<ImagePort*>& list = draw_order();
    // Removed first, so that a layer never stands in the list twice through this path.
    list.remove(&layer);
    if (order == order_front)
        list.push_back(&layer);
    else
        list.push_front(&layer);
}

}  // namespace

bool ImageAction::Next() {
    for (;;) {
        // The whole distance is added in integers here, so the truncation in Update never builds
        // up. Resetting `current` afterwards keeps a further call from adding it again.
        layer->x = wrapping_add(layer->x, current.dx);
        layer->y = wrapping_add(layer->y, current.dy);
        current = Move();
        if (queue.empty()) {
            layer->drawn_x = layer->x;
            layer->drawn_y = layer->y;
            return false;
        }
        // Taken whole before it acts: a clear or a load must not reach into the queue.
        Action action = std::move(queue.front());
        queue.pop_front();
        current = action;
        if (!action.dir.empty()) {
            layer->dir = action.dir.size() == 1 ? std::string() : action.dir;
            layer->picture.Release();
        }
        if (!action.name.empty()) layer->Load(action.name);
        // Turned into a distance only after Load, which sets x and y to 0 on a non-actor layer. A
        // target of 160 from x = -160 becomes dx = 320.
        if (action.absolute) {
            current.dx = wrapping_sub(action.dx, layer->x);
            current.dy = wrapping_sub(action.dy, layer->y);
        }
        move_in_order(*layer, action.order);
        if (current.duration != 0) {
            timer.Reset();
            return true;
        }
    }
}

bool ImageAction::Update() {
    if (current.duration == 0) return false;
    double elapsed = timer.Get();
    if (elapsed >= current.duration) {
        if (!Next()) return false;
        elapsed = 0;
    }
    const double r = elapsed / current.duration;
    int32_t px = layer->x, py = layer->y;
    if (current.dx != 0 || current.dy != 0) {
        const double f = movement_curve(current.curve, r);
        px = truncate_to_int32(px + current.dx * f);
        py = truncate_to_int32(py + current.dy * f);
    }
    // The half sine is 0 at both ends, so a swing leaves the resting position alone.
    if (current.swing_x != 0 || current.swing_y != 0) {
        const double s = std::sin(r * std::numbers::pi);
        px = truncate_to_int32(px + current.swing_x * s);
        py = truncate_to_int32(py + current.swing_y * s);
    }
    if (current.wave != 0)
        px = truncate_to_int32(px + current.wave * std::sin(r * 2 * std::numbers::pi));
    layer->drawn_x = px;
    layer->drawn_y = py;
    return true;
}
