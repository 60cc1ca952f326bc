#include "core/rcm.h"

#include <optional>
#include <utility>

#include "core/strutil.h"
#include "platform/platform.h"

namespace {

// Our files nest a handful of groups. Anything deeper is a broken or hostile
// file, and refusing it keeps the recursive reader far from the stack's end.
constexpr int kMaxDepth = 100;

// A well-formed file is read in one pass: every character is looked at once.
// Braces inside values make the reader go back over text it has already read
// (an unclosed group is kept and its text is read again by its parent), which
// on crafted input grows exponentially. Past this many looks per character the
// file is treated as broken. Each look may make a group, so the slack is
// small: with a large one, a 60-byte file of quoted braces built tens of
// thousands of groups before it was refused.
constexpr std::size_t kWorkPerChar = 8;
constexpr std::size_t kWorkSlack = 1024;

// setValue grows the value list up to the index; an index from a broken file
// must not make us allocate gigabytes.
constexpr int32_t kMaxValueIndex = 1 << 20;

// Byte offset just past the character starting at `i` (UTF-8).
std::size_t NextCharEnd(std::string_view s, std::size_t i) {
    ++i;
    for (int k = 0; k < 3 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80; ++k)
        ++i;
    return i;
}

// Byte offset where the character ending at `e` starts (UTF-8), e > 0.
std::size_t PrevCharStart(std::string_view s, std::size_t e) {
    --e;
    for (int k = 0; k < 3 && e > 0 && (static_cast<unsigned char>(s[e]) & 0xC0) == 0x80; ++k) --e;
    return e;
}

// The writer puts a space and a quote before each string and a quote after
// it; the reader takes off exactly two characters in front and one behind,
// whatever they are.
std::string CutStringValue(std::string_view piece) {
    std::size_t b = 0;
    for (int k = 0; k < 2 && b < piece.size(); ++k) b = NextCharEnd(piece, b);
    std::size_t e = piece.size();
    if (e > b) e = PrevCharStart(piece, e);
    if (e <= b) return {};
    return std::string(piece.substr(b, e - b));
}

// Cuts a value text at commas that are outside double quotes; the quotes stay.
std::vector<std::string> SplitValues(std::string_view v) {
    std::vector<std::string> pieces;
    std::string cur;
    bool inQuotes = false;
    for (char c : v) {
        if (c == '"') {
            inQuotes = !inQuotes;
            cur += c;
        } else if (c == ',' && !inQuotes) {
            pieces.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) pieces.push_back(std::move(cur));
    return pieces;
}

bool IsNumberStart(std::string_view v) {
    std::string_view t = TrimCtlView(v);
    return !t.empty() && ((t[0] >= '0' && t[0] <= '9') || t[0] == '-');
}

}  // namespace

// ------------------------------------------------------------------ TRCMEntry

std::string TRCMEntry::toTxt() const {
    std::string out = _id + " = ";
    for (std::size_t k = 0; k < _value.size(); ++k) {
        if (k > 0) out += ", ";
        const std::string& v = _value[k];
        if (_type != 1) {
            out += '"';
            out += v;
            out += '"';
        } else if (v.empty()) {
            out += '0';
        } else {
            // Whole numbers are written bare; anything else keeps its stored
            // text, so a value read from a file keeps its leading space.
            const int asInt = ParseIntPrefix(v);
            const float asFloat = ParseFloatPrefix(v);
            if (static_cast<double>(asInt) == static_cast<double>(asFloat))
                out += std::to_string(asInt);
            else
                out += v;
        }
    }
    return out;
}

bool TRCMEntry::setValue(const std::string& value, int32_t index) {
    if (index < 0 || index > kMaxValueIndex) {
        plat::DebugLog("data file: value index " + std::to_string(index) + " of \"" + _id +
                       "\" refused");
        return false;
    }
    const auto slot = static_cast<std::size_t>(index);
    if (slot >= _value.size()) _value.resize(slot + 1);
    _value[slot] = value;
    return true;
}

std::vector<std::string> TRCMEntry::createArray(int32_t n) {
    return std::vector<std::string>(n > 0 ? static_cast<std::size_t>(n) : 0);
}

// ------------------------------------------------------------------ TRCMGroup

TRCMGroup::~TRCMGroup() {
    // Detach children we own alone and drop them one by one, so freeing a very
    // deep tree does not recurse once per level.
    std::vector<TRCMGroupPtr> pending = std::move(_listaGrup);
    while (!pending.empty()) {
        TRCMGroupPtr g = std::move(pending.back());
        pending.pop_back();
        if (g && g.use_count() == 1) {
            for (auto& child : g->_listaGrup) pending.push_back(std::move(child));
            g->_listaGrup.clear();
        }
    }
}

std::string TRCMGroup::save(const std::string& indent) const {
    std::string out;
    saveTo(out, indent);
    return out;
}

void TRCMGroup::saveTo(std::string& out, const std::string& indent) const {
    if (!_id.empty()) out += indent + _id + " {\n";
    if (_listaWpisow.empty()) out += '\n';
    for (const auto& e : _listaWpisow) {
        out += indent;
        out += '\t';
        out += e->toTxt();
        out += '\n';
    }
    const std::string inner = indent + '\t';
    for (const auto& g : _listaGrup) g->saveTo(out, inner);
    if (!_id.empty()) out += indent + "}\n\n";
}

void TRCMGroup::showGroup(const std::string& indent) const {
    plat::DebugLog(indent + _id + "{");
    if (_listaWpisow.empty()) plat::DebugLog("");
    for (const auto& e : _listaWpisow) plat::DebugLog(indent + '\t' + e->toTxt());
    for (const auto& g : _listaGrup) g->showGroup(indent + '\t');
    plat::DebugLog(indent + "}");
}

TRCMGroupPtr TRCMGroup::getGroup(std::string_view name) const {
    for (const auto& g : _listaGrup)
        if (EqualsNoCase(g->_id, name)) return g;
    return nullptr;
}

TRCMEntryPtr TRCMGroup::getEntry(std::string_view name) const {
    for (const auto& e : _listaWpisow)
        if (EqualsNoCase(e->_id, name)) return e;
    return nullptr;
}

void TRCMGroup::setStringEntry(const std::string& name, const std::string& value, int32_t index) {
    if (TRCMEntryPtr e = getEntry(name))
        e->setValue(value, index);
    else
        _addEntry(name, value, index)->_type = 0;
}

void TRCMGroup::setFloatEntry(const std::string& name, float value, int32_t index) {
    const std::string text = FormatG9(value);
    if (TRCMEntryPtr e = getEntry(name))
        e->setValue(text, index);
    else
        _addEntry(name, text, index)->_type = 1;
}

TRCMEntryPtr TRCMGroup::_addEntry(const std::string& name, const std::string& value,
                                  int32_t index) {
    auto e = std::make_shared<TRCMEntry>();
    e->_id = name;
    if (!e->setValue(value, index)) {
        // A refused index leaves the group as it was; the caller still gets an entry.
        e->_value.resize(1);
        return e;
    }
    _listaWpisow.push_back(e);
    return e;
}

// ------------------------------------------------------------------ TRCMFile

struct TRCMFile::ParseState {
    std::size_t work = 0;
    std::size_t budget = 0;
    bool failed = false;
    std::string why;
};

TRCMFile::TRCMFile() : _grupa(std::make_shared<TRCMGroup>()) {}

bool TRCMFile::save(const std::string& path) const {
    if (plat::SaveText(path, ToString())) return true;
    errorMsg("cannot write the file : " + path);
    return false;
}

bool TRCMFile::Load(const std::string& path) {
    _path = path;
    _realPath = plat::RealPath(path);
    if (plat::FileType(path) == 0) {
        errorMsg("Nie znaleziono pliku : " + path);
        return false;
    }
    std::optional<std::string> text = plat::LoadText(path);
    if (!text) {
        errorMsg("cannot read the file : " + path);
        return false;
    }
    // Damage that would otherwise read as a quietly empty file.
    if (text->empty()) {
        errorMsg("the file is empty : " + path);
        return false;
    }
    if (text->find('\0') != std::string::npos) {
        errorMsg("the file holds zero bytes (not text, or UTF-16 without its mark), file ignored : " + path);
        return false;
    }
    if (!LoadFromText(*text)) return false;
    if (_grupa->_listaGrup.empty()) {
        // Loose entries of a groupless file are not half-read either.
        _grupa->_listaWpisow.clear();
        errorMsg("the file holds no group : " + path);
        return false;
    }
    return true;
}

bool TRCMFile::LoadFromText(const std::string& utf8) {
    _txt = utf8;
    if (_txt.empty()) return false;
    if (checkTxt() == 0) return false;
    _grupa = readAll(_txt, "MAINGROUP");
    return true;
}

int32_t TRCMFile::checkGroups() const {
    std::size_t open = 0, close = 0;
    bool quoted = false;
    for (char c : _txt) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '{')
            ++open;
        else if (!quoted && c == '}')
            ++close;
    }
    if (open == close) return 1;
    errorMsg("Blad nawiasow klamrowych! \"{\" - " + std::to_string(open) + " \"}\" - " +
             std::to_string(close));
    return 0;
}

