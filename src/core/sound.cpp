/*
 * Implements the audio object GlobalSnd and its effect and music entries. setup reads the "musics"
 * and "sounds" tables of data/sounds.txt into TMusicData and TSoundData entries. Effects decode at
 * once, while tracks decode only when ensureLoaded first needs them, after which trimDecodedTracks
 * keeps the number of distinct decoded tracks near kMaxDecodedTracks. Music uses two channels:
 * playMyMusic moves the playing track to the old channel and starts the new one silent, and
 * update, called each frame, raises newPer and lowers oldPer to cross-fade them. Rain fades toward
 * dRainP the same way, and an effect plays on the first of its six slots that is free.
 */
#include "core/sound.h"

#include <algorithm>

#include "core/globals.h"
#include "core/rcm.h"
#include "core/strutil.h"

std::function<float()> CountSoundVolHook;

float CurrentSoundVol() { return CountSoundVolHook ? CountSoundVolHook() : 0.5f; }

namespace {

// A broken table could claim millions of entries; nothing real comes close.
constexpr int kMaxTableEntries = 4096;

// Reads a table's entry count from its float key, truncated toward zero. A negative count becomes
// 0, and one above kMaxTableEntries is logged and capped, so a claimed count of 1e9 reads only
// 4096 entries.
int TableCount(const TRCMFile& f, const std::string& key) {
    int n = TruncToInt(f.getFloat(key));
    if (n < 0) n = 0;
    if (n > kMaxTableEntries) {
        plat::DebugLog("sound table: " + key + " = " + std::to_string(n) + " is too many, using " +
                       std::to_string(kMaxTableEntries));
        n = kMaxTableEntries;
    }
    return n;
}

// Every entry "globalSnd::<entry>k" (k from 1 to the count at
// "globalSnd::<table>") as a new T, its id and its file (under DataRoot) read
// here; `fill(file, entryPath, item)` reads the rest.
template <class T, class Fill>
void ReadSoundTable(const TRCMFile& f, const std::string& table, const std::string& entry,
                    std::vector<std::shared_ptr<T>>& into, Fill fill) {
    // Example: a count of 3 at "globalSnd::sounds" with entry "snd" reads "globalSnd::snd1" to
    // "globalSnd::snd3", each through its "::id" and "::url" keys.
    const int count = TableCount(f, "globalSnd::" + table);
    for (int n = 1; n <= count; n++) {
        const std::string base = "globalSnd::" + entry + std::to_string(n);
        auto item = std::make_shared<T>();
        item->id = f.getString(base + "::id");
        // Table urls are relative; DataRoot is put in front here, so fill callbacks and loaders
        // get the full path.
        item->url = DataRoot + f.getString(base + "::url");
        fill(f, base, *item);
        into.push_back(std::move(item));
    }
}

// Builds a variant id such as "Coin-1" from the prefix and plat::RandInt(lo, hi), so a repeated
// event can sound from different files of the table.
std::string Pick(const std::string& prefix, int lo, int hi) {
    return prefix + std::to_string(plat::RandInt(lo, hi));
}

}  // namespace

// ---------------------------------------------------------------- TSoundData

void TSoundData::start(float rate) {
    // Walks the six slots and starts the effect in the first one that is empty or whose play has
    // ended. A missing decoded sound is logged and ends the search. The channel volume is the
    // player's effect volume times this entry's vol, e.g. 0.5 * 0.8 = 0.4, and a rate other than 1
    // is set before the play starts.
    for (auto& slot : chn) {
        if (slot && plat::ChannelPlaying(slot)) continue;
        if (!snd) {
            plat::DebugLog("No Sound!");
            return;
        }
        plat::Channel ch = plat::AllocChannel();
        plat::SetChannelVolume(ch, CurrentSoundVol() * vol);
        if (rate != 1) plat::SetChannelRate(ch, rate);
        slot = plat::PlaySound(snd, ch);
        return;
    }
    // Six copies already sound; one more would only add noise.
}

