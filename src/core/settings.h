// The player's settings (full screen, custom pointer, 4:3 stretch, sound and
// music volume), their file in the per-user folder and the display they open.
// The options screen in which the player changes them is built on top of
// this (modals/options_screen.h).
#pragma once

#include <cstdint>
#include <string>

class TSettings {
public:
    static constexpr int32_t kDefaultFullscreen = 1;
    static constexpr int32_t kDefaultCustomMouse = 0;
    static constexpr int32_t kDefaultRatio4To3 = 0;
    static constexpr float kDefaultVolume = 5;

    int32_t fullscreen = kDefaultFullscreen;
    int32_t customCursor = 0;  // the pointer setting itself is Mouse->isCustom
    int32_t ratio4To3 = kDefaultRatio4To3;
    float soundVol = kDefaultVolume;   // 0..10
    float musicVol = kDefaultVolume;   // 0..10

    // Effects read their volume through CountSoundVolHook, which points here
    // while this object lives.
    TSettings();
    virtual ~TSettings();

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
    virtual float CountSoundVol() const;   // 0..1
    virtual float CountMusicVol() const;   // 0..1
    // Hands the music volume to the sound manager.
    virtual void SetVolumes();
    virtual void SoundVolDown();
    virtual void SoundVolUp();
    virtual void MusicVolDown();
    virtual void MusicVolUp();
    virtual void goFullscreen();
    virtual void goWindowed();

    // Puts every setting back to its default (no file access).
    void ResetToDefaults();

private:
    // One volume (sound or music) one notch up or down, kept in 0..10, and handed on.
    void StepVolume(float& volume, float step);
};

// The settings the game runs with (the newest settings object); null before
// there is one. Alt + Enter switches the display through it.
TSettings* CurrentSettings();
