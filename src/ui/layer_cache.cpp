#include "ui/layer_cache.h"

#include "ui/screen.h"

void TLayerCache::draw(const std::string& key, const std::function<void()>& compose) {
    if (!key.empty() && key == key_ && plat::CanvasValid(canvas_)) {
        SetDrawDefaults();
        plat::DrawCanvas(canvas_);
        return;
    }
    // A layer that changes every frame (an entry zoom) is drawn directly:
    // composing it would only add a copy.
    if (key.empty() || key != lastKey_) {
        lastKey_ = key;
        compose();
        SetDrawDefaults();
        return;
    }
    if (!plat::CanvasValid(canvas_))
        canvas_ = plat::CreateCanvas(0, 0, plat::VirtualWidth(), plat::VirtualHeight());
    if (!plat::BeginCanvas(canvas_)) {
        canvas_.reset();
        compose();
        SetDrawDefaults();
        return;
    }
    // Composed with the frame's own clip, origin and draw state.
    compose();
    plat::EndCanvas();
    key_ = key;
    SetDrawDefaults();
    plat::DrawCanvas(canvas_);
}

void TLayerCache::clear() {
    canvas_.reset();
    key_.clear();
    lastKey_.clear();
}
