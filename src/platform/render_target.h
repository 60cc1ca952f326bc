// Drawing into a picture instead of the screen (pages composed once and
// then drawn as one picture).
#pragma once

#include <functional>

#include "platform/platform.h"

namespace plat {

// Runs `draw` with a fresh, transparent w x h picture as the drawing target,
// one logical unit per pixel and no origin or clip, whatever the window's
// size; the drawing state is put back afterwards. Null (and a debug line)
// when the renderer cannot draw into a picture.
Image RenderToImage(int w, int h, const std::function<void()>& draw);

}  // namespace plat