void TSoundData::playWithRate(int32_t rate) {
    if (NoSounds) return;
    // Maps the 0..25 scale to a playback rate: 25 gives 1.0, 10 gives 0.4, and 40 is clamped to 25
    // first.
    if (rate > 25) rate = 25;
    if (rate < 0) rate = 1;
    start(float(rate) / 25.f);
}

void TSoundData::playMe() { start(1); }

void TSoundData::update() {
    for (auto& slot : chn)
        if (slot && !plat::ChannelPlaying(slot)) slot = nullptr;
}

// ---------------------------------------------------------------- TMusicData

void TMusicData::loadMe() { snd = plat::LoadSound(url, loop == 1); }

// ---------------------------------------------------------------- TGlobalSnd: loading

void TGlobalSnd::setup() {
    if (NoSounds) return;
    _setupMusic();
    _setupSounds();
}

void TGlobalSnd::_setupMusic() {
    std::string path = DataRoot + "data/sounds.txt";
    TRCMFilePtr f = LoadRCMFile(path);
    if (plat::FileType(path) != 1) plat::DebugLog("sound table not found, the game is silent: " + path);
    ReadSoundTable(*f, "musics", "music", musics,
                   [](const TRCMFile& t, const std::string& base, TMusicData& md) {
                       // loop is stored truncated to an int. loadMe passes loop == 1 to LoadSound,
                       // and ensureLoaded shares a decoded sound only between entries with an
                       // equal loop value.
                       md.loop = TruncToInt(t.getFloat(base + "::loop"));
                       // Only checks that the file exists; decoding waits for the first play or
                       // _setupExctMusic.
                       if (plat::FileType(md.url) != 1)
                           plat::MessageBox(AppName, "NO FILE: " + md.url);
                   });
}

void TGlobalSnd::_setupSounds() {
    // The rain loop is loaded outside the table with looping on. Without it, PlayRain still
    // allocates its channel but plays nothing.
    rainSnd = plat::LoadSound(DataRoot + "sfx/raining.ogg", true);
    if (!rainSnd) plat::DebugLog("NO SOUND: " + DataRoot + "sfx/raining.ogg");
    TRCMFilePtr f = LoadRCMFile(DataRoot + "data/sounds.txt");
    ReadSoundTable(*f, "sounds", "snd", sounds,
                   [](const TRCMFile& t, const std::string& base, TSoundData& sd) {
                       const float v = t.getFloat(base + "::vol");
                       // A vol of 0 is taken as 1, so an entry without a usable volume plays at
                       // full entry volume.
                       sd.vol = v != 0 ? v : 1;
                       sd.snd = plat::LoadSound(sd.url, false);
                       if (!sd.snd)
                           plat::DebugLog("NO SOUND: " + sd.url +
                                          "  FILETYPE: " + std::to_string(plat::FileType(sd.url)));
                   });
}

void TGlobalSnd::_setupExctMusic(int32_t n) {
    if (NoSounds) return;
    // n is 1-based, so n = 1 is musics[0]. Zero, negatives and numbers past the table are logged
    // and ignored.
    if (n < 1 || size_t(n) > musics.size()) {
        plat::DebugLog("no music track number " + std::to_string(n));
        return;
    }
    const TMusicDataPtr& m = musics[size_t(n - 1)];
    // A track that is already decoded is left alone, so repeating this call costs nothing.
    if (m->snd) return;
    // A failed decode is reported in a message box with the url and the file type.
    if (!ensureLoaded(m))
        plat::MessageBox(AppName, "NIE UDALO SIE ZALADOWAC: " + m->url +
                                      " FILETYPE : " + std::to_string(plat::FileType(m->url)));
}

void TGlobalSnd::_setupExactMusic(int32_t n) { _setupExctMusic(n); }

