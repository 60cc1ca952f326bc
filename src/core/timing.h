// Frame timer and mouse state. Every speed in the game is written for 60 fps
// and multiplied by FrameDelta, which the timer tick computes once per frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/platform.h"

class TDeltaTime : public std::enable_shared_from_this<TDeltaTime> {
public:
    int OldTime = 0;
    int ElapsedTime = 0;
    float dFps = 60;
    float dDelta = 1000.f / 60.f;
    int CurrFps = 0;
    int FPSCounter = 0;
    int CurrTime = 0;
    int CheckTime = 0;

    void Destroy();                                   // leaves the timer list
    static std::shared_ptr<TDeltaTime> Create(float fps);
    void Update();
    int FPS() const { return CurrFps; }
    float CurrDelta() const { return dDelta != 0 ? ElapsedTime / dDelta : 0; }
    void SetFPS(float fps);
};
// Every timer made by Create; only the program's frame timer exists in practice.
std::vector<std::shared_ptr<TDeltaTime>>& DeltaTimers();

// Advances DeltaTime, sets FrameDelta and lets the platform deliver events.
void TickTimer();

struct TDim;
class TImg;

class TMouse {
public:
    plat::Image cur;           // custom pointer picture, handle at (1, 1)
    int leftPressed = 0;
    int rightPressed = 0;
    int leftHolded = 0;
    int leftReleased = 0;
    int lastLeftHolded = 0;
    int isCustom = 0;
    float x = 0, y = 0;
    float vx = 0, vy = 0;

    void clear();
    void Custom();
    void Normal();
    void update();
    void draw();
    int GetX() const { return int(x); }
    int GetY() const { return int(y); }
    int inRect(float rx, float ry, float w, float h) const;
    // Pointer inside the rectangle the picture covers when drawn at (px, py)
    // with the current scale (handle and frame size of the platform image).
    int OverImage(const plat::Image& img, float px, float py) const;
    int OverRect(float left, float top, float w, float h) const;
};
