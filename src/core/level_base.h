// What every playable level shares: TLevel is the base of the match-3,
// hidden-object and gunfight levels and carries the clock of time actually
// played; "data/HowManyMoves.txt" holds the move allowance of each level id.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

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


// The modal notification the registry and loaders show (player closes it,
// play goes on).
void ShowLevelNotification(const std::string& text);