bool TGlobalSnd::ensureLoaded(const TMusicDataPtr& m) {
    if (!m) return false;
    // Another entry with the same url (ignoring case) and the same loop value lends its decoded
    // sound before any new decode is tried.
    if (!m->snd) {
        // Several ids often name one file (level tracks and their aliases).
        for (const auto& other : musics)
            if (other != m && other->snd && other->loop == m->loop && EqualsNoCase(other->url, m->url)) {
                m->snd = other->snd;
                break;
            }
        if (!m->snd) m->loadMe();
    }
    if (!m->snd) return false;
    // Each successful call stamps the track with a fresh counter value, making it the most
    // recently used entry before trimming. Trimming therefore drops older tracks first.
    m->lastUse = ++useCounter_;
    trimDecodedTracks();
    return true;
}

void TGlobalSnd::trimDecodedTracks() {
    // Repeats until there are at most kMaxDecodedTracks distinct decoded sounds or nothing can be
    // dropped. Entries sharing one sound count once, taking the newest lastUse among them. The
    // least recently used sound that belongs to neither the new nor the old music is cleared from
    // every entry holding it. With 5 distinct sounds and a limit of 4, one pass drops one sound
    // and the next pass returns.
    for (;;) {
        // Distinct decoded sounds and when each was last used.
        std::vector<std::pair<plat::Sound, uint64_t>> held;
        for (const auto& m : musics) {
            if (!m->snd) continue;
            auto it = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.first == m->snd; });
            if (it == held.end()) held.emplace_back(m->snd, m->lastUse);
            else it->second = std::max(it->second, m->lastUse);
        }
        if (int(held.size()) <= kMaxDecodedTracks) return;
        plat::Sound victim;
        uint64_t oldest = UINT64_MAX;
        for (const auto& [s, used] : held) {
            bool inUse = (newMusicData && newMusicData->snd == s) || (oldMusicData && oldMusicData->snd == s);
            if (!inUse && used < oldest) {
                oldest = used;
                victim = s;
            }
        }
        // When every decoded sound belongs to the new or old music, there is no victim and the
        // surplus stays.
        if (!victim) return;
        // A channel still holding the sound keeps it alive until it ends.
        for (const auto& m : musics)
            if (m->snd == victim) m->snd = nullptr;
    }
}

// ---------------------------------------------------------------- TGlobalSnd: per frame

void TGlobalSnd::update() {
    // Fades move 0.03 per FrameDelta unit. At a FrameDelta of 1, a full cross-fade takes about 34
    // frames (1 / 0.03 = 33.3).
    newPer = std::min(1.f, newPer + 0.03f * FrameDelta);
    oldPer = std::max(0.f, oldPer - 0.03f * FrameDelta);

    float step = 0.05f * FrameDelta;
    // Rain moves toward dRainP by 0.05 per unit without overshooting, which is 20 frames from 0 to
    // 1 at a FrameDelta of 1.
    if (rainP < dRainP) rainP = std::min(dRainP, rainP + step);
    else if (rainP > dRainP) rainP = std::max(dRainP, rainP - step);
    // The rain channel is released only when the fade-out has reached 0 and no new rain has been
    // asked for.
    if (rainP == 0 && dRainP == 0 && rainCHN) {
        plat::StopChannel(rainCHN);
        rainCHN = nullptr;
    }
    if (rainCHN) plat::SetChannelVolume(rainCHN, CurrentSoundVol() * rainP);

    // The old channel is stopped once its fade reaches 0. Until then its volume is musicVol *
    // oldPer * musicSpecVol, e.g. 1 * 0.5 * 0.5 = 0.25.
    if (plat::ChannelPlaying(oldMusicCHN)) {
        if (oldPer == 0) {
            plat::StopChannel(oldMusicCHN);
            oldMusicCHN = nullptr;
        } else {
            plat::SetChannelVolume(oldMusicCHN, musicVol * oldPer * musicSpecVol);
        }
    }
    if (plat::ChannelPlaying(newMusicCHN))
        plat::SetChannelVolume(newMusicCHN, musicVol * newPer * musicSpecVol);

    // Frees the finished slots of every effect so later plays can use them again.
    for (const auto& s : sounds) s->update();
}

