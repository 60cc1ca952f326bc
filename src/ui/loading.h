// The two screens that run before the main menu: the splash with our
// branding pictures, and the loading screen whose revolver cylinder fills
// with bullets while every screen and table loads behind it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/img.h"
#include "ui/screen.h"

// Runs pieces of `work` (each returns false once nothing is left) for a
// part of a frame, at least one; false once nothing is left.
bool WorkBetweenFrames(const std::function<bool()>& work);

// Up to five pictures "gfx/branding/splash0..4" (.png preferred over .jpg),
// each fading in from black, standing three seconds and fading out. A left
// click cuts the current picture short.
class TSplash : public TEkran {
public:
    static constexpr int kMaxPictures = 5;
    static constexpr int kShowMs = 3000;

    std::vector<TImgPtr> images;   // handles at their centres
    int actN = 0;                  // picture on screen
    int timeFrame = kShowMs;
    int nextFrame = 0;             // clock at which the current picture starts to fade out
    // Work done between frames while a picture stands still (loading), and
    // in what is left of each frame while the last picture fades to black
    // (the splash is ending then, and the screen after it waits for that
    // work); it does one piece and returns false once nothing is left.
    std::function<bool()> background;

    void setup() override;
    void draw() override;
    void update() override;
    // Returns when every picture has played (at once when there is none).
    virtual void mainloop();
};
using TSplashPtr = std::shared_ptr<TSplash>;
extern TSplashPtr Splash;

// The loading screen draws the main menu's backdrop, which is built far above
// it; the start-up points these at the menu. Unset, it draws on black.
struct TLoadingHooks {
    // Loads what the backdrop needs before the first loading frame.
    std::function<void()> setupBackdrop;
    // Sky, first plan and stripes; with the menu's shadow when asked.
    std::function<void(bool withShadow)> drawBackdrop;
};
extern TLoadingHooks LoadingHooks;

// The loading screen. One per run, so its state is class-level. Every step
// of the loading sequence and every queued picture calls AddProgress, which
// draws and presents one frame.
class LoadingScr {
public:
    // With this many steps all six chambers are full.
    static constexpr int kFullProgress = 144;

    static int progress;
    static bool quiet;                // counting only: loading behind the splash
    static float loadingAlpha;        // opacity of everything but the backdrop
    static float fade, fadeTarget;    // black overlay
    static float glowRotation;        // degrees
    static float logoX, logoY;
    static TImgPtr bulletImg, buttonBackImg, gunImg, logoImg, glowImg;
    static plat::Font font;
    static std::string text;
    // A point in the gun picture's pixels.
    struct THole {
        float x = 0, y = 0;
    };
    static std::array<THole, 6> holes;   // cylinder chambers

    // Font, text, the menu backdrop, the pictures, the shared screen pictures.
    static void Setup();
    // Index of the last bullet to show; -1 while none.
    static int GetNumber();
    static void DrawBullets();
    // One presented frame.
    static void draw();
    static void AddProgress();
    static void UpdateFade();
    static void StartDelta();
    // Fades to the fade target; `work`, when given, loads in what is left of
    // each frame (see WorkBetweenFrames).
    static void DrawFaded(const std::function<bool()>& work = nullptr);
    // Fades in from black and hooks the queued picture loads to the bar;
    // `work` goes on loading while the screen fades in.
    static void Start(const std::function<bool()>& work = nullptr);
    // The logo flies off upward, then the decorations fade out over the
    // menu's backdrop.
    static void Hide();
    // Back to the state before Setup (tests run the screen more than once).
    static void Reset();
};