int32_t TRCMFile::checkTxt() {
    // An entry is completed only by a line feed; a file ending right at its
    // last brace reads the same as one with a final line feed.
    if (!_txt.empty() && _txt.back() == '}') _txt += '\n';
    return checkGroups();
}

TRCMGroupPtr TRCMFile::readAll(std::string_view text, const std::string& name) {
    ParseState st;
    st.budget = kWorkPerChar * text.size() + kWorkSlack;
    TRCMGroupPtr g = readGroup(text, name, 0, st);
    if (!st.failed) return g;
    errorMsg(st.why);
    return std::make_shared<TRCMGroup>(name);
}

// Reads `text` from its start. A "{" starts a sub-group, read from the rest of
// the text without its last character, and the walk resumes just after the
// sub-group's closing brace (an unclosed sub-group is kept and its text read
// again here). "}" ends this group, dropping a pending entry. A line feed
// completes the pending entry if it has an "="; otherwise the line stays in
// front of the next name. The entry text is not cleared when a sub-group
// starts, so an entry written after a sub-group carries the sub-group's header
// in its name. Data files are written against exactly this behaviour.
TRCMGroupPtr TRCMFile::readGroup(std::string_view text, std::string name, int depth,
                                 ParseState& st) const {
    auto g = std::make_shared<TRCMGroup>(std::move(name));
    std::string header, entry;
    bool equals = false;
    const std::size_t len = text.size();
    for (std::size_t i = 0; i < len; ++i) {
        if (++st.work > st.budget) {
            st.failed = true;
            st.why = "braces inside values make the file unreadable, file ignored";
            return g;
        }
        const char c = text[i];
        switch (c) {
            case '{': {
                if (depth >= kMaxDepth) {
                    st.failed = true;
                    st.why = "groups nested more than " + std::to_string(kMaxDepth) +
                             " deep, file ignored";
                    return g;
                }
                const std::size_t subEnd = len - 1;  // the last character is never a sub-group's
                std::string_view sub =
                    (i + 1 < subEnd) ? text.substr(i + 1, subEnd - (i + 1)) : std::string_view{};
                TRCMGroupPtr child = readGroup(sub, TrimCtl(header), depth + 1, st);
                if (st.failed) return g;
                i += child->_pos;
                g->_listaGrup.push_back(std::move(child));
                header.clear();
                break;
            }
            case '}':
                g->_pos = i + 1;
                return g;
            case '\n':
                if (equals) {
                    g->_listaWpisow.push_back(readEntry(TrimCtlView(entry)));
                    entry.clear();
                    header.clear();
                    equals = false;
                }
                break;
            case '=':
                equals = true;
                header += c;
                entry += c;
                break;
            default:
                header += c;
                entry += c;
                break;
        }
    }
    return g;
}

