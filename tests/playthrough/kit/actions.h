// The scripted player's hands: input steps queued now and delivered one per
// frame through the headless backend's event script (or, for a harness
// driving the real window, through its own input sink), the same path a
// real mouse and keyboard take. Positions are in the game's logical coordinates
// (the 1024 x 768 play area, before the letterbox).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace playthrough {

struct TPoint {
    float x = 0, y = 0;
};

// Logical point -> device pixel of the current window.
float DevX(float lx);
float DevY(float ly);
// Where the pointer is, in logical coordinates (what the game reads).
TPoint PointerAt();

// Where the hands' input goes, in device pixels and the platform's button
// and key codes. Unset members keep the headless backend's script.
struct TInputSink {
    std::function<void(float x, float y)> move;
    std::function<void(int button, bool down)> button;
    std::function<void(int key, bool down)> key;
    std::function<void(const std::string& utf8)> text;
};
void SetInputSink(TInputSink sink);

class TActions {
public:
    void moveTo(float lx, float ly);
    void press(int button = 1);
    void release(int button = 1);
    // Move there, press, release: three frames.
    void click(float lx, float ly, int button = 1);
    // Presses at the first point, passes every point in order (with
    // `stepsBetween` - 1 moves in between) and releases at the last.
    void drag(const std::vector<TPoint>& path, int stepsBetween = 2);
    // Press and release on consecutive frames.
    void key(int key);
    // Typed characters (the text entry reads them), one frame.
    void type(const std::string& utf8);
    // Frames with nothing done.
    void wait(int frames);
    // Runs `fn` when its turn comes (a step that takes one frame); for
    // decisions that must see the game after earlier steps landed.
    void then(std::function<void()> fn);

    bool idle() const { return steps_.empty(); }
    size_t pending() const { return steps_.size(); }
    void clear() { steps_.clear(); }
    // Delivers this frame's step; called once a frame by the runner.
    void tick();

private:
    std::deque<std::function<void()>> steps_;
};

}  // namespace playthrough
