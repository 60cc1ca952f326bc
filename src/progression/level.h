// The story's level sequence: "data/levels.txt" lists the levels three lines
// at a time (a free comment, the kind keyword, the level file). The level
// base every kind shares is core/level_base.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/level_base.h"

// Level kinds, as stored in the registry and the profile.
enum LevelKind : int32_t {
    LevelKindMatch3 = 0,
    LevelKindHiddenObject = 1,
    LevelKindGnomeGame = 2,
};

// One entry of the registry.
class TLevelData {
public:
    int32_t id = 0;
    int32_t typ = LevelKindMatch3;
    std::string url;   // level file, relative to DataRoot

    virtual ~TLevelData() = default;
    // "id, typ, 'url'" for the debug output.
    virtual std::string ToString() const;
};
using TLevelDataPtr = std::shared_ptr<TLevelData>;

class TLevelManager {
public:
    std::vector<TLevelDataPtr> levels;

    virtual ~TLevelManager() = default;
    // Reads DataRoot + "data/levels.txt"; once, during loading.
    virtual void setup();
    // Parses the registry text itself (used by setup; tests feed it directly).
    void setupFromText(const std::string& text);
    // First entry with that id, or null.
    virtual TLevelDataPtr GetLevelData(int32_t id) const;
    // The entry's url; a notification and "" when there is none.
    virtual std::string GetLevelUrl(int32_t id) const;
    // The entry's kind; a notification and 0 when there is none.
    virtual int32_t GetLevelType(int32_t id) const;
};
using TLevelManagerPtr = std::shared_ptr<TLevelManager>;
extern TLevelManagerPtr LevelManager;

// The result of one level in a player's profile (its level log).
class TProfileLevel {
public:
    int32_t id = 0;
    int32_t TypeId = 0;
    std::string TimeString;
    int32_t score = 0;
    int32_t lt = 0;
    int32_t moves = 0;
    int32_t movesMade = 0;
    int32_t isPassed = 0;
    int32_t isPlayedOnce = 0;
    int32_t isUnlocked = 0;
    int32_t HowManyTimesPlayed = 0;
    std::array<int32_t, 4> PowerUpUsed{};

    virtual ~TProfileLevel() = default;
};
using TProfileLevelPtr = std::shared_ptr<TProfileLevel>;

// Builds the hidden-object level of a file. The hidden-object game sets it
// when it exists; until then such entries load as a plain TLevel.
extern std::function<TLevelPtr(const std::string& path)> HiddenObjectLevelLoader;

// Creates the level object of a registry entry from its file (path is
// DataRoot + url). A missing file gives a notification and a plain TLevel,
// an unknown kind gives null. Match-3 levels are built on the board game
// of the match-3 screen (M3Game) and initialised with initFlag.
TLevelPtr LoadLevel(const std::string& path, int32_t kind, int32_t initFlag);
