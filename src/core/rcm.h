// The game's hierarchical data files: named groups in braces holding
// "name = value" entries and further groups. Settings, profiles, levels,
// element and style files all use it. Values are reached by paths such as
// "settings::soundVolume"; names ignore case. A missing file, group, entry or
// value is never an error: queries give 0 or "", setters create what is missing.
//
// The reader is deliberately character-driven with no comments and no escapes:
// our data files are written against its exact behaviour (see readAll).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TRCMEntry;
class TRCMGroup;
class TRCMFile;
using TRCMEntryPtr = std::shared_ptr<TRCMEntry>;
using TRCMGroupPtr = std::shared_ptr<TRCMGroup>;
using TRCMFilePtr = std::shared_ptr<TRCMFile>;

// One "name = value, value, ..." line.
class TRCMEntry {
public:
    std::string _id;                  // name as read (trimmed)
    std::vector<std::string> _value;  // values, index 0 first
    int32_t _type = 0;                // 0: written as quoted strings, 1: written as numbers

    // The line as the writer puts it: name, " = ", the values joined by ", ".
    std::string toTxt() const;
    // Stores value at index, growing the list with empty values as needed.
    // A negative or absurdly large index is refused (debug line, false).
    bool setValue(const std::string& value, int32_t index);
    // n empty strings (none for n <= 0).
    static std::vector<std::string> createArray(int32_t n);
};

// One group: its entries (all written before its sub-groups) and sub-groups.
class TRCMGroup {
public:
    std::string _id;
    std::size_t _pos = 0;  // while reading: index just past the closing brace, 0 if none
    std::vector<TRCMGroupPtr> _listaGrup;     // "group list": the sub-groups
    std::vector<TRCMEntryPtr> _listaWpisow;   // "entry list": the name = value entries

    TRCMGroup() = default;
    explicit TRCMGroup(std::string id) : _id(std::move(id)) {}
    TRCMGroup(const TRCMGroup&) = default;
    TRCMGroup& operator=(const TRCMGroup&) = default;
    TRCMGroup(TRCMGroup&&) = default;
    TRCMGroup& operator=(TRCMGroup&&) = default;
    // Frees sub-groups without recursion, so no tree is too deep to drop.
    ~TRCMGroup();

    // The group as the writer puts it, nested with tabs below `indent`.
    std::string save(const std::string& indent) const;
    void saveTo(std::string& out, const std::string& indent) const;
    // The group on the debug output, one line per entry.
    void showGroup(const std::string& indent) const;
    // First sub-group / entry of that name (ignoring case), or null.
    TRCMGroupPtr getGroup(std::string_view name) const;
    TRCMEntryPtr getEntry(std::string_view name) const;
    // Sets value `index` of the entry, creating it (string resp. number entry)
    // when missing; an existing entry keeps its type.
    void setStringEntry(const std::string& name, const std::string& value, int32_t index);
    void setFloatEntry(const std::string& name, float value, int32_t index);
    // Appends a new string entry holding value at index (not appended when
    // setValue refuses the index).
    TRCMEntryPtr _addEntry(const std::string& name, const std::string& value, int32_t index);
};

class TRCMFile {
public:
    TRCMGroupPtr _grupa;     // root: named "" in a new file, "MAINGROUP" once read
    std::string _path;       // as given to Load
    std::string _realPath;   // the same made absolute
    std::string _txt;        // the whole text as read

    TRCMFile();

    // Writes ToString() to path, replacing the file atomically. A failure
    // (missing folder, no permission) gives a debug line and false.
    bool save(const std::string& path) const;
    // Reads and parses the file. A missing, unreadable or malformed file gives
    // a debug line and leaves the root as it was; true when a tree was read.
    bool Load(const std::string& path);
    // Parses UTF-8 text as if it had been read from a file.
    bool LoadFromText(const std::string& utf8);
    // 1 when the braces of _txt balance (quoted ones not counted), else a debug line and 0.
    int32_t checkGroups() const;
    // Gives _txt a final line feed when it ends in "}", then checkGroups().
    int32_t checkTxt();
    // Parses one group body. Malformed text that would nest too deeply or make
    // the reader go over the same text again and again gives a debug line and
    // an empty group instead.
    TRCMGroupPtr readAll(std::string_view text, const std::string& name);
    // Trimmed text with every "*" turned into "0" (kept for callers; the reader does not use it).
    static std::string myTrim(std::string_view text);
    // Parses one trimmed "name = values" line.
    static TRCMEntryPtr readEntry(std::string_view line);
    // Walks parts 0..n-2 from the root, creating missing groups; the last one.
    TRCMGroupPtr getGroupSet(const std::vector<std::string>& parts);
    // Same walk without creating anything; null when a group is missing.
    TRCMGroupPtr getGroup(const std::vector<std::string>& parts) const;

    void setString(std::string_view path, const std::string& value, int32_t index = 0);
    void setFloat(std::string_view path, float value, int32_t index = 0);
    // Value `index` as stored, "" when missing.
    std::string getString(std::string_view path, int32_t index = 0) const;
    // Value `index` read as a number, 0 when missing; print != 0 shows the
    // entry's group on the debug output first.
    float getFloat(std::string_view path, int32_t index = 0, int32_t print = 0) const;

    void printAll() const;
    void errorMsg(const std::string& message) const;
    // The whole file as written: every sub-group of the root (entries standing
    // in the root itself are not written).
    std::string ToString() const;

private:
    struct ParseState;
    TRCMGroupPtr readGroup(std::string_view text, std::string name, int depth,
                           ParseState& st) const;
};

// An empty file (root with an empty name).
TRCMFilePtr NewRCMFile();
// A new file on which Load(path) has been called.
TRCMFilePtr LoadRCMFile(const std::string& path);
// The count at `key` (truncated) when it lies in 0..limit. Anything else is a
// broken file, not a figure: it reads as 0 and is logged under `who`, so a
// broken count cannot stall loading.
int32_t ReadSaneCount(const TRCMFile& f, const std::string& key, int32_t limit, const std::string& who);
