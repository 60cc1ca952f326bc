/*
 * Fills and reads the per-level move table from its data file, and keeps TLevel's played-time
 * clock, which counts up from the millisecond timer and is written and read as "hh:mm:ss" text.
 */
#include "core/level_base.h"

#include <cstdio>

#include "core/globals.h"
#include "core/rcm.h"
#include "core/strutil.h"
#include "platform/platform.h"

std::array<int32_t, kMovesTableSize> MovesPerLevel{};

void ShowLevelNotification(const std::string& text) {
    plat::DebugLog(text);
    plat::MessageBox(AppName, text);
}

void TLevel::SetupMoves() {
    // Reads the keys "moves::level1" to "moves::level100"; each float is truncated to an int.
    auto f = LoadRCMFile(DataRoot + "data/HowManyMoves.txt");
    for (int n = 1; n <= kMovesTableSize; ++n)
        MovesPerLevel[std::size_t(n - 1)] = TruncToInt(f->getFloat("moves::level" + std::to_string(n)));
}

int32_t MovesForLevel(int32_t levelId) {
    if (levelId < 1 || levelId > kMovesTableSize) return 0;
    return MovesPerLevel[std::size_t(levelId - 1)];
}

void TLevel::updateTime() {
    const int32_t now = plat::Millisecs();
    // When a call comes after a gap, only one second is added and the next deadline is set from
    // now: now 5000 with NextSecondTime 1000 adds one second and sets the deadline to 6000.
    if (now <= NextSecondTime) return;
    NextSecondTime = now + 1000;
    if (++seconds >= 60) {
        seconds = 0;
        if (++minutes >= 60) {
            minutes = 0;
            ++hours;
        }
    }
}

std::string TLevel::GetTimeString() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(hours), int(minutes), int(seconds));
    return buf;
}

void TLevel::PutTimeString(const std::string& text) {
    const auto pieces = SplitString(text, ":");
    if (pieces.size() > 0) hours = ParseIntPrefix(pieces[0]);
    if (pieces.size() > 1) minutes = ParseIntPrefix(pieces[1]);
    if (pieces.size() > 2) seconds = ParseIntPrefix(pieces[2]);
}
