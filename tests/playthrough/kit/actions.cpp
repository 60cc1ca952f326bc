/*
 * Each TActions call appends closures to a deque, and tick pops and runs exactly one per frame, so
 * a click spans three frames and a key two. Each closure reads the file-wide sink when it runs,
 * not when it is queued, so changing the sink also redirects steps already waiting. Logical
 * positions are converted with the letterbox in effect at delivery.
 */
#include "actions.h"

#include <cmath>

#include "core/globals.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace hl = plat::headless;

namespace playthrough {

// Offset first, then scale: with offset 171 and equal device and virtual widths, logical 0 becomes
// device 171.
float DevX(float lx) {
    return (lx + CurrentLetterbox.offsetX) * float(plat::DeviceWidth()) / plat::VirtualWidth();
}
float DevY(float ly) {
    return (ly + CurrentLetterbox.offsetY) * float(plat::DeviceHeight()) / plat::VirtualHeight();
}
namespace {
TInputSink sink;
}  // namespace
void SetInputSink(TInputSink s) { sink = std::move(s); }

TPoint PointerAt() { return {plat::MouseX() - CurrentLetterbox.offsetX, plat::MouseY() - CurrentLetterbox.offsetY}; }

void TActions::moveTo(float lx, float ly) {
    steps_.push_back([lx, ly] {
        if (sink.move) sink.move(DevX(lx), DevY(ly));
        else hl::MouseMoveTo(DevX(lx), DevY(ly));
    });
}
void TActions::press(int button) {
    steps_.push_back([button] {
        if (sink.button) sink.button(button, true);
        else hl::MousePress(button);
    });
}
void TActions::release(int button) {
    steps_.push_back([button] {
        if (sink.button) sink.button(button, false);
        else hl::MouseRelease(button);
    });
}
void TActions::click(float lx, float ly, int button) {
    moveTo(lx, ly);
    press(button);
    release(button);
}
void TActions::drag(const std::vector<TPoint>& path, int stepsBetween) {
    if (path.empty()) return;
    moveTo(path[0].x, path[0].y);
    press(1);
    // Clamped so zero or negative stepsBetween still reaches every point; with n = 2, t runs 0.5
    // then 1, ending each segment exactly on its point.
    const int n = std::max(1, stepsBetween);
    for (size_t i = 1; i < path.size(); i++)
        for (int k = 1; k <= n; k++) {
            const float t = float(k) / float(n);
            moveTo(path[i - 1].x + (path[i].x - path[i - 1].x) * t, path[i - 1].y + (path[i].y - path[i - 1].y) * t);
        }
    release(1);
}
void TActions::key(int key) {
    steps_.push_back([key] {
        if (sink.key) sink.key(key, true);
        else hl::KeyPress(key);
    });
    // A separate step, so press and release land on consecutive frames.
    steps_.push_back([key] {
        if (sink.key) sink.key(key, false);
        else hl::KeyRelease(key);
    });
}
void TActions::type(const std::string& utf8) {
    steps_.push_back([utf8] {
        if (sink.text) sink.text(utf8);
        else hl::TypeText(utf8);
    });
}
void TActions::wait(int frames) {
    // Each empty closure still uses up one tick, hence one frame.
    for (int i = 0; i < frames; i++) steps_.push_back([] {});
}
void TActions::then(std::function<void()> fn) { steps_.push_back(std::move(fn)); }

void TActions::tick() {
    // The step is moved out and popped before it runs, so a then() step that queues more steps
    // appends them behind safely.
    if (steps_.empty()) return;
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step();
}

}  // namespace playthrough