std::string TRCMFile::myTrim(std::string_view text) {
    std::string out = TrimCtl(text);
    for (char& c : out)
        if (c == '*') c = '0';
    return out;
}

TRCMEntryPtr TRCMFile::readEntry(std::string_view line) {
    auto e = std::make_shared<TRCMEntry>();
    std::vector<std::string> parts = SplitString(line, "=");
    if (!parts.empty()) e->_id = TrimCtl(parts[0]);
    // "name =" has no value text at all; it reads as one empty value.
    const std::string_view v = parts.size() > 1 ? std::string_view(parts[1]) : std::string_view{};
    e->_type = IsNumberStart(v) ? 1 : 0;
    std::vector<std::string> pieces = SplitValues(v);
    if (pieces.empty()) pieces.emplace_back();
    if (e->_type == 0) {
        e->_value.reserve(pieces.size());
        for (const auto& p : pieces) e->_value.push_back(CutStringValue(p));
    } else {
        e->_value = std::move(pieces);  // the number conversions skip the leading space
    }
    return e;
}

TRCMGroupPtr TRCMFile::getGroupSet(const std::vector<std::string>& parts) {
    TRCMGroupPtr g = _grupa;
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        TRCMGroupPtr next = g->getGroup(parts[k]);
        if (!next) {
            next = std::make_shared<TRCMGroup>(parts[k]);
            g->_listaGrup.push_back(next);
        }
        g = std::move(next);
    }
    return g;
}

