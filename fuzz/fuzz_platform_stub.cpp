// Test-only stand-in for the file and debug functions of the platform layer,
// used in /work/build-rcm until the real library links. Not part of the game.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/encoding.h"
#include "platform/platform.h"

namespace fs = std::filesystem;
namespace plat {
int FileType(const std::string& p) {
    std::error_code ec;
    auto st = fs::status(p, ec);
    if (ec) return 0;
    if (fs::is_directory(st)) return 2;
    return fs::is_regular_file(st) ? 1 : 0;
}
std::optional<std::string> LoadText(const std::string& p) {
    if (FileType(p) != 1) return std::nullopt;
    std::ifstream f(p, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream ss;
    ss << f.rdbuf();
    return DecodeText(ss.str());
}
bool SaveText(const std::string& p, const std::string& utf8) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    if (!f) { DebugLog("cannot write " + p); return false; }
    std::string b = EncodeText(utf8);
    f.write(b.data(), std::streamsize(b.size()));
    return bool(f);
}
std::string RealPath(const std::string& p) {
    std::error_code ec;
    auto a = fs::absolute(p, ec);
    return ec ? p : a.lexically_normal().string();
}
void DebugLog(const std::string& line) {
    static const bool quiet = std::getenv("RCM_STUB_QUIET") != nullptr;
    if (quiet) return;
    std::fprintf(stderr, "[dustrider] %s\n", line.c_str());
    std::fflush(stderr);
}
}  // namespace plat
