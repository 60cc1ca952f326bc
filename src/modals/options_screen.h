// The modal options screen in which the player changes the settings: a
// panel that rises over the calling screen with the two volume sliders, the
// toggles of the GUI script and OK / Credits. The settings themselves (file,
// display, volumes) are the TSettings half.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/settings.h"
#include "platform/platform.h"
#include "ui/img.h"
#include "ui/modal.h"
#include "ui/screen.h"

// What the options screen needs from screens built later. Unset hooks do
// nothing (credits) or answer "not the main menu".
struct TOptionsHooks {
    // Runs the credits screen modally over the options (Credits.mainloop(&options)).
    std::function<void(TEkran& options)> RunCredits;
    // Is this caller the main menu? (It decides between the credits button
    // and the "MainMenu" element.)
    std::function<bool(const TEkran* caller)> IsMainMenu;
};
extern TOptionsHooks OptionsHooks;

// Right end x of both volume sliders: 422 + the slider picture's width.
extern float SliderEnd;

// The settings are a second base: the screen is where the player edits them,
// and the start-up loads, saves and applies them through the same object.
class TOptions : public TModalScreen, public TSettings {
public:
    static constexpr float kSliderX = 422;

    TEkran* ekran = nullptr;   // "screen": the one that opened the options, drawn behind them
    int32_t screenType = 0;
    int32_t numerReversu = 0;  // "reverse number": never read
    TImgPtr panel;
    std::array<TImgPtr, 2> pasek;      // "bar": slider background, slider fill
    plat::Font font1, font2;
    std::string txtVideo, txtMisc, txtAreYou;
    std::string txtOptions, txtSound, txtMusic, txtDisplay, txtCustom, txtWindow, txtRatio1, txtRatio2;
    int32_t holded = 0;        // slider being dragged: 0 none, 1 music, 2 sound
    float odl = 0;             // "distance": dragged handle's distance from the slider's right end

    virtual void Setup();
    void setup() override { Setup(); }
    virtual void _drawBack();
    virtual void _drawPanel();
    virtual void _drawSettings();
    void draw() override;
    virtual void _updateSoundsSettings();
    void update() override;
    virtual void prepare();
    // Runs the modal screen over `caller` until OK slides it away; returns wynik.
    virtual int32_t mainloop(TEkran* caller);
    virtual void goCredits();
    virtual void goMenu();
};
using TOptionsPtr = std::shared_ptr<TOptions>;

// The program's options screen, created at start-up before the window opens.
extern TOptionsPtr Options;
