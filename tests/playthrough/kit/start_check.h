// What the next start of the program finds in a per-user folder after the
// last one was killed: the real start-up, up to the main menu, then a look at
// every player and every file the game keeps there.
#pragma once

#include <string>
#include <vector>

namespace playthrough {

struct TStartCheck {
    bool ok = false;
    // One line each: "PLAYER <id> <state> <level> <screen> <money>",
    // "BOX <message>", "UNLISTED <id>", "TEMP <file>", "NOMENU".
    std::vector<std::string> lines;
};

// Starts the program on `userDir` (the folder the headless backend is given)
// and reports what it found. Fails on any message box (every one at start-up
// tells of a file that could not be used), a listed player not read whole, a
// saved player the list does not offer, a temporary file left after the
// start, or no main menu.
TStartCheck CheckStart(const std::string& userDir);

// Everything the program made, dropped, so the next start in this process is
// like a fresh one.
void EndProgram();

}  // namespace playthrough
