// Files and folders. Data paths are matched case-insensitively because the
// content was authored on a file system that ignores case.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/encoding.h"
#include "platform/internal.h"
#include "platform/userfs.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// Only ASCII letters are upper-cased. Other bytes, including UTF-8 sequences, must match exactly.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// Folder -> (upper-cased name -> real name). Refreshed when a name is not found,
// so files created while the game runs are still found.
std::unordered_map<std::string, std::map<std::string, std::string>> gListings;

// The cached listing is returned unless refresh is set. An empty dir means the current folder. A
// folder that cannot be read gives an empty listing. If two names differ only by case, emplace
// keeps the first one seen.
const std::map<std::string, std::string>& Listing(const std::string& dir, bool refresh) {
    auto it = gListings.find(dir);
    if (it != gListings.end() && !refresh) return it->second;
    std::map<std::string, std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir.empty() ? "." : dir, ec)) {
        std::string n = e.path().filename().string();
        names.emplace(Upper(n), n);
    }
    // References to unordered_map values survive later insertions, so callers may hold the
    // returned reference while other folders are listed.
    auto& slot = gListings[dir];
    slot = std::move(names);
    return slot;
}

bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

std::string ResolvePath(const std::string& path) {
    // The fast path covers empty paths and paths that already exist as written, which skips the
    // folder scans.
    if (path.empty() || Exists(path)) return path;
    // Walk the components, fixing the case of each that does not exist as written.
    std::string out;
    size_t i = 0;
    // An absolute path keeps its leading slash as the first part of out.
    if (path[0] == '/') { out = "/"; i = 1; }
    // The <= makes the last component run even without a trailing slash. A trailing slash gives an
    // empty component, which changes nothing.
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string comp = path.substr(i, j - i);
        if (!comp.empty()) {
            std::string cand = out + comp;
            if (comp != "." && comp != ".." && !Exists(cand)) {
                // The folder to list is out without its trailing slash, or "/" for the root.
                // Example: for "GAME/Gfx" when the disk has "game/gfx", "GAME" is looked up in "."
                // and becomes "game", then "Gfx" is looked up in "game" and becomes "gfx".
                std::string dir = out.empty() ? "" : out.substr(0, out.size() - (out.size() > 1 ? 1 : 0));
                if (out == "/") dir = "/";
                std::string key = Upper(comp);
                // The cached listing is tried first and rescanned only on a miss, so files created
                // since the last scan are still found.
                const auto* names = &Listing(dir, false);
                auto it = names->find(key);
                if (it == names->end()) {
                    names = &Listing(dir, true);
                    it = names->find(key);
                }
                // When any component has no match, the whole path comes back as given, not partly
                // fixed.
                if (it == names->end()) return path;   // nothing matches
                cand = out + it->second;
            }
            out = cand;
        }
        if (j < path.size()) out += '/';
        i = j + 1;
    }
    return out;
}

// Returns 0 for a missing path or one that is neither a regular file nor a folder, 1 for a file
// and 2 for a folder.
int FileType(const std::string& path) {
    struct stat st;
    if (::stat(ResolvePath(path).c_str(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return 2;
    return S_ISREG(st.st_mode) ? 1 : 0;
}

bool CreateDir(const std::string& path) {
    // EEXIST counts as success whatever already has that name. The path is used as written,
    // without case fixing.
    if (::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    DebugLog("cannot create folder " + path + ": " + std::strerror(errno));
    return false;
}

bool DeleteFile(const std::string& path) { return ::unlink(ResolvePath(path).c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
    // Only the source is case-resolved. The target name is used exactly as given.
    if (::rename(ResolvePath(from).c_str(), to.c_str()) == 0) return true;
    DebugLog("cannot move " + from + " to " + to + ": " + std::strerror(errno));
    return false;
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error stops the listing and returns the names read so far, in the order the directory
    // iterator yields them.
    for (fs::directory_iterator it(ResolvePath(path), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

std::optional<std::string> LoadBytes(const std::string& path) {
    std::string real = ResolvePath(path);
    std::ifstream f(real, std::ios::binary);
    // Besides opening, the path must be a regular file, so folders and devices give nullopt.
    if (!f || FileType(real) != 1) return std::nullopt;
    std::ostringstream ss;
    ss << f.rdbuf();
    if (f.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> LoadText(const std::string& path) {
    auto bytes = LoadBytes(path);
    if (!bytes) return std::nullopt;
    // Every text of the game is far smaller; megabytes of "text" are a
    // damaged file, and decoding them would stall loading.
    constexpr std::size_t kMaxTextBytes = std::size_t(8) << 20;
    if (bytes->size() > kMaxTextBytes) {
        DebugLog("text file too large (" + std::to_string(bytes->size()) + " bytes), not read: " + path);
        return std::nullopt;
    }
    // DecodeText turns the file's bytes into the program's text.
    return DecodeText(*bytes);
}

bool SaveBytes(const std::string& path, const std::string& bytes) {
    // Write beside the target, sync, then rename over it: a crash leaves the
    // old file or the new one, never half of one.
    std::string target = ResolvePath(path);
    // The process id in the temporary name keeps two running processes from writing the same
    // temporary file.
    std::string tmp = target + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        DebugLog("cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A write interrupted by a signal is retried. Short writes loop until every byte is
            // written.
            if (errno == EINTR) continue;
            DebugLog("cannot write " + path + ": " + std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += size_t(n);
    }
    // Errors from fsync and close are checked too, because a write can still fail at that point.
    // The temporary file is removed on failure, so the target stays untouched.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        DebugLog("cannot finish " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        DebugLog("cannot replace " + path + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = fs::path(target).parent_path().string();
    // A failure here is ignored, because the file has already been replaced.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) { ::fsync(dfd); ::close(dfd); }
    return true;
}

bool SaveText(const std::string& path, const std::string& utf8) { return SaveBytes(path, EncodeText(utf8)); }

std::string RealPath(const std::string& path) {
    std::error_code ec;
    auto p = fs::absolute(ResolvePath(path), ec);
    // Falls back to the path as given when the absolute path cannot be formed.
    return ec ? path : p.lexically_normal().string();
}

std::string CurrentDir() {
    std::error_code ec;
    auto p = fs::current_path(ec);
    return ec ? std::string(".") : p.string();
}

std::string ExecutablePath() {
    std::error_code ec;
    // This reads the Linux /proc link to the running program and returns an empty string where it
    // cannot be read.
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

std::string AppDataDir() { return B().appDataDir(); }
std::string PicturesDir() { return B().picturesDir(); }

// Every line is read and the last XDG_PICTURES_DIR line wins. Example: "$HOME/Bilder" with home
// "/home/u" gives "/home/u/Bilder", because substr(5) keeps the slash. Any other relative value
// clears the result.
std::string PicturesDirFrom(const std::string& home, const std::string& userDirs) {
    std::string found;
    std::istringstream in(userDirs);
    for (std::string line; std::getline(in, line);) {
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line[p] == '#') continue;
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.compare(p, key.size(), key) != 0) continue;
        std::string v = line.substr(p + key.size());
        while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // The file holds "$HOME/..." or an absolute path; "$HOME" alone means
        // the folder is switched off.
        if (v.rfind("$HOME/", 0) == 0 && v.size() > 6) found = home + v.substr(5);
        else if (!v.empty() && v[0] == '/') found = v;
        else found.clear();
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    // Trailing slashes have been trimmed, with a lone "/" kept. With no usable entry, home +
    // "/Pictures" is used, or an empty string if home is empty.
    if (!found.empty()) return found;
    return home.empty() ? std::string() : home + "/Pictures";
}

}  // namespace plat
