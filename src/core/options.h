// The player's settings (full screen, custom pointer, 4:3 stretch, sound and
// music volume), their file in the per-user folder, the display they open,
// and the modal options screen in which the player changes them.
//
// The settings half (load/save, display, volumes) lives in core/options.cpp;
// the screen half (set-up, drawing, the modal loop) in ui/options_screen.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "ui/img.h"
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

class TOptions : public TEkran {
public:
    static constexpr int32_t kDefaultFullscreen = 1;
    static constexpr int32_t kDefaultCustomMouse = 0;
    static constexpr int32_t kDefaultRatio4To3 = 0;
    static constexpr float kDefaultVolume = 5;
    static constexpr float kSliderX = 422;

    TEkran* ekran = nullptr;   // the screen that opened the options, drawn behind them
    int32_t screenType = 0;
    int32_t fullscreen = kDefaultFullscreen;
    int32_t customCursor = 0;  // the pointer setting itself is Mouse->isCustom
    int32_t ratio4To3 = kDefaultRatio4To3;
    int32_t numerReversu = 0;
    float soundVol = kDefaultVolume;   // 0..10
    float musicVol = kDefaultVolume;   // 0..10
    TImgPtr panel;
    std::array<TImgPtr, 2> pasek;      // slider background, slider fill
    plat::Font font1, font2;
    std::string txtVideo, txtMisc, txtAreYou;
    std::string txtOptions, txtSound, txtMusic, txtDisplay, txtCustom, txtWindow, txtRatio1, txtRatio2;
    float showPer = 0, dShowPer = 0;
    int32_t holded = 0;        // slider being dragged: 0 none, 1 music, 2 sound
    float odl = 0;             // dragged handle's distance from the slider's right end

    // Effects read their volume through CountSoundVolHook, which points here
    // while this object lives.
    TOptions();
    ~TOptions() override;

    // Settings file: UserDir + "/data/settings.txt".
    virtual std::string SettingsPath() const;
    // Reads the file; a missing one is first written with the defaults, a
    // broken one is replaced by them. Sets Mouse->isCustom and the volumes.
    virtual void LoadSettings();
    // Writes the five keys atomically; false when the file could not be written.
    virtual bool SaveSettings();
    // Opens the display with the current settings and sets the window icon.
    virtual void initScreen();
    virtual void OpenScreen();
    // Full screen <-> window, then saves the settings.
    virtual void SwitchScreen();
    virtual void Setup();
    void setup() override { Setup(); }
    virtual void _drawBack();
    virtual void _drawPanel();
    virtual void _drawSettings();
    void draw() override;
    virtual void _updateShow();
    virtual float CountSoundVol() const;   // 0..1
    virtual float CountMusicVol() const;   // 0..1
    virtual void _updateSoundsSettings();
    void update() override;
    // Hands the music volume to the sound manager.
    virtual void SetVolumes();
    virtual void prepare();
    // Runs the modal screen over `caller` until OK slides it away; returns wynik.
    virtual int32_t mainloop(TEkran* caller);
    virtual void goCredits();
    virtual void goMenu();
    virtual void SoundVolDown();
    virtual void SoundVolUp();
    virtual void MusicVolDown();
    virtual void MusicVolUp();
    virtual void goFullscreen();
    virtual void goWindowed();

    // Puts every setting back to its default (no file access).
    void ResetToDefaults();
};
using TOptionsPtr = std::shared_ptr<TOptions>;

// The program's options screen, created at start-up before the window opens.
extern TOptionsPtr Options;