// ---------------------------------------------------------------- TGlobalSnd: music

plat::Channel TGlobalSnd::startTrack(const TMusicDataPtr& m) {
    // Tracks start silent; update raises the volume with newPer on the following frames.
    plat::Channel ch = plat::AllocChannel();
    plat::SetChannelVolume(ch, 0);
    return plat::PlaySound(m->snd, ch);
}

void TGlobalSnd::playMyMusic(const std::string& what) {
    if (NoSounds || what.empty()) return;
    TMusicDataPtr m = getMusicData(what);
    if (!m) return;
    playMyMusic(m);
}

void TGlobalSnd::playMyMusic(const TMusicDataPtr& what) {
    if (NoSounds || !what) return;
    // Keep a reference: `what` may be newMusicData itself, which changes below.
    TMusicDataPtr m = what;
    if (!ensureLoaded(m)) return;
    // When a track is playing, it becomes the old track at full volume and the new one fades in
    // over it. When none is playing, the new track fades in from 0 and the old channel keeps its
    // own fade.
    if (!mustPlayNewMusic()) {
        // A track still fading out is cut off, because only two music channels exist.
        if (plat::ChannelPlaying(oldMusicCHN)) plat::StopChannel(oldMusicCHN);
        oldMusicCHN = newMusicCHN;
        oldMusicData = newMusicData;
        oldPer = 1;
        newPer = 0;
        newMusicCHN = startTrack(m);
        newMusicData = m;
    } else {
        newMusicCHN = startTrack(m);
        newMusicData = m;
        newPer = 0;
    }
}

void TGlobalSnd::winLevel() { playMyMusic(std::string("win")); }

void TGlobalSnd::playLevelMusic() {
    if (NoSounds) return;
    // The counter is raised before use and reset after 6, so the tunes go game-1 through game-6
    // and then game-1 again.
    musicNumber++;
    playMyMusic("game-" + std::to_string(musicNumber));
    if (musicNumber > 5) musicNumber = 0;
}

void TGlobalSnd::stopAllMusic() {
    // Pauses rather than stops, so the channels are kept for playMusicBack.
    if (plat::ChannelPlaying(newMusicCHN)) plat::PauseChannel(newMusicCHN);
    if (plat::ChannelPlaying(oldMusicCHN)) plat::PauseChannel(oldMusicCHN);
}

void TGlobalSnd::playMusicBack() {
    if (!newMusicData) return;
    // A kept channel is resumed. With none, for example after setMusicVol(0) cleared it, the
    // current track starts again with a fade-in.
    if (newMusicCHN) plat::ResumeChannel(newMusicCHN);
    else playMyMusic(newMusicData);
}

void TGlobalSnd::setSoundVol(float) {}

void TGlobalSnd::setMusicVol(float v) {
    // Raising the volume from 0 restarts the current track instead of setting channel volumes. Any
    // other change rescales both channels at once and keeps their fade positions.
    if (musicVol != 0 || v <= 0) {
        if (newMusicCHN) plat::SetChannelVolume(newMusicCHN, v * newPer * musicSpecVol);
        if (oldMusicCHN) plat::SetChannelVolume(oldMusicCHN, v * oldPer * musicSpecVol);
    } else {
        // Music was off: start the current track again, fading in.
        playMyMusic(newMusicData);
    }
    // Zero or below stops both channels and clears the new channel handle, so playMusicBack or a
    // later raise restarts the track.
    if (v <= 0) {
        if (plat::ChannelPlaying(newMusicCHN)) plat::StopChannel(newMusicCHN);
        if (plat::ChannelPlaying(oldMusicCHN)) plat::StopChannel(oldMusicCHN);
        newMusicCHN = nullptr;
    }
    musicVol = v;
}

