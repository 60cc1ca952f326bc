#include "core/settings.h"

#include <algorithm>

#include "core/screen_loop.h"
#include "core/globals.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/timing.h"
#include "core/userfiles.h"
#include "platform/encoding.h"

namespace {

// The object CountSoundVolHook reads; several may exist in tests, the newest wins.
TSettings* gVolumeOwner = nullptr;

float ClampVolume(float v) { return std::clamp(v, 0.f, 10.f); }

}  // namespace

TSettings* CurrentSettings() { return gVolumeOwner; }

TSettings::TSettings() {
    gVolumeOwner = this;
    CountSoundVolHook = [] { return gVolumeOwner ? gVolumeOwner->CountSoundVol() : 0.5f; };
}

TSettings::~TSettings() {
    if (gVolumeOwner == this) {
        gVolumeOwner = nullptr;
        CountSoundVolHook = nullptr;
    }
}

void TSettings::ResetToDefaults() {
    fullscreen = kDefaultFullscreen;
    ratio4To3 = kDefaultRatio4To3;
    soundVol = kDefaultVolume;
    musicVol = kDefaultVolume;
    if (Mouse) Mouse->isCustom = kDefaultCustomMouse;
}

std::string TSettings::SettingsPath() const {
    // The folder is created as "Data" but the file has always been written
    // under "data"; on a case-sensitive system use whichever exists.
    std::string dir = plat::ResolvePath(UserDir + "/data");
    return dir + "/settings.txt";
}

void TSettings::LoadSettings() {
    const std::string path = SettingsPath();
    // The settings file is a handful of lines; anything huge is damage.
    const TUserFileRead read = ReadUserFile(path, std::size_t(1) << 20);
    if (read.status == TUserFileRead::Missing) {
        ResetToDefaults();
        SaveSettings();
        SetVolumes();
        return;
    }
    auto f = NewRCMFile();
    const bool parsed = read.ok() && f->LoadFromText(plat::DecodeText(read.bytes)) &&
                        f->getGroup({"settings", "fullscreen"});
    if (!parsed) {
        // A broken file would read as all zeros: a window, no sound. Start
        // from the defaults and put a good file back, keeping the old one.
        const std::string kept = KeepDamagedFile(path, read, true);
        ReportUserFileProblem("The settings (" + path + ") could not be read: " + DescribeUserFileProblem(read) +
                              ". The default settings are used. " + KeptCopySentence(kept));
        ResetToDefaults();
        SaveSettings();
    } else {
        // A key missing from a good file reads as 0 (a missing volume is silence).
        fullscreen = TruncToInt(f->getFloat("settings::fullscreen")) != 0 ? 1 : 0;
        int custom = TruncToInt(f->getFloat("settings::customMouse")) != 0 ? 1 : 0;
        if (Mouse) Mouse->isCustom = custom;
        ratio4To3 = TruncToInt(f->getFloat("settings::ratio4To3")) != 0 ? 1 : 0;
        soundVol = ClampVolume(float(TruncToInt(f->getFloat("settings::soundVolume"))));
        musicVol = ClampVolume(float(TruncToInt(f->getFloat("settings::musicVolume"))));
    }
    SetVolumes();
}

bool TSettings::SaveSettings() {
    if (plat::FileType(UserDir + "/data") != 2 && !plat::CreateDir(UserDir + "/Data")) {
        ReportSaveFailed("the settings could not be written: no folder " + UserDir + "/Data");
        return false;
    }
    auto f = NewRCMFile();
    f->setFloat("settings::fullscreen", float(fullscreen));
    f->setFloat("settings::customMouse", float(Mouse ? Mouse->isCustom : 0));
    f->setFloat("settings::ratio4To3", float(ratio4To3));
    f->setFloat("settings::soundVolume", float(TruncToInt(soundVol)));
    f->setFloat("settings::musicVolume", float(TruncToInt(musicVol)));
    if (f->save(SettingsPath())) return true;
    ReportSaveFailed("the settings could not be written to " + SettingsPath());
    return false;
}

void TSettings::initScreen() { OpenScreen(); }

void TSettings::OpenScreen() {
    OpenDisplay(fullscreen, ratio4To3);
    // A switch the display refused falls back; the setting tells what is.
    fullscreen = plat::CurrentMode().fullscreen ? 1 : 0;
    SetWindowIcon();
    // A custom pointer restored from the settings (or kept across a mode
    // switch) must not show the system pointer beside it.
    if (Mouse && Mouse->isCustom) plat::HideMouse();
}

void TSettings::SwitchScreen() {
    if (fullscreen)
        goWindowed();
    else
        goFullscreen();
    SaveSettings();
    SetWindowIcon();
}

float TSettings::CountSoundVol() const { return soundVol / 10; }
float TSettings::CountMusicVol() const { return musicVol / 10; }

void TSettings::SetVolumes() {
    if (GlobalSnd) GlobalSnd->setMusicVol(CountMusicVol());
}

void TSettings::StepVolume(float& volume, float step) {
    volume = ClampVolume(volume + step);
    SetVolumes();
}

void TSettings::SoundVolDown() { StepVolume(soundVol, -1); }
void TSettings::SoundVolUp() { StepVolume(soundVol, 1); }
void TSettings::MusicVolDown() { StepVolume(musicVol, -1); }
void TSettings::MusicVolUp() { StepVolume(musicVol, 1); }

void TSettings::goFullscreen() {
    fullscreen = 1;
    initScreen();
}

void TSettings::goWindowed() {
    fullscreen = 0;
    initScreen();
}
