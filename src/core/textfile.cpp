#include "core/textfile.h"

#include "core/globals.h"
#include "core/strutil.h"
#include "platform/platform.h"

namespace {

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// Cut at one separator character; each separator ends a piece, a last piece
// is kept only when not empty.
std::vector<std::string> SplitAt(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

std::string ReplaceLang(const std::string& path) { return ReplaceAll(path, "#LANG#", LangCode); }

TTxtFilePtr LoadTxtFile(const std::string& path) {
    auto f = std::make_shared<TTxtFile>();
    std::string real = ReplaceLang(path);
    auto text = plat::LoadText(real);
    if (!text) {
        // Shows as "(BEYOND TEXT ARRAY LENGTH!)" wherever a line is asked for,
        // which makes the missing file obvious without stopping the game.
        plat::DebugLog("text file not found: " + real);
        return f;
    }
    // Zero bytes mean a damaged file (or one in UTF-16 without its mark):
    // shown as missing.
    if (text->find('\0') != std::string::npos) {
        plat::DebugLog("text file damaged (zero bytes), not read: " + real);
        return f;
    }
    f->txt = SplitLines(*text);
    return f;
}

std::string GetTxtLine(const TTxtFile& file, int n) {
    if (n <= 0 || n > file.lines()) return "(BEYOND TEXT ARRAY LENGTH!)";
    return file.txt[size_t(n - 1)];
}

std::string GetTxtLine(const TTxtFilePtr& file, int n) {
    if (!file) return "(BEYOND TEXT ARRAY LENGTH!)";
    return GetTxtLine(*file, n);
}

bool IsTextRef(const std::string& s) { return s.size() > 5 && s.front() == '[' && s.back() == ']'; }

std::string ResolveTextRef(const std::string& ref, const std::string& baseDir) {
    if (ref.size() < 2) return GetTxtLine(TTxtFile(), 0);
    auto parts = SplitString(ref.substr(1, ref.size() - 2), "|", "", "");
    if (parts.size() < 2) return GetTxtLine(TTxtFile(), 0);
    auto file = LoadTxtFile(baseDir + parts[0]);
    return GetTxtLine(file, TruncToInt(ParseNumberPrefix(parts[1])));
}

std::string ReplaceBaseDir(const std::string& path) { return ReplaceAll(path, "[BDIR]", DataRoot); }

std::vector<std::string> SplitLines(const std::string& text) { return SplitAt(text, '\n'); }
std::vector<std::string> SplitWords(const std::string& text) { return SplitAt(text, ' '); }

int ParseBool(const std::string& text) {
    std::string u = UpperCase(text);
    if (u == "0" || u == "FALSE") return 0;
    if (u == "1" || u == "TRUE") return 1;
    return TruncToInt(ParseNumberPrefix(text));
}

int ParseBlend(const std::string& text) {
    std::string u = UpperCase(text);
    if (u == "MASKBLEND") return 1;
    if (u == "SOLIDBLEND") return 2;
    if (u == "ALPHABLEND") return 3;
    if (u == "LIGHTBLEND") return 4;
    if (u == "SHADEBLEND") return 5;
    return TruncToInt(ParseNumberPrefix(text));
}
