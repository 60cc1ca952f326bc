// The story's level sequence and what every playable level shares.
//
// "data/levels.txt" lists the levels three lines at a time (a free comment,
// the kind keyword, the level file); "data/HowManyMoves.txt" holds the move
// allowance of each level id. TLevel is the base of the match-3, hidden-object
// and gunfight levels and carries the clock of time actually played.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Level kinds, as stored in the registry and the profile.
enum LevelKind : int32_t {
    LevelKindMatch3 = 0,
    LevelKindHiddenObject = 1,
    LevelKindGnomeGame = 2,
};

class TLevel {
public:
    int32_t seconds = 0;
    int32_t minutes = 0;
    int32_t hours = 0;
    int32_t NextSecondTime = 0;   // millisecond clock after which the next second counts

    virtual ~TLevel() = default;

    // Fills MovesPerLevel from "data/HowManyMoves.txt" (missing entries read 0).
    static void SetupMoves();
    // Releases what the level holds before the profile drops it.
    virtual void Free() {}
    // Counts at most one second per call, so time spent outside play (pauses,
    // other screens, a stalled frame) is never added in a lump.
    virtual void updateTime();
    // "hh:mm:ss", two digits each (more for 100 hours and up).
    virtual std::string GetTimeString() const;
    // Sets the clock from "h:m:s"; missing pieces keep their field, a piece
    // that is not a number reads 0.
    virtual void PutTimeString(const std::string& text);
};
using TLevelPtr = std::shared_ptr<TLevel>;

// Move allowance per level id: entry n-1 belongs to level n.
constexpr int kMovesTableSize = 100;
extern std::array<int32_t, kMovesTableSize> MovesPerLevel;
// The allowance of a level id; 0 outside the table.
int32_t MovesForLevel(int32_t levelId);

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

// The modal notification the registry and loaders show (player closes it,
// play goes on).
void ShowLevelNotification(const std::string& text);
