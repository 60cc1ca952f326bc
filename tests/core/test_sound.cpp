// The sound manager against the recording silent backend: every play the
// game asks for is in PlayedSounds with its path, volume and loop flag.
#include <algorithm>
#include <filesystem>
#include <set>

#include "core/globals.h"
#include "core/sound.h"
#include "test_support.h"

namespace hl = plat::headless;

namespace {

// Exercises TGlobalSnd on a headless platform: each test writes a sounds table and copies a short
// clip and a truncated clip into a temporary data root. It then drives the manager and checks the
// recorded plays, message boxes, stderr and the manager's own fields. Time moves only through
// AdvanceClock and Frame, so fades and spacing come out in exact 60-fps steps. SetUp must finish
// before a test calls setup(), since the manager reads DataRoot, NoSounds and the volume hook.
// kBeep is the 0.4 s clip and kCut the truncated one that fails to load.
const std::string kBeep = std::string(DUSTRIDER_SOURCE_DIR) + "/tests/fixtures/beep.ogg";   // 0.4 s
const std::string kCut = std::string(DUSTRIDER_SOURCE_DIR) + "/tests/fixtures/beep_truncated.ogg";

// Counts recorded plays whose path ends with pathEnd, over everything played since the last
// ClearPlayedSounds. For example, "coin1.ogg" matches DataRoot + "sfx/coin1.ogg". The size check
// stops a suffix longer than the path from being compared out of range.
int CountPlays(const std::string& pathEnd) {
    int n = 0;
    for (const auto& p : hl::PlayedSounds())
        if (p.path.size() >= pathEnd.size() && p.path.compare(p.path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
            n++;
    return n;
}

// True when any recorded message box contains text as a substring, so a test can match a fixed
// prefix followed by a full path.
bool HasBox(const std::string& text) {
    for (const auto& b : hl::MessageBoxes())
        if (b.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

class SoundTest : public HeadlessTest {
protected:
    // Temporary directory that becomes DataRoot; every fixture path below is relative to it.
    TempDir dir;
    // Built from DataRoot itself; SetUp overwrites DataRoot and TearDown never resets it.
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
    // Returned by CountSoundVolHook, so each effect plays at this value times its own factor;
    // tests set it to 0 to silence effects.
    float soundVol = 0.6f;
    std::shared_ptr<TGlobalSnd> snd;

    // Creates the parent folders first, because copy_file does not; an existing file at the target
    // is overwritten.
    void copy(const std::string& from, const std::string& to) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(to)).parent_path());
        std::filesystem::copy_file(from, dir.file(to), std::filesystem::copy_options::overwrite_existing);
    }

    void SetUp() override {
        HeadlessTest::SetUp();
        // The trailing slash matters: urls are DataRoot plus the table path, e.g. DataRoot +
        // "sfx/music/title.ogg".
        DataRoot = dir.str() + "/";
        NoSounds = 0;
        FrameDelta = 1;
        // The lambda captures this while the hook is global, so TearDown must clear it before the
        // fixture is destroyed.
        CountSoundVolHook = [this] { return soundVol; };

        // Builds the nested table text the manager parses; the two lambdas below append music and
        // effect entries to it.
        std::string table = "globalSnd {\n\tmusics = 10\n\tsounds = 15\n";
        auto music = [&](int n, const std::string& id, const std::string& file, int loop) {
            table += "\tmusic" + std::to_string(n) + " {\n\t\tid = \"" + id + "\"\n\t\turl = \"" + file +
                     "\"\n\t\tloop = " + std::to_string(loop) + "\n\t}\n";
        };
        auto effect = [&](int n, const std::string& id, const std::string& file, const std::string& vol) {
            // An empty vol writes no vol line, so the effect gets the default factor.
            table += "\tsnd" + std::to_string(n) + " {\n\t\tid = \"" + id + "\"\n\t\turl = \"" + file + "\"\n" +
                     (vol.empty() ? "" : "\t\tvol = " + vol + "\n") + "\t}\n";
        };
        music(1, "Title", "sfx/music/title.ogg", 1);
        for (int g = 1; g <= 6; g++)
            music(1 + g, "game-" + std::to_string(g), "sfx/music/game" + std::to_string(g) + ".ogg", 1);
        music(8, "win", "sfx/music/win.ogg", 0);
        // Points at the same file as game-1, so the shared-decoding check can compare the two
        // entries.
        music(9, "level-1", "sfx/music/game1.ogg", 1);   // an alias of game-1
        music(10, "Broken", "sfx/music/broken.ogg", 1);
        for (int c = 0; c <= 2; c++) effect(1 + c, "Coin-" + std::to_string(c), "sfx/coin" + std::to_string(c) + ".ogg", "");
        effect(4, "click", "sfx/click.ogg", "0.5");
        // All five shake entries use one file with vol 0, which setup turns into 1.
        for (int s = 1; s <= 5; s++) effect(4 + s, "Shake-" + std::to_string(s), "sfx/shake.ogg", "0");
        effect(10, "Cut", "sfx/cut.ogg", "");
        // No file is copied for gone.ogg, so it fails as missing, while cut.ogg exists but is
        // truncated.
        effect(11, "Gone", "sfx/gone.ogg", "");
        effect(12, "over", "sfx/over.ogg", "");
        table += "}\n";
        dir.write("data/sounds.txt", table);

        copy(kBeep, "sfx/music/title.ogg");
        for (int g = 1; g <= 6; g++) copy(kBeep, "sfx/music/game" + std::to_string(g) + ".ogg");
        copy(kBeep, "sfx/music/win.ogg");
        copy(kCut, "sfx/music/broken.ogg");
        for (int c = 0; c <= 2; c++) copy(kBeep, "sfx/coin" + std::to_string(c) + ".ogg");
        copy(kBeep, "sfx/click.ogg");
        copy(kBeep, "sfx/shake.ogg");
        copy(kBeep, "sfx/over.ogg");
        copy(kCut, "sfx/cut.ogg");
        // No table entry names raining.ogg, yet setup is expected to load rainSnd from it.
        copy(kBeep, "sfx/raining.ogg");

        // Constructed once the table and files exist; each test still calls setup() itself, so it
        // can remove files or set NoSounds first.
        snd = std::make_shared<TGlobalSnd>();
    }
    void TearDown() override {
        // Released before the hook and the globals are reset.
        snd.reset();
        CountSoundVolHook = nullptr;
        NoSounds = 0;
        FrameDelta = 1;
        HeadlessTest::TearDown();
    }
    // One 60-fps frame: the clock moves, then the manager's per-frame step.
    void Frame(int n = 1) {
        for (int i = 0; i < n; i++) {
            hl::AdvanceClock(1000.0 / 60);
            snd->update();
        }
    }
};

TEST_F(SoundTest, SetupReadsTheTableAndReportsBrokenFiles) {
    // Removed before setup, so the missing track is reported then, even though tracks are decoded
    // only on first use.
    std::filesystem::remove(dir.file("sfx/music/win.ogg"));
    testing::internal::CaptureStderr();
    snd->setup();
    std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(snd->musics.size(), 10u);
    ASSERT_EQ(snd->sounds.size(), 15u);   // three listed entries are empty
    EXPECT_EQ(snd->musics[0]->url, DataRoot + "sfx/music/title.ogg");
    EXPECT_EQ(snd->musics[0]->loop, 1);
    for (const auto& m : snd->musics) EXPECT_FALSE(m->snd) << m->id;   // tracks wait for first use
    EXPECT_TRUE(snd->rainSnd);
    // Lookup ignores case: "CLICK" finds the entry with id "click".
    EXPECT_FLOAT_EQ(snd->getSoundData("CLICK")->vol, 0.5f);
    EXPECT_FLOAT_EQ(snd->getSoundData("shake-3")->vol, 1.f);   // 0 means 1
    EXPECT_FLOAT_EQ(snd->getSoundData("coin-0")->vol, 1.f);    // missing means 1
    EXPECT_TRUE(snd->getSoundData("coin-2")->snd);

    EXPECT_TRUE(HasBox("NO FILE: " + DataRoot + "sfx/music/win.ogg"));
    EXPECT_EQ(hl::MessageBoxes().size(), 1u);
    // The truncated file and the missing file log different FILETYPE values.
    EXPECT_NE(log.find("NO SOUND: " + DataRoot + "sfx/cut.ogg  FILETYPE: 1"), std::string::npos) << log;
    EXPECT_NE(log.find("NO SOUND: " + DataRoot + "sfx/gone.ogg  FILETYPE: 0"), std::string::npos) << log;

    testing::internal::CaptureStderr();
    snd->playMySound("cut");
    snd->playMySound("nothing-like-it");
    log = testing::internal::GetCapturedStderr();
    // A broken effect and an unknown id each log to stderr instead of recording a play.
    EXPECT_NE(log.find("No Sound!"), std::string::npos) << log;
    EXPECT_NE(log.find("NO sound: nothing-like-it"), std::string::npos) << log;
    EXPECT_TRUE(hl::PlayedSounds().empty());

    // Track 1 is preloaded by the loading sequence; a broken track says so.
    snd->_setupExctMusic(1);
    EXPECT_TRUE(snd->musics[0]->snd);
    snd->_setupExactMusic(10);
    EXPECT_FALSE(snd->musics[9]->snd);
    EXPECT_TRUE(HasBox("NIE UDALO SIE ZALADOWAC: " + DataRoot + "sfx/music/broken.ogg FILETYPE : 1"));
    snd->playMyMusic("Broken");
    snd->playMyMusic("no-such-track");
    EXPECT_TRUE(hl::PlayedSounds().empty());
}

TEST_F(SoundTest, AtMostSixCopiesOfOneEffect) {
    snd->setup();
    // Seven requests, but the seventh finds all six slots busy and is dropped.
    for (int i = 0; i < 7; i++) snd->playMySound("Coin-1");
    EXPECT_EQ(CountPlays("coin1.ogg"), 6);
    for (const auto& p : hl::PlayedSounds()) EXPECT_FLOAT_EQ(p.volume, 0.6f);
    // Coin picks one of three effects, each with its own six slots.
    for (int i = 0; i < 40; i++) snd->Coin();
    EXPECT_EQ(CountPlays("coin0.ogg"), 6);
    EXPECT_EQ(CountPlays("coin1.ogg"), 6);
    EXPECT_EQ(CountPlays("coin2.ogg"), 6);
    // When the plays end their slots are free again.
    Frame(30);
    for (const auto& slot : snd->getSoundData("Coin-1")->chn) EXPECT_FALSE(slot);
    // The pointer overload; "coin-1" reaches the same entry as "Coin-1" because lookup ignores
    // case.
    snd->playMySound(snd->getSoundData("coin-1"));
    EXPECT_EQ(CountPlays("coin1.ogg"), 7);

    // The effect's own factor scales the player's volume; silence plays nothing.
    hl::ClearPlayedSounds();
    snd->click();
    ASSERT_EQ(hl::PlayedSounds().size(), 1u);
    // 0.6 player volume times the click's 0.5 factor gives 0.3.
    EXPECT_FLOAT_EQ(hl::PlayedSounds()[0].volume, 0.3f);
    soundVol = 0;
    Frame(10);
    snd->playMySound("over");
    snd->Coin();
    // With soundVol at 0, neither call is recorded, so only the earlier click remains.
    EXPECT_EQ(hl::PlayedSounds().size(), 1u);
}

TEST_F(SoundTest, ClicksAndShakesAreSpacedOnTheClock) {
    snd->setup();
    snd->click();
    hl::AdvanceClock(50);
    snd->click();
    // The second click came 50 ms after the first and was dropped.
    EXPECT_EQ(CountPlays("click.ogg"), 1);
    hl::AdvanceClock(49);
    snd->ShowTalk();   // 99 ms after the first: still too soon
    EXPECT_EQ(CountPlays("click.ogg"), 1);
    hl::AdvanceClock(1);
    snd->click();
    // Exactly 100 ms after the first accepted click is enough.
    EXPECT_EQ(CountPlays("click.ogg"), 2);

    // Shake every frame for three seconds: one sound every 100 to 200 ms.
    std::vector<int> times;
    size_t before = hl::PlayedSounds().size();
    // 180 frames of 16.7 ms make 3 s; gaps of 100 to 200 ms give about 15 to 30 plays, hence the
    // bounds below with one to spare each way.
    for (int f = 0; f < 180; f++) {
        snd->Shake();
        if (hl::PlayedSounds().size() > before) {
            times.push_back(plat::Millisecs());
            before = hl::PlayedSounds().size();
        }
        Frame();
    }
    ASSERT_GE(times.size(), 14u);
    ASSERT_LE(times.size(), 31u);
    for (size_t i = 1; i < times.size(); i++) {
        EXPECT_GE(times[i] - times[i - 1], 100);
        EXPECT_LE(times[i] - times[i - 1], 200 + 17);   // the frame after the time is reached
    }
    // Shake may play either file, and nothing else may appear.
    for (const auto& p : hl::PlayedSounds()) EXPECT_TRUE(p.path.ends_with("click.ogg") || p.path.ends_with("shake.ogg"));
}

TEST_F(SoundTest, LevelMusicCyclesThroughSixTracks) {
    snd->setup();
    snd->setMusicVol(0.5f);
    std::vector<std::string> order;
    // Seven calls over six tracks: the seventh wraps back to game1.
    for (int i = 0; i < 7; i++) {
        snd->playLevelMusic();
        ASSERT_FALSE(hl::PlayedSounds().empty());
        order.push_back(std::filesystem::path(hl::PlayedSounds().back().path).filename().string());
        Frame(5);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"game1.ogg", "game2.ogg", "game3.ogg", "game4.ogg", "game5.ogg",
                                                "game6.ogg", "game1.ogg"}));
    // Only a few tracks stay decoded; the current one always does.
    std::set<plat::Sound> decoded;
    for (const auto& m : snd->musics)
        if (m->snd) decoded.insert(m->snd);
    // Counts distinct handles, since entries naming the same file may share one decoded track.
    EXPECT_LE(int(decoded.size()), TGlobalSnd::kMaxDecodedTracks);
    EXPECT_TRUE(snd->newMusicData->snd);
    // An id naming the same file shares the decoded track.
    snd->playMyMusic("level-1");
    EXPECT_EQ(snd->getMusicData("level-1")->snd, snd->getMusicData("game-1")->snd);
}