TMusicDataPtr TGlobalSnd::getMusicData(const std::string& id) const {
    // A linear search; when ids repeat, the first entry whose id matches (ignoring case) is
    // returned.
    for (const auto& m : musics)
        if (EqualsNoCase(m->id, id)) return m;
    return nullptr;
}

TSoundDataPtr TGlobalSnd::getSoundData(const std::string& id) const {
    for (const auto& s : sounds)
        if (EqualsNoCase(s->id, id)) return s;
    return nullptr;
}

int32_t TGlobalSnd::mustPlayNewMusic() const {
    return (!newMusicCHN || !plat::ChannelPlaying(newMusicCHN)) ? 1 : 0;
}

void TGlobalSnd::pauseSounds() {
    // Pausing checks that a channel is playing, while resuming only needs a channel handle, so
    // paused channels come back.
    for (const auto& ch : {newMusicCHN, oldMusicCHN, rainCHN})
        if (plat::ChannelPlaying(ch)) plat::PauseChannel(ch);
}

void TGlobalSnd::Pause() { pauseSounds(); }

void TGlobalSnd::resumeSounds() {
    for (const auto& ch : {newMusicCHN, oldMusicCHN, rainCHN})
        if (ch) plat::ResumeChannel(ch);
}

void TGlobalSnd::UnPause() { resumeSounds(); }

void TGlobalSnd::stopMusic() {
    // Stops both channels but keeps the handles and newMusicData.
    if (plat::ChannelPlaying(newMusicCHN)) plat::StopChannel(newMusicCHN);
    if (plat::ChannelPlaying(oldMusicCHN)) plat::StopChannel(oldMusicCHN);
}

void TGlobalSnd::hideMusic() {
    if (plat::ChannelPlaying(oldMusicCHN)) plat::StopChannel(oldMusicCHN);
    // The current track becomes the fading one at its present newPer, so a half faded-in track
    // fades out from half; nothing new starts.
    oldMusicCHN = newMusicCHN;
    oldMusicData = newMusicData;
    oldPer = newPer;
    newMusicCHN = nullptr;
    newMusicData = nullptr;
}

// ---------------------------------------------------------------- TGlobalSnd: rain

void TGlobalSnd::PlayRain() {
    if (NoSounds) return;
    // A rain still fading out would otherwise loop on, unreachable, forever.
    if (rainCHN) plat::StopChannel(rainCHN);
    // Each call starts a fresh channel and sets the target to 1. update then scales the channel
    // volume by rainP as it rises.
    rainCHN = plat::AllocChannel();
    plat::SetChannelVolume(rainCHN, CurrentSoundVol());
    if (rainSnd) plat::PlaySound(rainSnd, rainCHN);
    dRainP = 1;
}

// Only lowers the target; update fades the rain out and releases the channel at 0.
void TGlobalSnd::StopRain() { dRainP = 0; }

// ---------------------------------------------------------------- TGlobalSnd: effects

void TGlobalSnd::playMySound(const std::string& what) {
    if (NoSounds || CurrentSoundVol() <= 0 || what.empty()) return;
    TSoundDataPtr s = getSoundData(what);
    if (!s) {
        plat::DebugLog("NO sound: " + what);
        return;
    }
    s->playMe();
}

void TGlobalSnd::playMySound(const TSoundDataPtr& what) {
    if (NoSounds || CurrentSoundVol() <= 0 || !what) return;
    what->playMe();
}

void TGlobalSnd::ChipFall() { playMySound(Pick("chipfall", 1, 2)); }

void TGlobalSnd::click() {
    if (NoSounds) return;
    int now = plat::Millisecs();
    // Clicks closer than 100 ms to the previous one are dropped. The 64-bit subtraction keeps the
    // first comparison, against the large negative start value, from overflowing.
    if (int64_t(now) - lastClick < 100) return;
    lastClick = now;
    playMySound(std::string("click"));
}

