/*
 * Reads, keeps aside and cleans up the player's own files, and tells the player when saving fails.
 * ReadUserFile uses stat before loading, so a missing path, a folder or an oversized file gets its
 * status without being read. Callers hand that result to DescribeUserFileProblem and
 * KeepDamagedFile, and KeptCopySentence turns the returned copy name into text.
 * RemoveLeftoverTempFiles deletes "<name>.tmp<pid>" files whose writer has gone. ReportSaveFailed
 * shares the saveFailureTold flag with SaveFailureTold; the Core state reset clears it.
 */
#include "core/userfiles.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/globals.h"
#include "core/program_state.h"
#include "platform/platform.h"
#include "platform/userfs.h"

namespace {

// A path without a slash is already a base name and is returned whole.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The pid a temporary name ends with, or 0 when it is not one of ours.
long TempFilePid(const std::string& name) {
    const std::size_t at = name.rfind(".tmp");
    // rfind uses the last ".tmp". A name that is only ".tmp…" or that ends at ".tmp" is rejected,
    // so "settings.ini.tmp4321" gives 4321 and "settings.ini.tmp" gives 0.
    if (at == std::string::npos || at == 0 || at + 4 >= name.size()) return 0;
    long pid = 0;
    for (std::size_t i = at + 4; i < name.size(); ++i) {
        // Any non-digit gives 0, and the bound stops the accumulation long before a long can
        // overflow.
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

// Signal 0 only tests whether the process exists; EPERM means it exists but belongs to someone
// else, so it still counts as running.
bool ProcessRuns(long pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

bool saveFailureTold = false;
// Clearing the flag on a Core reset lets a restarted game tell the player again.
const TStateReset kStateReset{StateLayer::Core, [] { saveFailureTold = false; }};

}  // namespace

TUserFileRead ReadUserFile(const std::string& path, std::size_t maxBytes) {
    TUserFileRead r;
    struct stat st;
    const std::string real = plat::ResolvePath(path);
    // Any stat failure, not only a missing file, is reported as Missing.
    if (::stat(real.c_str(), &st) != 0) {
        r.status = TUserFileRead::Missing;
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.status = TUserFileRead::NotAFile;
        return r;
    }
    // The size is checked before loading, so a huge file is never read into memory.
    if (std::size_t(st.st_size) > maxBytes) {
        r.status = TUserFileRead::TooLarge;
        return r;
    }
    auto bytes = plat::LoadBytes(real);
    if (!bytes) {
        r.status = TUserFileRead::Unreadable;
        return r;
    }
    r.status = TUserFileRead::Ok;
    r.bytes = std::move(*bytes);
    return r;
}

std::string DescribeUserFileProblem(const TUserFileRead& read) {
    switch (read.status) {
        case TUserFileRead::Missing: return "it is missing";
        case TUserFileRead::NotAFile: return "it is not a file";
        case TUserFileRead::Unreadable: return "it cannot be opened";
        case TUserFileRead::TooLarge: return "it is far too large";
        case TUserFileRead::Ok: break;
    }
    // An Ok read reaches this line: the file could be read, so the phrase blames its content.
    return "its content is damaged";
}

std::string KeepDamagedFile(const std::string& path, const TUserFileRead& read, bool mayMove) {
    // A missing file has nothing to keep, so no copy is made.
    if (read.status == TUserFileRead::Missing) return {};
    const std::string real = plat::ResolvePath(path);
    std::string copy = real + ".bad";
    if (read.ok()) {
        // The copy may replace an older copy of the same file; nothing else.
        for (int n = 2; plat::FileType(copy) == 2 && n < 100; ++n) copy = real + ".bad" + std::to_string(n);
        return plat::SaveBytes(copy, read.bytes) ? BaseName(copy) : std::string();
    }
    // Without mayMove, an unusable file stays where it is and no name is returned.
    if (!mayMove) return {};
    // Moving never replaces anything: the first free name is taken.
    for (int n = 2; plat::FileType(copy) != 0 || ::access(copy.c_str(), F_OK) == 0; ++n) {
        if (n > 100) return {};
        copy = real + ".bad" + std::to_string(n);
    }
    // Only the base name is returned, so the sentence shown to the player has no folder in it.
    return plat::RenameFile(real, copy) ? BaseName(copy) : std::string();
}

std::string KeptCopySentence(const std::string& copyName) {
    if (copyName.empty()) return "No copy of it could be made; it was left where it is.";
    return "The damaged file was kept as " + copyName + ".";
}

int RemoveLeftoverTempFiles(const std::string& folder) {
    int removed = 0;
    for (const auto& name : plat::ListDir(folder)) {
        const long pid = TempFilePid(name);
        // A pid of 0 means the name is not a temporary file; a file whose writer still runs is
        // left alone, because that save may still be in progress.
        if (pid <= 0 || ProcessRuns(pid)) continue;
        const std::string path = folder + "/" + name;
        // Only entries of FileType 1 are deleted, so a folder that happens to match the pattern
        // stays.
        if (plat::FileType(path) != 1) continue;
        if (plat::DeleteFile(path)) {
            plat::DebugLog("removed " + path + ", left by a save that was cut short");
            ++removed;
        }
    }
    return removed;
}

void RemoveLeftoverSaveFiles() {
    // A save cut short by a kill or a power cut leaves its temporary file
    // behind (the real file is whole: the rename never happened).
    if (UserDir.empty()) return;
    RemoveLeftoverTempFiles(UserDir);
    RemoveLeftoverTempFiles(UserDir + "/Data");
    const std::string profiles = UserDir + "/Profiles";
    RemoveLeftoverTempFiles(profiles);
    // Only one level of profile folders is searched.
    for (const auto& name : plat::ListDir(profiles))
        if (plat::FileType(profiles + "/" + name) == 2) RemoveLeftoverTempFiles(profiles + "/" + name);
}

void ReportUserFileProblem(const std::string& text) {
    plat::DebugLog(text);
    plat::MessageBox(AppName, text);
}

std::string SaveFailedMessage() {
    const std::string real = plat::RealPath(UserDir);
    // When RealPath gives nothing, the folder is shown exactly as UserDir holds it.
    const std::string folder = real.empty() ? UserDir : real;
    return "Your progress cannot be saved. The game could not write to its folder:\n" + folder +
           "\nThe disk may be full, or the folder may be read-only. You can go on playing, but what you do "
           "from now on is not kept until the game can write there again. Everything saved before is safe.";
}

bool SaveFailureTold() { return saveFailureTold; }

void ReportSaveFailed(const std::string& what) {
    plat::DebugLog(what);
    // Every failure is logged; only the first one since the last reset sets the flag and shows the
    // message box.
    if (saveFailureTold) return;
    saveFailureTold = true;
    ReportUserFileProblem(SaveFailedMessage());
}