TEST_F(SoundTest, CrossFadeAndFadeOut) {
    snd->setup();
    snd->setMusicVol(0.8f);
    snd->playMyMusic("title");
    ASSERT_EQ(hl::PlayedSounds().size(), 1u);
    EXPECT_FLOAT_EQ(hl::PlayedSounds()[0].volume, 0);   // every track starts silent and fades in
    EXPECT_TRUE(hl::PlayedSounds()[0].loop);
    Frame(10);
    // Ten frames after the start newPer is 0.3, so the fade-in adds 0.03 per frame.
    EXPECT_NEAR(snd->newPer, 0.3f, 1e-5);
    auto titleChannel = snd->newMusicCHN;

    snd->playMyMusic("game-2");
    EXPECT_EQ(snd->oldMusicCHN, titleChannel);
    EXPECT_FLOAT_EQ(snd->oldPer, 1);
    EXPECT_FLOAT_EQ(snd->newPer, 0);
    EXPECT_EQ(snd->newMusicData->id, "game-2");
    // oldPer falls 0.03 per frame: after 33 frames 1 − 0.99 = 0.01 is left, and the 34th frame
    // takes it below zero, which stops the channel and clears oldMusicCHN.
    Frame(33);
    EXPECT_TRUE(snd->oldMusicCHN);    // 0.01 left
    Frame(1);
    EXPECT_FALSE(snd->oldMusicCHN);   // faded out, stopped, dropped
    EXPECT_FALSE(plat::ChannelPlaying(titleChannel));
    // newPer rose over the same 34 steps and is held at 1.
    EXPECT_FLOAT_EQ(snd->newPer, 1);

    // The same track again restarts it, cross-fading from itself.
    auto first = snd->newMusicCHN;
    // With the current track's own data, the current channel becomes the old one and a fresh play
    // starts.
    snd->playMyMusic(snd->newMusicData);
    EXPECT_EQ(snd->oldMusicCHN, first);
    EXPECT_NE(snd->newMusicCHN, first);
    EXPECT_EQ(CountPlays("game2.ogg"), 2);

    // hideMusic fades the current track out from where it stood.
    Frame(20);
    auto current = snd->newMusicCHN;
    snd->hideMusic();
    EXPECT_FALSE(snd->newMusicCHN);
    EXPECT_EQ(snd->oldMusicCHN, current);
    // Twenty frames of fade-in gave newPer 0.6, and the fade-out starts from that value, not from
    // 1.
    EXPECT_NEAR(snd->oldPer, 0.6f, 1e-5);
    // Reports 1 once no track is current.
    EXPECT_EQ(snd->mustPlayNewMusic(), 1);
    Frame(20);
    // 0.6 falls to zero within these 20 frames.
    EXPECT_FALSE(snd->oldMusicCHN);
}

