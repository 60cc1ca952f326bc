/*
 * Builds the story's level registry from a text file read three lines at a time, answers lookups
 * by id, and turns a registry entry into a level object. setup reads the file and hands its text
 * to setupFromText, which numbers the entries from 1 in file order. GetLevelData is the lookup the
 * other queries build on. LoadLevel picks the level class by kind; it uses the match-3 board game
 * and the optional hidden-object loader, so both should be set before it runs. A reset of the
 * story layer replaces the registry with an empty one and clears the loader.
 */
#include "progression/level.h"

#include <cstdio>

#include "core/program_state.h"
#include "core/globals.h"
#include "core/rcm.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "platform/platform.h"

// Created here so a lookup before start-up finds an empty registry, not nothing.
TLevelManagerPtr LevelManager = std::make_shared<TLevelManager>();
std::function<TLevelPtr(const std::string& path)> HiddenObjectLevelLoader;

// After a story reset the registry is empty, so setup must run again before any lookup finds an
// entry.
const TStateReset kStateReset{StateLayer::Story, [] {
    LevelManager = std::make_shared<TLevelManager>();
    HiddenObjectLevelLoader = nullptr;
}};

// ------------------------------------------------------------------ registry

std::string TLevelData::ToString() const {
    return std::to_string(id) + ", " + std::to_string(typ) + ", '" + url + "'";
}

void TLevelManager::setup() {
    const std::string path = DataRoot + "data/levels.txt";
    auto text = plat::LoadText(path);
    if (!text) {
        plat::DebugLog("level registry: " + path + " not found; no levels");
        return;
    }
    // A text holding a zero byte is refused as a whole rather than parsed in part, so a damaged
    // file gives an empty registry instead of a few misread entries.
    if (text->find('\0') != std::string::npos) {
        plat::DebugLog("level registry: " + path + " is damaged (zero bytes); no levels");
        return;
    }
    setupFromText(*text);
    // Only a non-empty file that yields no entry is logged; for example, a file of two lines is
    // too short for one triple.
    if (levels.empty() && !text->empty()) plat::DebugLog("level registry: " + path + " names no levels");
}

void TLevelManager::setupFromText(const std::string& text) {
    const auto lines = SplitLines(text);
    int32_t counter = 1;
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
        auto entry = std::make_shared<TLevelData>();
        entry->id = counter++;
        // Trimming and upper-casing let "hidden-object" or a keyword with stray control characters
        // still match.
        const std::string kind = UpperCase(TrimCtl(lines[i + 1]));
        if (kind == "HIDDEN-OBJECT")
            entry->typ = LevelKindHiddenObject;
        else if (kind == "GNOME-GAME")
            entry->typ = LevelKindGnomeGame;
        else
            entry->typ = LevelKindMatch3;   // "MATCH-3" and anything unrecognised
        entry->url = TrimCtl(lines[i + 2]);
        levels.push_back(entry);
    }
}

// Linear scan that skips null slots; if two entries share an id, the first one in the list wins.
TLevelDataPtr TLevelManager::GetLevelData(int32_t id) const {
    for (const auto& l : levels)
        if (l && l->id == id) return l;
    return nullptr;
}

std::string TLevelManager::GetLevelUrl(int32_t id) const {
    if (auto l = GetLevelData(id)) return l->url;
    ShowLevelNotification("No level '" + std::to_string(id) + "' found! URL of level is EMPTY!");
    return {};
}

int32_t TLevelManager::GetLevelType(int32_t id) const {
    if (auto l = GetLevelData(id)) return l->typ;
    ShowLevelNotification("No level '" + std::to_string(id) + "' found! Level type set to DEFAULT!");
    return LevelKindMatch3;
}

// ------------------------------------------------------------------ LoadLevel

TLevelPtr LoadLevel(const std::string& path, int32_t kind, int32_t initFlag) {
    // A path not reported as type 1 still yields a non-null empty TLevel, so callers only need to
    // test for null on an unknown kind.
    if (plat::FileType(path) != 1) {
        ShowLevelNotification("No such level: '" + path + "'!");
        return std::make_shared<TLevel>();
    }
    switch (kind) {
        case LevelKindMatch3: {
            auto level = std::make_shared<TM3Level>();
            // The board game is attached before Load and Init so both see it; a null M3Game is
            // only logged and the level still loads.
            level->myM3Game = M3Game;
            if (!M3Game) plat::DebugLog("LoadLevel: no match-3 board game yet; " + path + " loads without kinds");
            level->Load(path);
            level->Init(initFlag);
            return level;
        }
        case LevelKindHiddenObject:
            // The loader gets only the path, so initFlag has no effect on hidden-object levels.
            if (HiddenObjectLevelLoader) return HiddenObjectLevelLoader(path);
            plat::DebugLog("LoadLevel: hidden-object levels cannot be built yet; " + path + " is a plain level");
            return std::make_shared<TLevel>();
        case LevelKindGnomeGame:
            // The gunfight itself is built from the same file by the profile.
            return std::make_shared<TLevel>();
        default:
            return nullptr;
    }
}
