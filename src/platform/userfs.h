// File and message helpers for the player's own files and for telling the
// player about them. Beside platform.h so that few files depend on them.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Moves a file or folder to a new name in the same file system; false when
// it cannot (the source stays where it was).
bool RenameFile(const std::string& from, const std::string& to);
// Names in a folder (no "." or ".."); empty when it cannot be listed.
std::vector<std::string> ListDir(const std::string& path);

// The system's message box does not wrap its text, so the real backend
// wraps it to fit the screen. Breaks text into lines of at most `columns`
// code points: at spaces, and inside words longer than a line (after a "/"
// where there is one). Existing line breaks stay.
std::string WrapMessageText(const std::string& utf8, int columns);
// Columns of message text that fit a screen this many pixels wide.
int MessageBoxColumns(int screenWidth);

}  // namespace plat