TRCMGroupPtr TRCMFile::getGroup(const std::vector<std::string>& parts) const {
    TRCMGroupPtr g = _grupa;
    for (std::size_t k = 0; g && k + 1 < parts.size(); ++k) g = g->getGroup(parts[k]);
    return g;
}

void TRCMFile::setString(std::string_view path, const std::string& value, int32_t index) {
    std::vector<std::string> parts = SplitString(path, "::");
    if (parts.empty()) {
        errorMsg("empty path, value not set");
        return;
    }
    getGroupSet(parts)->setStringEntry(parts.back(), value, index);
}

void TRCMFile::setFloat(std::string_view path, float value, int32_t index) {
    std::vector<std::string> parts = SplitString(path, "::");
    if (parts.empty()) {
        errorMsg("empty path, value not set");
        return;
    }
    getGroupSet(parts)->setFloatEntry(parts.back(), value, index);
}

std::string TRCMFile::getString(std::string_view path, int32_t index) const {
    std::vector<std::string> parts = SplitString(path, "::");
    if (parts.empty()) return {};
    TRCMGroupPtr g = getGroup(parts);
    if (!g) return {};
    TRCMEntryPtr e = g->getEntry(parts.back());
    if (!e || index < 0 || static_cast<std::size_t>(index) >= e->_value.size()) return {};
    return e->_value[static_cast<std::size_t>(index)];
}

float TRCMFile::getFloat(std::string_view path, int32_t index, int32_t print) const {
    std::vector<std::string> parts = SplitString(path, "::");
    if (parts.empty()) return 0.0f;
    TRCMGroupPtr g = getGroup(parts);
    if (g && print != 0) g->showGroup("");
    if (!g) return 0.0f;
    TRCMEntryPtr e = g->getEntry(parts.back());
    if (!e || index < 0 || static_cast<std::size_t>(index) >= e->_value.size()) return 0.0f;
    return ParseFloatPrefix(e->_value[static_cast<std::size_t>(index)]);
}

void TRCMFile::printAll() const {
    if (_grupa) _grupa->showGroup("");
}

void TRCMFile::errorMsg(const std::string& message) const {
    // A message about a file read from disk names it, so a damaged file can be found.
    const bool named = _path.empty() || message.find(_path) != std::string::npos;
    plat::DebugLog("Napotkano problem : " + message + (named ? std::string() : " : " + _path));
}

std::string TRCMFile::ToString() const {
    std::string out;
    if (_grupa)
        for (const auto& g : _grupa->_listaGrup) g->saveTo(out, "");
    return out;
}

// ------------------------------------------------------------------ free functions

TRCMFilePtr NewRCMFile() { return std::make_shared<TRCMFile>(); }

TRCMFilePtr LoadRCMFile(const std::string& path) {
    auto f = std::make_shared<TRCMFile>();
    f->Load(path);
    return f;
}

int32_t ReadSaneCount(const TRCMFile& f, const std::string& key, int32_t limit,
                      const std::string& who) {
    const int32_t n = TruncToInt(f.getFloat(key));
    if (n >= 0 && n <= limit) return n;
    plat::DebugLog(who + ": \"" + key + "\" = " + std::to_string(n) +
                   " is not a sane count; read as 0");
    return 0;
}
