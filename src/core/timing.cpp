/*
 * Runs the frame timer and the mouse state that every screen reads once per frame. TickTimer
 * creates the shared DeltaTime at 60 fps on its first call, updates it, publishes FrameDelta and
 * then lets the platform poll its events. TMouse::update must run once per frame: it keeps the
 * previous position and held state, so velocity and release are worked out between two frames.
 * OverImage turns a drawn picture into a rectangle, OverRect normalises that rectangle, and inRect
 * does the actual test.
 */
#include "core/timing.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"

// The list is a function-local static, so it is built on first use whatever order globals are set
// up in.
std::vector<std::shared_ptr<TDeltaTime>>& DeltaTimers() {
    static std::vector<std::shared_ptr<TDeltaTime>> list;
    return list;
}

std::shared_ptr<TDeltaTime> TDeltaTime::Create(float fps) {
    auto t = std::make_shared<TDeltaTime>();
    t->SetFPS(fps);
    // OldTime starts at the current time, so the first Update measures from Create and not from
    // zero.
    t->OldTime = t->CurrTime = plat::Millisecs();
    DeltaTimers().push_back(t);
    return t;
}

void TDeltaTime::Destroy() {
    auto& l = DeltaTimers();
    // Entries are matched by raw pointer; only the list's reference is dropped, and a caller's own
    // shared_ptr keeps the timer alive.
    l.erase(std::remove_if(l.begin(), l.end(), [this](const auto& p) { return p.get() == this; }), l.end());
}

void TDeltaTime::SetFPS(float fps) {
    dFps = fps;
    // dDelta is the length of one target frame in milliseconds (16.67 at 60 fps); with fps 0 it is
    // 0, and CurrDelta then returns 0.
    dDelta = fps != 0 ? 1000.f / fps : 0;
}

void TDeltaTime::Update() {
    CurrTime = plat::Millisecs();
    ElapsedTime = CurrTime - OldTime;
    OldTime = CurrTime;
    // CheckTime starts at 0, so the first Update opens a one-second window; each later window
    // hands its count of updates to CurrFps.
    if (CheckTime < CurrTime) {
        CheckTime = CurrTime + 1000;
        CurrFps = FPSCounter;
        FPSCounter = 0;
    } else {
        FPSCounter++;
    }
}

void TickTimer() {
    if (!DeltaTime) DeltaTime = TDeltaTime::Create(60);
    DeltaTime->Update();
    // FrameDelta is elapsed time over target frame time: 33 ms at 60 fps gives 33 / 16.67 ≈ 1.98,
    // so every speed moves about twice as far that frame.
    FrameDelta = DeltaTime->CurrDelta();
    plat::PollSystem();
}

// ---------------------------------------------------------------- mouse

void TMouse::clear() {
    leftPressed = rightPressed = leftHolded = leftReleased = lastLeftHolded = 0;
    // Putting the pointer far off screen makes every inRect test fail until the next update reads
    // the real position.
    x = y = -1000;
    plat::MouseHit(1);
    plat::MouseHit(2);
    plat::MouseReleased(1);
    plat::FlushMouse();
}

void TMouse::Custom() {
    isCustom = 1;
    plat::HideMouse();
}

void TMouse::Normal() {
    isCustom = 0;
    plat::ShowMouse();
}

void TMouse::update() {
    float ox = x, oy = y;
    lastLeftHolded = leftHolded;
    // The platform reports window coordinates; subtracting the letterbox offset gives game
    // coordinates.
    x = plat::MouseX() - CurrentLetterbox.offsetX;
    y = plat::MouseY() - CurrentLetterbox.offsetY;
    leftPressed = plat::MouseHit(1);
    rightPressed = plat::MouseHit(2);
    leftHolded = plat::MouseDown(1) ? 1 : 0;
    // Releases are read as events: a quick tap that starts and ends between
    // two frames never shows as held, yet it is a click.
    const int releases = plat::MouseReleased(1);
    leftReleased = (releases > 0 || (lastLeftHolded && !leftHolded)) ? 1 : 0;
    // vx and vy are the movement since the last update in game pixels; the first update after
    // clear() shows a jump from -1000.
    vx = x - ox;
    vy = y - oy;
}

void TMouse::draw() {
    if (!isCustom || !cur) return;
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetAlpha(1);
    plat::DrawImage(cur, x, y, 0);
}

int TMouse::inRect(float rx, float ry, float w, float h) const {
    // The edges are inclusive, so a pointer exactly on rx + w or ry + h still counts as inside.
    return (rx <= x && x <= rx + w && ry <= y && y <= ry + h) ? 1 : 0;
}

int TMouse::OverRect(float left, float top, float w, float h) const {
    // A negative scale flips the rectangle; normalise before testing.
    if (w < 0) { left += w; w = -w; }
    if (h < 0) { top += h; h = -h; }
    return inRect(left, top, w, h);
}

int TMouse::OverImage(const plat::Image& img, float px, float py) const {
    if (!img) return 0;
    float sx, sy;
    plat::GetScale(sx, sy);
    // The top-left corner is the drawing point minus the scaled handle: a handle of (16, 16) at
    // scale 2 drawn at (100, 100) gives a rectangle starting at (68, 68) that is twice the frame
    // size.
    return OverRect(px - plat::ImageHandleX(img) * sx, py - plat::ImageHandleY(img) * sy,
                    plat::ImageWidth(img) * sx, plat::ImageHeight(img) * sy);
}
