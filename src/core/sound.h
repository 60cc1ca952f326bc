// All audio goes through one object, GlobalSnd: the effect and music tables
// of "data/sounds.txt", two music channels for cross-fading, the rain loop,
// and named operations (click, Coin, Shake...) so callers never name files.
// With the "noSounds.txt" marker (NoSounds) nothing is loaded or played.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// The player's effect volume as 0..1 (the options' volume / 10). The options
// screen points this at its own setting; unset, the default setting 5 applies.
extern std::function<float()> CountSoundVolHook;
float CurrentSoundVol();

class TSoundData {
public:
    static constexpr int kChannels = 6;   // copies of one effect that may play at once

    std::string id;
    std::string url;
    plat::Sound snd;
    std::array<plat::Channel, kChannels> chn{};
    float vol = 1;

    virtual ~TSoundData() = default;
    // rate / 25 is the playback rate; at most 25, a negative rate counts as 1.
    virtual void playWithRate(int32_t rate);
    virtual void playMe();
    // Frees the slots whose plays have ended.
    virtual void update();

private:
    void start(float rate);
};
using TSoundDataPtr = std::shared_ptr<TSoundData>;

class TMusicData {
public:
    std::string id;
    std::string url;
    plat::Sound snd;   // decoded on first use; dropped again when long unused
    int32_t loop = 0;
    uint64_t lastUse = 0;   // for keeping only the recently used tracks decoded

    virtual ~TMusicData() = default;
    virtual void loadMe();
};
using TMusicDataPtr = std::shared_ptr<TMusicData>;

class TGlobalSnd {
public:
    // Decoded tracks are large (about 10 MB a minute); at most this many stay
    // in memory. The current and the fading track are never dropped.
    static constexpr int kMaxDecodedTracks = 4;

    std::vector<TMusicDataPtr> musics;
    std::vector<TSoundDataPtr> sounds;
    plat::Channel newMusicCHN;
    plat::Channel oldMusicCHN;
    plat::Channel rainCHN;
    plat::Sound rainSnd;
    TMusicDataPtr oldMusicData;
    TMusicDataPtr newMusicData;
    float musicSpecVol = 0.5f;
    float newPer = 0;
    float oldPer = 0;
    float musicVol = 0;
    int32_t lastClick = -1000000;   // long ago, so the first click always sounds
    float rainP = 0, dRainP = 0;
    int32_t musicNumber = 0;
    int32_t nextShakeTime = 0;

    virtual ~TGlobalSnd() = default;

    // Reads both tables of "data/sounds.txt" and loads the effects (music
    // decodes on first play); nothing with NoSounds.
    virtual void setup();
    // Once per frame, from FrameUpdate.
    virtual void update();
    virtual void _setupMusic();
    virtual void _setupSounds();
    // Decodes music track n (1-based) now, so its first play does not stall.
    virtual void _setupExctMusic(int32_t n);
    virtual void _setupExactMusic(int32_t n);
    // The "win" tune.
    virtual void winLevel();
    // The rain loop fades in / out on its own channel.
    virtual void PlayRain();
    virtual void StopRain();
    // Plays the effect with that id at the player's volume; an unknown id is
    // logged, a zero volume or NoSounds plays nothing.
    virtual void playMySound(const std::string& what);
    virtual void playMySound(const TSoundDataPtr& what);
    // The next of the level tunes "game-1" ... in turn.
    virtual void playLevelMusic();
    // Pauses both music channels; playMusicBack resumes (or restarts) the current track.
    virtual void stopAllMusic();
    virtual void playMusicBack();
    // Cross-fades from the current track to the one with that id.
    virtual void playMyMusic(const std::string& what);
    virtual void playMyMusic(const TMusicDataPtr& what);
    // Effects read their volume as they start (CountSoundVolHook), so this does nothing.
    virtual void setSoundVol(float v);
    // Music volume 0..1; 0 stops the music, raising it from 0 restarts the current track.
    virtual void setMusicVol(float v);
    // The table entries with that id (ignoring case), or null.
    virtual TMusicDataPtr getMusicData(const std::string& id) const;
    virtual TSoundDataPtr getSoundData(const std::string& id) const;
    // 1 when no track is playing, so a new one starts without a cross-fade.
    virtual int32_t mustPlayNewMusic() const;
    // Pause and resume music and rain (the window lost focus).
    virtual void pauseSounds();
    virtual void Pause();
    virtual void resumeSounds();
    virtual void UnPause();
    virtual void stopMusic();
    // Fades the current track out with nothing after it.
    virtual void hideMusic();

    // The named effects callers use instead of ids; each plays one effect.
    virtual void ___________PREDEFINE_SOUNDS___________() {}
    void ChipFall();
    void click();
    void over();
    void Shake();
    void newspapersound();
    void QuickCoin();
    void Rolling();
    void Dynamite();
    void Bomb();
    void UsePowerUp();
    void UsePowerUp_Lamp();
    void ChipTomahawked();
    void Tomahawk();
    void TNTBoom();
    void RifleShot();
    void PistolShot();
    void ShowHero();
    void ShowTalk();
    void MegaBoom();
    void HideHero();
    void MakeMatch();
    void DestroyChip_Basic() {}
    void DestroyChip_Bomb() {}
    void DestroyChip_Crossfire() {}
    void DestroyChip_Burn() {}
    void CrashChest();
    void CrashChain();
    void AddToChain();
    void RemoveFromChain();
    void ShowUp();
    void HideDown() {}
    void Buy();
    void Upgrade();
    void HiddenObjectHint();
    void HiddenObjectPick();
    void HOHintSHow();
    void Hint() {}
    void ShowBandit();
    void HideBandit();
    void HitBandit();
    void CoinLost();
    void Coin();
    void CreatePowerUp();
    void ToMuchClicks();
    void Lose();
    void mapShow();
    void NewspaperEnd();

private:
    // Decodes a track unless it (or another id naming the same file) already is.
    bool ensureLoaded(const TMusicDataPtr& m);
    void trimDecodedTracks();
    plat::Channel startTrack(const TMusicDataPtr& m);
    uint64_t useCounter_ = 0;
};
using TGlobalSndPtr = std::shared_ptr<TGlobalSnd>;