TEST_F(SoundTest, MusicVolumeZeroThenRaisedRestartsWithFadeIn) {
    snd->setup();
    snd->setMusicVol(0.5f);
    snd->playMyMusic("Title");
    // 40 × 0.03 passes 1, so the fade-in is complete.
    Frame(40);
    EXPECT_FLOAT_EQ(snd->newPer, 1);
    auto channel = snd->newMusicCHN;

    snd->setMusicVol(0);
    // Volume 0 stops and drops the current channel at once instead of fading it.
    EXPECT_FALSE(snd->newMusicCHN);
    EXPECT_FALSE(plat::ChannelPlaying(channel));
    Frame(5);
    // Frames at zero volume do not restart the track.
    EXPECT_EQ(CountPlays("title.ogg"), 1);

    snd->setMusicVol(0.7f);
    // Raising the volume from zero replays the same track from silence.
    EXPECT_EQ(CountPlays("title.ogg"), 2);
    EXPECT_FLOAT_EQ(hl::PlayedSounds().back().volume, 0);
    EXPECT_FLOAT_EQ(snd->newPer, 0);
    EXPECT_EQ(snd->mustPlayNewMusic(), 0);
    Frame();
    // One frame after the restart: 0 + 0.03.
    EXPECT_NEAR(snd->newPer, 0.03f, 1e-6);
    EXPECT_FLOAT_EQ(snd->musicVol, 0.7f);

    // A change between two non-zero volumes does not restart anything.
    snd->setMusicVol(0.3f);
    EXPECT_EQ(CountPlays("title.ogg"), 2);
}

