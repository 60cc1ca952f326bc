// Still layers of a screen composed once into a canvas and copied while they
// stay the same: one plain copy a frame instead of several full-screen
// pictures blended, which is most of a frame's cost on a software renderer.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

class TLayerCache {
public:
    // Draws what `compose` draws. `key` names what that is (empty: it is
    // changing, never cache); a key seen two frames running is composed
    // once into the canvas and then copied until the key changes or the
    // display does. Leaves the draw defaults set.
    void draw(const std::string& key, const std::function<void()>& compose);
    // Forgets the canvas (a screen leaving frees its memory).
    void clear();
    // Whether the next draw with the same key is a copy of the canvas.
    bool cached() const { return plat::CanvasValid(canvas_) && !key_.empty() && key_ == lastKey_; }

private:
    plat::Canvas canvas_;
    std::string key_;       // what the canvas holds
    std::string lastKey_;   // what the previous frame drew
};
