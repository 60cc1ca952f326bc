// Reading the player's own files (settings, the player list, profiles, the
// level in progress) so that damage never costs progress: a file that cannot
// be used is kept beside itself before anything new is written in its place,
// and the player is told the truth about what was kept.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// How a per-user file read.
struct TUserFileRead {
    enum Status { Ok, Missing, NotAFile, Unreadable, TooLarge };
    Status status = Missing;
    std::string bytes;   // the content when Ok
    bool ok() const { return status == Ok; }
};

// Reads a per-user file, refusing folders and anything larger than maxBytes
// (no file of ours comes near; a huge one is damage and would stall loading).
TUserFileRead ReadUserFile(const std::string& path, std::size_t maxBytes);

// A short phrase for the player: why the file could not be used.
std::string DescribeUserFileProblem(const TUserFileRead& read);

// Keeps a damaged file aside under path + ".bad" (".bad2", ... when that is
// taken by something else). A readable file is copied and stays in place; a
// folder, an unreadable or an oversized file is moved aside when mayMove, so
// a good file can be written where it was. Returns the name of the copy
// (without folder), or "" when nothing could be kept.
std::string KeepDamagedFile(const std::string& path, const TUserFileRead& read, bool mayMove);

// The sentence that tells the player where the damaged file went.
std::string KeptCopySentence(const std::string& copyName);

// Removes temporary files ("<name>.tmp<pid>") that a save cut short by a
// crash or a kill left in `folder`, unless the process that wrote them still
// runs. Returns how many were removed.
int RemoveLeftoverTempFiles(const std::string& folder);

// The same for every per-user folder (UserDir, its Data and Profiles and
// each profile's folder); run at start-up.
void RemoveLeftoverSaveFiles();

// Shows a problem with the player's files: debug output and a message box.
void ReportUserFileProblem(const std::string& text);

// A save of the player's own files did not go through (the folder is full or
// read-only, a write failed). `what` goes to the debug output; the first time
// in a session the player is also told, once, that progress is not being kept
// and where the folder is. Later failures are logged only, so autosaves never
// pile up messages, and the game goes on either way (quitting included).
void ReportSaveFailed(const std::string& what);

// The message the player is shown then.
std::string SaveFailedMessage();

// True once the player was told this session.
bool SaveFailureTold();