void TGlobalSnd::over() { playMySound(std::string("over")); }

void TGlobalSnd::Shake() {
    int now = plat::Millisecs();
    // Shakes are spaced by a random gap from plat::RandInt(100, 200) milliseconds.
    if (now < nextShakeTime) return;
    nextShakeTime = now + plat::RandInt(100, 200);
    playMySound(Pick("Shake-", 1, 5));
}

void TGlobalSnd::newspapersound() { playMySound(std::string("newspaper")); }
// Several named effects reuse another one's sound. QuickCoin and Upgrade play Coin, MegaBoom plays
// TNT, and ShowTalk goes through click with its 100 ms debounce.
void TGlobalSnd::QuickCoin() { Coin(); }
void TGlobalSnd::Rolling() { playMySound(std::string("Rolling")); }
void TGlobalSnd::Dynamite() { playMySound(std::string("Dynamite")); }
void TGlobalSnd::Bomb() { playMySound(std::string("Bomb")); }
void TGlobalSnd::UsePowerUp() { playMySound(std::string("UsePowerUp")); }
void TGlobalSnd::UsePowerUp_Lamp() { playMySound(std::string("Lamp")); }
void TGlobalSnd::ChipTomahawked() { playMySound(Pick("tomahawked-", 1, 3)); }
void TGlobalSnd::Tomahawk() { playMySound(std::string("Tomahawk")); }
void TGlobalSnd::TNTBoom() { playMySound(std::string("TNT")); }
void TGlobalSnd::RifleShot() { playMySound(Pick("Rifle-", 1, 2)); }
void TGlobalSnd::PistolShot() { playMySound(Pick("Shot-", 1, 3)); }
void TGlobalSnd::ShowHero() { playMySound(std::string("HeroShow")); }
void TGlobalSnd::ShowTalk() { click(); }
void TGlobalSnd::MegaBoom() { playMySound(std::string("TNT")); }
void TGlobalSnd::HideHero() { playMySound(std::string("HeroHide")); }
// The variants of this effect are numbered from 0, as for Coin and the bandit, while most others
// start at 1.
void TGlobalSnd::MakeMatch() { playMySound(Pick("Chip-Destroy-", 0, 2)); }
void TGlobalSnd::CrashChest() { playMySound(std::string("chest")); }
void TGlobalSnd::CrashChain() { playMySound(std::string("Chains")); }
void TGlobalSnd::AddToChain() { playMySound(std::string("AddToChain")); }
void TGlobalSnd::RemoveFromChain() { playMySound(std::string("AddToChain")); }
void TGlobalSnd::ShowUp() { ShowHero(); }
void TGlobalSnd::Buy() { playMySound(std::string("Buy")); }
void TGlobalSnd::Upgrade() { Coin(); }
void TGlobalSnd::HiddenObjectHint() { playMySound(std::string("HOHint")); }
void TGlobalSnd::HiddenObjectPick() { playMySound(std::string("HOPick")); }
void TGlobalSnd::HOHintSHow() { playMySound(std::string("HOHintShow")); }
void TGlobalSnd::ShowBandit() { playMySound(Pick("Bandid-", 0, 2)); }
void TGlobalSnd::HideBandit() { HideHero(); }
void TGlobalSnd::HitBandit() { playMySound(Pick("Hit-", 1, 3)); }
void TGlobalSnd::CoinLost() { playMySound(std::string("CoinLost")); }
void TGlobalSnd::Coin() { playMySound(Pick("Coin-", 0, 2)); }
void TGlobalSnd::CreatePowerUp() { playMySound(std::string("CreatePowerUp")); }
void TGlobalSnd::ToMuchClicks() { playMySound(std::string("ToMuchClicks")); }
void TGlobalSnd::Lose() { playMySound(std::string("Lose")); }
void TGlobalSnd::mapShow() { playMySound(std::string("Map")); }
void TGlobalSnd::NewspaperEnd() { playMySound(std::string("Map")); }