TEST_F(SoundTest, PauseHoldsMusicAndRainUntilUnPause) {
    snd->setup();
    snd->setMusicVol(0.5f);
    snd->playMyMusic("win");   // 0.4 s, not looping
    snd->PlayRain();
    // The rain takes soundVol (0.6), not the music volume (0.5).
    EXPECT_FLOAT_EQ(hl::PlayedSounds().back().volume, 0.6f);   // the rain starts at the sound volume
    EXPECT_TRUE(hl::PlayedSounds().back().loop);
    snd->Pause();
    hl::AdvanceClock(1000);
    // The clock passes the 0.4 s track while it is paused.
    Frame();
    EXPECT_EQ(snd->mustPlayNewMusic(), 0);   // held, not over
    snd->UnPause();
    hl::AdvanceClock(1000);
    Frame();
    // Another 1000 ms after UnPause lets the held track finish.
    EXPECT_EQ(snd->mustPlayNewMusic(), 1);   // the rest has played out

    // Rain rises over 20 frames and, once stopped, falls and ends.
    EXPECT_GT(snd->rainP, 0);
    Frame(20);
    EXPECT_FLOAT_EQ(snd->rainP, 1);
    auto rain = snd->rainCHN;
    snd->StopRain();
    // The fall takes about 20 frames: the channel is still present after 19 and gone after 21.
    Frame(19);
    EXPECT_TRUE(snd->rainCHN);
    Frame(2);
    EXPECT_FALSE(snd->rainCHN);
    EXPECT_FALSE(plat::ChannelPlaying(rain));

    // Restarting the rain while an earlier one fades replaces it.
    snd->PlayRain();
    auto first = snd->rainCHN;
    snd->StopRain();
    Frame(5);
    snd->PlayRain();
    // The earlier, still-fading channel is stopped instead of being left playing alongside the new
    // one.
    EXPECT_FALSE(plat::ChannelPlaying(first));
    EXPECT_TRUE(plat::ChannelPlaying(snd->rainCHN));

    // stopAllMusic pauses, playMusicBack resumes the same channel.
    snd->playMyMusic("Title");
    auto title = snd->newMusicCHN;
    snd->stopAllMusic();
    // Resumes the paused channel, so no new play is recorded.
    snd->playMusicBack();
    EXPECT_EQ(snd->newMusicCHN, title);
    EXPECT_EQ(CountPlays("title.ogg"), 1);
}

TEST_F(SoundTest, NoSoundsLoadsAndPlaysNothing) {
    // Set before setup, which then loads nothing.
    NoSounds = 1;
    snd->setup();
    EXPECT_TRUE(snd->musics.empty());
    EXPECT_TRUE(snd->sounds.empty());
    EXPECT_FALSE(snd->rainSnd);
    snd->setMusicVol(1);
    snd->click();
    snd->Coin();
    snd->Shake();
    snd->playMySound("click");
    snd->playMyMusic("Title");
    snd->playLevelMusic();
    snd->winLevel();
    snd->PlayRain();
    snd->_setupExctMusic(1);
    Frame(3);
    // musicNumber stays 0, so playLevelMusic did not advance the cycle.
    EXPECT_EQ(snd->musicNumber, 0);
    EXPECT_TRUE(hl::PlayedSounds().empty());
    EXPECT_TRUE(hl::MessageBoxes().empty());
}
