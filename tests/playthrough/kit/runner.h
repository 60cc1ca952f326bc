// Runs the real program on the headless backend with the scripted player at
// the controls: start-up, menus, the story's levels, the closing screens.
// Every run is recorded as a replay (the seeds, the per-user files it began
// with and every input event, with digests of the frames and the files it
// left), and a replay plays back to the same frames and files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "navigator.h"

namespace playthrough {

struct TRunOptions {
    uint32_t seed = 1;
    std::string outDir;            // replay.txt, report.md, frames/, user/
    std::string profileName = "RIDER";
    // Stop once this level is won; 0 plays the story to its end and back to
    // the main menu.
    int stopAfterLevel = 0;
    // Or stop as soon as this says so (checked every frame).
    std::function<bool(const TNavigator&)> stopWhen;
    // Called once, the moment the goal is reached, while the program still runs.
    std::function<void()> atGoal;
    // Times the program is closed (window close or Alt + F4) at a random
    // moment and started again; each restart checks what was restored.
    int quits = 0;
    // Each close comes this many frames (at random between) into its start.
    int quitFrom = 1500, quitTo = 25000;
    // And, when set, only once this holds (checked every frame from then on).
    std::function<bool()> quitWhen;
    long frameLimit = 4'000'000;   // over all sessions
    double frameMs = 1000.0 / 60.0;
    int desktopW = 1024, desktopH = 768;
    // Only every n-th frame is rasterised (see plat::headless::DrawEvery):
    // the game runs the same, several times faster.
    int drawEvery = 4;
    bool keepPictures = true;      // one frame per level, for the contact sheet
    // Fills the fresh per-user folder before the first start (a prepared
    // profile); what it writes is kept in the replay.
    std::function<void(const std::string& userDir)> prepare;
    // Go on in the per-user folder a run before left (as a player starting
    // the game again does) instead of beginning with an empty one.
    bool keepUser = false;
    // Called every frame before the player acts (extra input of a harness).
    std::function<void(TNavigator&)> everyFrame;
    // Frames from..to of each start kept as pictures in watchDir (replays).
    std::string watchDir;
    int watchFrom = 0, watchTo = -1;
};

// What a restart found, against what was there when the program closed.
struct TResumeCheck {
    int session = 0;
    std::string where;     // what was on screen at the close
    bool ok = false;
    std::string detail;
};

struct TRunResult {
    bool finished = false;         // reached the goal with no failure
    std::string failure;
    std::vector<TLevelRecord> levels;
    std::vector<TResumeCheck> resumes;
    int sessions = 0;
    long frames = 0;
    std::string replayPath;
};

// A per-user folder with one player, `name`, who has won every level before
// `level` (having seen every tip on the way) and holds `money`: where a run
// may begin to play the end of the story.
void PrepareProfile(const std::string& userDir, const std::string& name, int level, int money);

TRunResult RunStory(const TRunOptions& opts, TKindPlayers players);
// The report as Markdown: per level its kind, attempts, moves, money, frames.
// While `running`, it says so and leaves out the replay (written at the end).
std::string ReportText(const TRunResult& r, const TRunOptions& opts, bool running = false);

struct TReplayResult {
    bool same = false;
    std::string difference;        // the first thing that differed
    long frames = 0;
};
// Plays a replay file back in a fresh per-user folder `userDir` and compares
// every frame digest and the files left in the folder.
// With a watch folder, the frames from..to of every start are kept there as
// pictures, so a fault can be looked at frame by frame.
struct TWatch {
    std::string dir;
    int from = 0, to = -1;
};
TReplayResult PlayReplay(const std::string& replayPath, const std::string& userDir, const TWatch& watch = TWatch());

}  // namespace playthrough
