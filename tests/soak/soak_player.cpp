// The player the kill harness (kill_soak.py) kills: the game's own start-up
// of the per-user files and its own save paths, on the headless backend,
// saving as fast as it can so that a kill at a random moment usually lands
// inside a save.
//
//   soak_player play USERDIR SEED   plays until killed; prints "READY" once
//                                   started, then "BEGIN <kind>" before and
//                                   "SAVED <kind> ..." after each save
//   soak_player save USERDIR        starts, adds one to every player's money
//                                   and saves everything twice, as an autosave
//                                   then quitting do; prints "BOX <text>" for
//                                   each message shown
//   soak_player check USERDIR       starts as the game does and prints what it
//                                   found: "PLAYER <name> <state> <score> <moves>",
//                                   "BOX <text>" for each message shown; exit 1
//                                   when a player could not be read
//
// Run from the build folder (the game's data folder is game/). Each player's
// money goes up by one with each save of that player, so the harness can tell
// a profile older than the last completed save.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "core/globals.h"
#include "core/screen_loop.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/timing.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "menus/profile_manager.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "progression/level.h"
#include "progression/profile.h"

namespace hl = plat::headless;

namespace {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The parts of the start-up that read the per-user files, as InitGame runs
// them: folders (and leftovers of cut saves), settings, the level registry
// and the match-3 kinds a level in progress is read with, the player list.
void StartUp(const std::string& userDir, TSettings& settings, TProfileManager& players) {
    hl::Options o;
    o.userDir = userDir;
    hl::Init(o);
    DataRoot = "game/";
    Mouse = std::make_shared<TMouse>();
    GlobalSnd = std::make_shared<TGlobalSnd>();
    CreateUserFolders();
    settings.LoadSettings();
    LevelManager = std::make_shared<TLevelManager>();
    LevelManager->setup();
    M3Game = std::make_shared<TM3Game>();
    M3Game->LoadAllM3Kinds();
    QuestHooks = {};
    QuestHooks.match3SetLevel = [](const TLevelPtr&, const TLevelDataPtr&) {};
    players.loadProfiles();
}

// Every message box shown so far, one line each.
void SayBoxes() {
    for (const auto& box : hl::MessageBoxes()) {
        std::string oneLine = box;
        for (char& c : oneLine)
            if (c == '\n') c = ' ';
        Say("BOX " + oneLine);
    }
}

// The first match-3 level of the story, or 0.
int32_t FirstBoardLevel() {
    for (int32_t id = 1; id <= TProfile::kStoryLevels; ++id) {
        auto d = LevelManager->GetLevelData(id);
        if (d && d->typ == LevelKindMatch3) return id;
    }
    return 0;
}

int Play(const std::string& userDir, unsigned seed) {
    TSettings settings;
    TProfileManager players;
    StartUp(userDir, settings, players);
    std::mt19937 rng(seed);
    const int32_t board = FirstBoardLevel();
    Say("READY");
    const char* names[] = {"Ann", "Bob", "Cid"};
    for (;;) {
        switch (rng() % 4) {
            case 0: {   // settings
                settings.soundVol = float(rng() % 11);
                Say("BEGIN settings");
                if (settings.SaveSettings()) Say("SAVED settings");
                break;
            }
            case 1: {   // the player list: a new player while there is room
                if (players.profiles.size() < 3) {
                    const std::string name = names[players.profiles.size()];
                    Say("BEGIN list");
                    auto p = players.CreateNewProfile(name);
                    if (!p) break;
                    ActProfile = p;
                    players.saveProfiles();
                    Say("SAVED list " + name + " " + std::to_string(p->Score));
                }
                break;
            }
            default: {   // a player's progress, with a board in progress half the time
                if (players.profiles.empty()) break;
                auto p = players.profiles[rng() % players.profiles.size()];
                if (!p->CanBeSaved()) break;
                ActProfile = p;
                p->Score += 1;
                const bool inLevel = board != 0 && rng() % 2 == 0;
                int32_t moves = 0;
                if (inLevel) {
                    p->levelId = board;
                    if (!std::dynamic_pointer_cast<TM3Level>(p->level)) p->QUEST_PlayCurrentLevel();
                    if (auto lvl = std::dynamic_pointer_cast<TM3Level>(p->level)) moves = ++lvl->MovesMade;
                    p->actScreen = ScreenMatch3;
                } else {
                    p->actScreen = ScreenMap;
                }
                const std::string kind = inLevel ? "level" : "profile";
                Say("BEGIN " + kind);
                players.saveProfiles();
                Say("SAVED " + kind + " " + p->name + " " + std::to_string(p->Score) + " " + std::to_string(moves));
                break;
            }
        }
    }
}

int SaveOnce(const std::string& userDir) {
    TSettings settings;
    TProfileManager players;
    StartUp(userDir, settings, players);
    for (const auto& p : players.profiles)
        if (p->CanBeSaved()) p->Score += 1;
    settings.SaveSettings();
    players.saveProfiles();
    // Quitting saves once more; a second failure must not say it again.
    settings.SaveSettings();
    players.saveProfiles();
    SayBoxes();
    Say("SAVE-ATTEMPTED");
    return 0;
}

int Check(const std::string& userDir) {
    TSettings settings;
    TProfileManager players;
    StartUp(userDir, settings, players);
    int bad = 0;
    for (const auto& p : players.profiles) {
        auto lvl = std::dynamic_pointer_cast<TM3Level>(p->level);
        const int32_t moves = (p->actScreen == ScreenMatch3 && lvl) ? lvl->MovesMade : -1;
        Say("PLAYER " + p->name + " " + std::to_string(p->fileState) + " " + std::to_string(p->Score) + " " +
            std::to_string(moves));
        if (p->fileState != ProfileFileOk) ++bad;
    }
    for (const auto& id : players.heldIds) {
        Say("HELD " + id);
        ++bad;
    }
    SayBoxes();
    Say("SETTINGS " + std::to_string(int(settings.soundVol)));
    return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "play" && argc == 4) return Play(argv[2], unsigned(std::strtoul(argv[3], nullptr, 10)));
    if (mode == "check" && argc == 3) return Check(argv[2]);
    if (mode == "save" && argc == 3) return SaveOnce(argv[2]);
    std::fprintf(stderr, "usage: %s play USERDIR SEED | save USERDIR | check USERDIR\n", argv[0]);
    return 2;
}
