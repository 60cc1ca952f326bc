// Program-wide values that live for the whole run. Kept in one small header
// so that nothing else needs to include the start-up code to reach them.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/platform.h"

class TDeltaTime;
class TMouse;
class TGlobalSnd;
class TProfile;

inline const std::string AppName = "Dustrider";
inline const std::string AppVersion = "1.0.0";
extern std::string DataRoot;       // "game/": prefix of every content path
extern std::string LangCode;       // "en": replaces #LANG# in paths
extern std::string UserDir;        // per-user folder, slashes only
extern float FrameDelta;           // last frame in 60-fps frames
extern int ScreenId;               // next screen to run
extern int CheatsEnabled, NoSounds, EditionMode;
extern int DebugChatter;           // --debug: developer chatter in the log
extern int TextEntryActive;        // 1 while the player types a name
extern plat::Image PointImage;     // one-pixel probe, handle at its centre
extern int ScaleMode;              // 0 stretch, 2 keep aspect
extern std::shared_ptr<TDeltaTime> DeltaTime;
extern std::shared_ptr<TMouse> Mouse;
extern std::shared_ptr<TGlobalSnd> GlobalSnd;
extern std::shared_ptr<TProfile> ActProfile;

// Screen ids the screen loop dispatches on.
enum ScreenIds : int {
    ScreenError = 0,
    ScreenMainMenu = 1,
    ScreenMatch3 = 2,
    ScreenMap = 4,
    ScreenHiddenObject = 6,
    ScreenGnomeGame = 10,
    ScreenNewspaper = 11,
    QuestStartNew = 101,
    QuestGetNextLevel = 102,
    QuestContinue = 104,
    QuestRestartLevel = 105,
    QuestPlayCurrentLevel = 106,
};

// Letterbox: centring offset of the 1024 x 768 area inside the logical resolution.
struct Letterbox {
    float width = 1024, height = 768;
    float offsetX = 0, offsetY = 0;
};
extern Letterbox CurrentLetterbox;

// Developer chatter: written to the log only with cheats or --debug.
void DevLog(const std::string& line);

float Lerp(float a, float b, float t);
float BounceOffset(float t, float amplitude, int halfWaves);
