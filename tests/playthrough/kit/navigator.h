// The scripted player between and around the levels: the menus, the player
// list and name entry, the newspapers, the map and shop, dialogs, tips,
// summaries, pop-ups and the credits. It hands the level screens to the
// kind players. Like them it only reads the game and acts through the hands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "actions.h"
#include "players.h"

class TEkran;

namespace playthrough {

// One level as the report tells it.
struct TLevelRecord {
    int level = 0;
    std::string kind;          // "match-3", "hidden objects", "gunfight"
    int attempts = 0;          // started afresh or after a loss
    int resumed = 0;           // taken up again after the program was closed in it
    int moves = 0;             // of the winning attempt
    int money = 0;             // the profile's money after the win
    int frames = 0;            // on the level screen, every attempt
    std::string picture;       // the frame kept for the contact sheet
    bool won = false;
};

struct TKindPlayers {
    std::unique_ptr<TScreenPlayer> match3, hiddenObject, gunfight, shop;
    // Whether a visit to the shop would buy anything now.
    std::function<bool()> shopWorthVisiting;
};

class TNavigator {
public:
    TNavigator(std::string profileName, uint32_t seed, TKindPlayers players);

    // Once a frame, from the frame's input poll: watches the game and acts.
    void frame();
    // The program starts again: every screen it had is gone.
    void programStarted() {
        // (The screens themselves are gone by now: only what was seen counts.)
        closedInLevel_ = lastFullKind_ != 0;
        lastFullKind_ = 0;
        lastScreen_ = lastFullScreen_ = nullptr;
        lastLevelScreenKind_ = 0;
        hands_.clear();
    }
    // The story has come back to the main menu after the credits.
    bool storyDone() const { return storyDone_; }
    // The highest level won so far (0 none).
    int levelsWon() const { return lastWon_; }
    const std::vector<TLevelRecord>& levels() const { return levels_; }
    // Where to keep the frame that stands for each level ("" keeps none).
    std::string pictureFolder;
    // Frames with nothing changing before the run is declared stuck.
    int stallFrames = 60 * 120;
    // What went wrong (empty while all is well): a stuck screen, a level
    // lost too often.
    const std::string& failure() const { return failure_; }
    // Called on the first frame a level screen takes input after the
    // program started again (for the resume checks).
    std::function<void(int screenKind)> onLevelScreenReady;
    TActions& hands() { return hands_; }
    std::mt19937& rng() { return rng_; }
    // The kind of screen taking input now: 0 none/other, else the screen id
    // of a level screen (ScreenMatch3, ScreenHiddenObject, ScreenGnomeGame).
    static int LevelScreenKind(const TEkran* s);
    static bool IsModal(const TEkran* s);
    // Longest a level may be retried before the run gives up.
    int attemptLimit = 12;

private:
    void observe(TEkran* s);
    void decide(TEkran* s);
    bool clickButton(TEkran& screen, const std::string& name, int pause = 20);
    void mainMenu();
    void players();
    bool tipWantsClick() const;
    TLevelRecord& record(int level);

    std::string name_;
    std::mt19937 rng_;
    TKindPlayers kinds_;
    TActions hands_;
    std::vector<TLevelRecord> levels_;
    TEkran* lastScreen_ = nullptr;
    TEkran* lastFullScreen_ = nullptr;   // the last screen taking input that is not a modal
    int lastLevelScreenKind_ = 0;
    int playingLevel_ = 0;            // level id of the attempt on screen
    int lastWon_ = 0;
    bool storyDone_ = false;
    bool sawCredits_ = false;
    bool shopVisitedFor_ = false;     // shop visited since the last level
    int creditsFrames_ = 0;
    int stall_ = 0;
    std::string lastProgress_;
    std::string failure_;
    int dialogWait_ = 0;
    std::vector<uint8_t> keptFrame_;     // the level's last frame in full view
    int keptW_ = 0, keptH_ = 0;
    bool closedInLevel_ = false;         // the last close came during a level
    int lastFullKind_ = 0;               // level kind of lastFullScreen_ (0: not a level)
    long keptDrawn_ = -1;                // FramesDrawn() when it was copied
    int framesSinceMove_ = -1;           // -1: no move yet on this level screen
    static constexpr int kShotAfterMove = 40;
};

}  // namespace playthrough
