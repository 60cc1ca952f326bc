/*
 * Keeps one player's story progress. It derives folder ids from names, reads and writes
 * profile.dat as an RCM file plus an optional saved board in CurrentLevel.lvl, and steps the story
 * by returning the next screen id to the screen loop. Loading goes through _load: it checks the
 * id, reads the file, sets fileState, then fills the fields section by section and restores the
 * saved level last. Saving writes the same sections under the same keys and claims a new folder
 * rather than write over one this profile does not own. Story steps reach the play screens only
 * through QuestHooks, which a story reset clears.
 */
#include "progression/profile.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/globals.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/screen_loop.h"
#include "core/strutil.h"
#include "core/userfiles.h"
#include "effects/background.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "platform/encoding.h"
#include "platform/platform.h"

TQuestHooks QuestHooks;

const TStateReset kStateReset{StateLayer::Story, [] {
    QuestHooks = {};
}};

namespace {

// Longest id a name may give; a fresh id adds a short suffix. Both stay
// well under the 255 bytes a file name may have.
constexpr std::size_t kMaxIdLength = 200;
// The extra 24 bytes leave room for the "1-k-" suffix FreshProfileId appends, so a fresh id made
// for a name already at kMaxIdLength still passes IsValidProfileId.
constexpr std::size_t kMaxFolderIdLength = kMaxIdLength + 24;
// No profile file of ours comes near this; a larger one is damage.
constexpr std::size_t kMaxProfileBytes = std::size_t(4) << 20;
// A saved board of the largest grid is far smaller.
constexpr std::size_t kMaxSavedLevelBytes = std::size_t(8) << 20;

// Integers go through the text of the entry, so money beyond what a float
// holds exactly survives a save and a load.
void PutInt(TRCMFile& f, const std::string& path, int32_t value, int32_t index = 0) {
    // The last part of the path names the entry. An existing entry has only its value at index
    // replaced; otherwise a new entry is added. The index lets several values share one entry, as
    // the Flags and PowerUpsUsed slots do.
    const std::vector<std::string> parts = SplitString(path, "::");
    TRCMGroupPtr g = f.getGroupSet(parts);
    const std::string text = std::to_string(value);
    if (TRCMEntryPtr e = g->getEntry(parts.back())) {
        e->setValue(text, index);
    } else {
        g->_addEntry(parts.back(), text, index)->_type = 1;
    }
}

int32_t GetInt(const TRCMFile& f, const std::string& path, int32_t index = 0) {
    // Truncates the leading number of the stored text, which brings back the whole numbers PutInt
    // wrote as decimal text.
    return TruncToInt(ParseNumberPrefix(f.getString(path, index)));
}

bool HasGroup(const TRCMFile& f, const std::string& groupPath) {
    // The group is looked up with a placeholder last part "-" added, the same shape of path PutInt
    // passes for an entry.
    return f.getGroup(SplitString(groupPath + "::-", "::")) != nullptr;
}

void Log(const std::string& line) { plat::DebugLog(line); }

// Hands the story over to `screen` through its hook, called with `args`; a
// missing screen (no hook) is logged as `missing`. Gives `screen` either way.
template <class Hook, class... Args>
int32_t HandOver(const Hook& hook, int32_t screen, const std::string& missing, Args&&... args) {
    // The arguments go to the hook only when it is set; either way the caller gets the screen id,
    // so the story moves on even without the screen's module.
    if (hook)
        hook(std::forward<Args>(args)...);
    else
        Log(missing);
    return screen;
}

// Saving goes to the folder of the current name; a saved level is read back
// from the folder the profile itself was read from.
std::string LevelFileOf(const TProfile& p) { return ProfileFolder(p.FolderId()) + "/CurrentLevel.lvl"; }
std::string LoadedLevelFileOf(const TProfile& p) {
    // After a rename, FolderId names the new folder, but the board saved beside the profile that
    // was read still lives under loadedId.
    return ProfileFolder(p.loadedId.empty() ? p.FolderId() : p.loadedId) + "/CurrentLevel.lvl";
}

}  // namespace

// ------------------------------------------------------------------ names and ids

std::string ProfileIdOf(std::string_view name) {
    // Each code point of the upper-cased name becomes its decimal value followed by "-"; a code
    // point above U+FFFF is split into its two UTF-16 surrogates. For example, "AB" gives
    // "65-66-", and U+1F600 (v = 0xF600, v >> 10 = 61, v & 0x3FF = 512) gives "55357-56832-". An
    // empty name gives an empty id, which the callers treat as having no folder.
    const std::u32string text = plat::Utf8ToU32(UpperCase(name));
    std::string id;
    for (char32_t cp : text) {
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            id += std::to_string(0xD800 + (v >> 10)) + "-";
            id += std::to_string(0xDC00 + (v & 0x3FF)) + "-";
        } else {
            id += std::to_string(uint32_t(cp)) + "-";
        }
    }
    return id;
}

bool IsValidProfileId(std::string_view id) {
    // Only non-empty digit groups, each closed by "-", pass: "12-34-" is valid, while "12", "-1-",
    // "1--" and "" are not. This keeps an id from naming any path but a single folder.
    if (id.empty() || id.size() > kMaxFolderIdLength) return false;
    bool digitSeen = false;
    for (char c : id) {
        if (c >= '0' && c <= '9') {
            digitSeen = true;
        } else if (c == '-' && digitSeen) {
            digitSeen = false;
        } else {
            return false;
        }
    }
    return !digitSeen;   // ends with "-"
}

std::string ProfileNameOfId(std::string_view id) {
    if (!IsValidProfileId(id)) return {};
    std::u32string text;
    char32_t high = 0;
    // Reverses ProfileIdOf: "55357-56832-" pairs back into U+1F600, and "65-1-3-" stops at the
    // unit 1 and gives "A". An unpaired low surrogate or a unit above 0xFFFF gives "".
    for (const auto& group : SplitString(std::string(id), "-")) {
        if (group.empty()) continue;
        // Capping a group at five digits keeps stoul within range before the 0xFFFF check rejects
        // the rest.
        if (group.size() > 5) return {};
        const uint32_t unit = uint32_t(std::stoul(group));
        if (unit < 32) break;   // a fresh-id suffix follows; no name gives this
        if (unit > 0xFFFF) return {};
        if (unit >= 0xD800 && unit < 0xDC00) {
            high = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            if (!high) return {};
            text += char32_t(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
            high = 0;
            continue;
        }
        text += char32_t(unit);
    }
    return plat::U32ToUtf8(text);
}

std::string FreshProfileId(const std::string& nameId) {
    // Tries nameId + "1-k-" for k from 1 to 9999 and takes the first whose folder FileType reports
    // as 0; for "65-" the first try is "65-1-1-". The millisecond fallback is used without
    // checking the disk.
    for (int k = 1; k < 10000; ++k) {
        const std::string id = nameId + "1-" + std::to_string(k) + "-";
        if (plat::FileType(ProfileFolder(id)) == 0) return id;
    }
    return nameId + "1-" + std::to_string(plat::RealMillisecs()) + "-";
}

// Removes control characters and the characters the existing comment names, then trims.
std::string CleanProfileName(std::string_view name) {
    std::u32string kept;
    for (char32_t cp : plat::Utf8ToU32(name)) {
        // Quotes, braces and "=" would break the line the name is written on.
        if (cp < 32 || cp == 127 || cp == '"' || cp == '{' || cp == '}' || cp == '=') continue;
        kept += cp;
    }
    std::string out = TrimCtl(plat::U32ToUtf8(kept));
    std::u32string cps = plat::Utf8ToU32(out);
    while (!cps.empty() && ProfileIdOf(plat::U32ToUtf8(cps)).size() > kMaxIdLength) cps.pop_back();
    return TrimCtl(plat::U32ToUtf8(cps));
}

std::string ProfilesDir() { return UserDir + "/Profiles"; }
std::string ProfileFolder(const std::string& id) { return ProfilesDir() + "/" + id; }

void ReportProfileProblem(const std::string& text) { ReportUserFileProblem(text); }

// ------------------------------------------------------------------ small queries

std::string TProfile::GetMyId() const { return ProfileIdOf(name); }

// The claimed folderId holds only while the name still gives the id it was claimed for
// (folderIdBase). After a rename the new name's id is used, and a nameless profile falls back to
// the folder it was read from.
std::string TProfile::FolderId() const {
    const std::string id = GetMyId();
    if (!folderId.empty() && id == folderIdBase) return folderId;
    return id.empty() ? loadedId : id;
}

// The folder stays the current one if this profile owns it or no profile.dat is there. Otherwise
// the plain name id is tried, and then a fresh id. folderId is stored empty when it equals the
// name id, so FolderId follows later renames. A nameless profile claims nothing.
void TProfile::ClaimFolder() {
    const std::string nameId = GetMyId();
    if (nameId.empty()) return;
    std::string id = FolderId();
    if (id != ownedFolder && plat::FileType(ProfileFolder(id) + "/profile.dat") != 0) {
        id = nameId;
        if (id != ownedFolder && plat::FileType(ProfileFolder(id) + "/profile.dat") != 0) {
            id = FreshProfileId(nameId);
            Log("profile folder " + nameId + " holds another player's progress; '" + name + "' is kept in " + id);
        }
    }
    folderId = id == nameId ? std::string() : id;
    folderIdBase = nameId;
}

// There is something to resume when a level is held or a screen is recorded.
int32_t TProfile::CanContinue() const { return (level != nullptr || actScreen != 0) ? 1 : 0; }
// A price equal to Score counts as affordable.
int32_t TProfile::CanPay(int32_t price) const { return price <= Score ? 1 : 0; }

// Out-of-range lines read as 0 rather than failing.
int32_t TProfile::GetPowerUpLevel(int32_t line) const {
    if (line < 0 || line >= int32_t(PowerUpLevel.size())) return 0;
    return PowerUpLevel[std::size_t(line)];
}

int32_t TProfile::isPowerUpActive(int32_t index) const {
    if (index < 0 || index >= int32_t(PowerUps.size())) return 0;
    return PowerUps[std::size_t(index)];
}

void TProfile::AddPowerUp(int32_t index) {
    if (index < 0 || index >= int32_t(PowerUps.size())) {
        Log("AddPowerUp: no tool " + std::to_string(index));
        return;
    }
    PowerUps[std::size_t(index)]++;
}

TProfileLevelPtr TProfile::GetMyLevelDataNoCreation(int32_t id) const {
    for (const auto& r : levelDatas)
        if (r && r->id == id) return r;
    return nullptr;
}

// Creates and appends a record on the first request for an id, so this path keeps record ids
// unique. Queries that must not grow the log use GetMyLevelDataNoCreation.
TProfileLevelPtr TProfile::GetMyLevelData(int32_t id) {
    if (auto r = GetMyLevelDataNoCreation(id)) return r;
    auto r = std::make_shared<TProfileLevel>();
    r->id = id;
    levelDatas.push_back(r);
    return r;
}

int32_t TProfile::isLevelPassed(int32_t id) const {
    auto r = GetMyLevelDataNoCreation(id);
    return r ? r->isPassed : 0;
}

int32_t TProfile::isDialogShowed(int32_t dialogId) const {
    return std::find(ShowedDialogs.begin(), ShowedDialogs.end(), dialogId) != ShowedDialogs.end() ? 1 : 0;
}

// A dialog is recorded once, however often it is shown.
void TProfile::AddShowedDialog(int32_t dialogId) {
    if (!isDialogShowed(dialogId)) ShowedDialogs.push_back(dialogId);
}

// ------------------------------------------------------------------ story operations

int32_t TProfile::QUEST_GetCurrentLevel() {
    // levelData becomes null when there is no registry or no entry for levelId; the result is
    // always 0 and callers ignore it.
    levelData = LevelManager ? LevelManager->GetLevelData(levelId) : nullptr;
    return 0;
}

// Progress, tools and tips are wiped, but the name, folder, actScreen and musicId stay as they
// are.
int32_t TProfile::QUEST_StartNew() {
    levelDatas.clear();
    ShowedDialogs.clear();
    levelId = 1;
    Score = 0;
    PowerUpLevel.fill(0);
    PowerUps.fill(0);
    bylTutorial.fill(0);
    QUEST_GetCurrentLevel();
    return HandOver(QuestHooks.newspaperSetNewspaper, ScreenNewspaper,
                    "QUEST_StartNew: no newspaper screen to show the opening paper", 1);
}

int32_t TProfile::QUEST_PlayCurrentLevel() {
    QUEST_GetCurrentLevel();
    if (!levelData) {
        // Nothing to load: say so (the registry's notification) and stay on the map.
        if (LevelManager) LevelManager->GetLevelUrl(levelId);
        return ScreenMap;
    }
    // A kind of level that no screen of this build can play is not loaded:
    // its screen id goes to the screen loop, which decides what to show.
    const bool playable = levelData->typ == LevelKindMatch3          ? bool(QuestHooks.match3SetLevel)
                          : levelData->typ == LevelKindHiddenObject ? bool(QuestHooks.hoSetLevel)
                          : levelData->typ == LevelKindGnomeGame    ? bool(QuestHooks.gnomeSetLevelFromFile)
                                                                    : true;
    if (!playable) {
        Log("QUEST_PlayCurrentLevel: no screen for the kind of level " + std::to_string(levelId));
        switch (levelData->typ) {
            case LevelKindMatch3: return ScreenMatch3;
            case LevelKindHiddenObject: return ScreenHiddenObject;
            // Only a gunfight reaches this branch, because unknown kinds were treated as playable
            // above.
            default: return ScreenGnomeGame;
        }
    }
    // A screen still holding the same level object drops it before the object is freed, so no
    // screen is left with a freed level.
    if (level) {
        if (QuestHooks.match3CurrentLevel && QuestHooks.match3CurrentLevel() == level && QuestHooks.match3FreeLevel)
            QuestHooks.match3FreeLevel();
        if (QuestHooks.hoCurrentLevel && QuestHooks.hoCurrentLevel() == level && QuestHooks.hoFreeLevel)
            QuestHooks.hoFreeLevel();
        level->Free();
    }
    const std::string path = DataRoot + levelData->url;
    level = LoadLevel(path, levelData->typ, 1);
    switch (levelData->typ) {
        case LevelKindHiddenObject:
            return HandOver(QuestHooks.hoSetLevel, ScreenHiddenObject,
                            "QUEST_PlayCurrentLevel: no hidden-object screen to take the level",
                            level);
        case LevelKindMatch3: {
            auto m3 = std::dynamic_pointer_cast<TM3Level>(level);
            // No board means the file could not be read. A missing file gives a plain TLevel (m3
            // is null), and LoadLevel has already reported it, so only a file that loaded as
            // TM3Level gets the second notice.
            if (!m3 || m3->rows <= 0 || m3->cols <= 0) {
                // A missing file has been reported by LoadLevel already.
                if (m3) ShowLevelNotification("The level file '" + path + "' could not be read.");
                if (level) level->Free();
                level = nullptr;
                Log("QUEST_PlayCurrentLevel: level " + std::to_string(levelId) + " cannot be played; back to the map");
                return ScreenMap;
            }
            if (m3->Moves == 0) {
                m3->Moves = MovesForLevel(levelId);
                m3->InitMovesAdd(GetPowerUpLevel(6));
            }
            return HandOver(QuestHooks.match3SetLevel, ScreenMatch3,
                            "QUEST_PlayCurrentLevel: no match-3 screen to take the level", level,
                            levelData);
        }
        case LevelKindGnomeGame:
            // The fight screen builds from the path; the plain TLevel LoadLevel returned stays in
            // level.
            return HandOver(QuestHooks.gnomeSetLevelFromFile, ScreenGnomeGame,
                            "QUEST_PlayCurrentLevel: no shooting screen to take the fight", path);
        default:
            return ScreenError;
    }
}

// Restarting reloads the level from its file, so the moves and board of the attempt are lost.
int32_t TProfile::QUEST_RestartLevel() { return QUEST_PlayCurrentLevel(); }

int32_t TProfile::QUEST_Continue() {
    QUEST_GetCurrentLevel();
    // The current level is recorded as won (the game closed during its
    // summary, with the bonus paid): the story moves on instead of letting
    // the cleared board be won, and paid, again.
    if (levelId > 0 && isLevelPassed(levelId) &&
        (actScreen == ScreenMatch3 || actScreen == ScreenHiddenObject || actScreen == ScreenGnomeGame)) {
        Log("QUEST_Continue: level " + std::to_string(levelId) + " was already won; on to the next");
        if (level) {
            level->Free();
            level = nullptr;
        }
        return QUEST_GetNextLevel();
    }
    switch (actScreen) {
        case ScreenMatch3:
            // No board came back from the save (missing or unreadable file,
            // or the registry now lists another kind): the level starts afresh.
            if (!levelData || !std::dynamic_pointer_cast<TM3Level>(level)) {
                Log("QUEST_Continue: no saved board to resume; level " + std::to_string(levelId) + " starts afresh");
                return QUEST_PlayCurrentLevel();
            }
            return HandOver(QuestHooks.match3SetLevel, ScreenMatch3,
                            "QUEST_Continue: no match-3 screen to take the level", level,
                            levelData);
        case ScreenHiddenObject:
            if (!levelData || !level || levelData->typ != LevelKindHiddenObject) {
                Log("QUEST_Continue: no hidden-object level to resume; level " + std::to_string(levelId) +
                    " starts afresh");
                return QUEST_PlayCurrentLevel();
            }
            return HandOver(QuestHooks.hoSetLevel, ScreenHiddenObject,
                            "QUEST_Continue: no hidden-object screen to take the level", level);
        case ScreenMap:
            return ScreenMap;
        case ScreenGnomeGame:
            // The fight is built here rather than when the file is read: all
            // profiles are read at start-up and would hand theirs over in turn.
            if (!levelData || levelData->typ != LevelKindGnomeGame) {
                // The fight is not rebuilt when the registry lists another kind for this level.
                Log("QUEST_Continue: level " + std::to_string(levelId) + " is no gunfight; back to the map");
                return ScreenMap;
            }
            return HandOver(QuestHooks.gnomeSetLevelFromFile, ScreenGnomeGame,
                            "QUEST_Continue: no shooting screen to take the fight",
                            DataRoot + levelData->url);
        default:
            Log("QUEST_Continue: nothing recorded to resume (actScreen " + std::to_string(actScreen) +
                "); the map");
            return ScreenMap;
    }
}

int32_t TProfile::QUEST_GetNextLevel() {
    // levelId advances even on the path to the outro. With kStoryLevels equal to N, leaving level
    // N gives N + 1, which fails the test and runs the outro.
    levelId++;
    DevLog("levelId = " + std::to_string(levelId));
    if (levelId < kStoryLevels + 1) {
        QUEST_GetCurrentLevel();
        return ScreenMap;
    }
    return QUEST_Outro();
}

int32_t TProfile::QUEST_Outro() {
    // The outro flag is set before the newspaper is handed over, so the paper is already in that
    // mode when it is shown.
    if (QuestHooks.newspaperSetOutToOutro) QuestHooks.newspaperSetOutToOutro(1);
    return HandOver(QuestHooks.newspaperSetNewspaper, ScreenNewspaper,
                    "QUEST_Outro: no newspaper screen to show the closing paper", 2);
}

// With level freed and actScreen at 0, CanContinue is 0 afterwards, and the finished state goes
// straight to profile.dat.
int32_t TProfile::QUEST_FinishGame() {
    if (QuestHooks.runCredits) QuestHooks.runCredits();
    if (level) {
        level->Free();
        level = nullptr;
    }
    actScreen = 0;
    save(0);
    return ScreenMainMenu;
}

TBackgroundPtr TProfile::QUEST_GetBackground() { return GetBackgroundForLevel(levelId); }

// ------------------------------------------------------------------ the level log

void TProfile::Update_LevelData_Won(int32_t /*unused*/, const TLevelPtr& won) {
    // The record belongs to the profile's current levelId, not to the level object passed in, and
    // it is created if it does not exist yet.
    TProfileLevelPtr r = GetMyLevelData(levelId);
    DevLog("UPDATING LEVEL - " + std::to_string(levelId) + "   Levels: " + std::to_string(levelDatas.size()));
    r->isPassed = 1;
    r->isPlayedOnce = 1;
    r->isUnlocked = 1;
    if (won) r->TimeString = won->GetTimeString();
    auto m3 = std::dynamic_pointer_cast<TM3Level>(won);
    // The kind goes into the record so the counter export names it right.
    if (auto entry = LevelManager ? LevelManager->GetLevelData(levelId) : nullptr)
        r->lt = entry->typ;
    else if (m3)
        r->lt = LevelKindMatch3;
    // Only a match-3 win fills in score, moves and tool use and raises HowManyTimesPlayed; other
    // kinds only set the flags and the time.
    if (m3) {
        r->score = m3->Score;
        r->HowManyTimesPlayed++;
        for (std::size_t k = 0; k < r->PowerUpUsed.size(); ++k) r->PowerUpUsed[k] = m3->PowerUpUse[k];
        r->moves = m3->Moves;
        r->movesMade = m3->MovesMade;
    }
    if (plat::FileType("counter.txt") == 1) Export_Counter();
}

// ------------------------------------------------------------------ saving

void TProfile::_saveData(TRCMFile& f) const {
    f.setString("profile::data::name", name);
    PutInt(f, "profile::data::actScreen", actScreen);
    PutInt(f, "profile::data::levelId", levelId);
    PutInt(f, "profile::data::score", Score);
    PutInt(f, "profile::data::musicId", musicId);
    // _load refuses a file whose version is above kFileVersion.
    PutInt(f, "profile::data::version", kFileVersion);
}

void TProfile::_savePowerUps(TRCMFile& f) const {
    for (std::size_t k = 0; k < PowerUps.size(); ++k)
        PutInt(f, "profile::powerups::powerUp" + std::to_string(k + 1), PowerUps[k]);
    for (std::size_t k = 0; k < PowerUpLevel.size(); ++k)
        PutInt(f, "profile::powerups::powerUp" + std::to_string(k + 1) + "lvl", PowerUpLevel[k]);
}

// Records are numbered from 1, skipping null slots, and the count goes into "i" at the end.
// _loadLevelDatas reads back by the same numbering, so the count must match the number of written
// records.
void TProfile::_saveLevelDatas(TRCMFile& f) const {
    int32_t n = 0;
    for (const auto& r : levelDatas) {
        if (!r) continue;
        ++n;
        const std::string p = "profile::levelLog::level" + std::to_string(n) + "::";
        PutInt(f, p + "id", r->id);
        PutInt(f, p + "TypeId", r->TypeId);
        f.setString(p + "TimeString", r->TimeString);
        PutInt(f, p + "Score", r->score);
        PutInt(f, p + "Lt", r->lt);
        PutInt(f, p + "Moves", r->moves);
        PutInt(f, p + "MovesMade", r->movesMade);
        // The three flags share one entry at indexes 0 to 2.
        PutInt(f, p + "Flags", r->isPassed, 0);
        PutInt(f, p + "Flags", r->isPlayedOnce, 1);
        PutInt(f, p + "Flags", r->isUnlocked, 2);
        PutInt(f, p + "HowManyTimesPlayed", r->HowManyTimesPlayed);
        for (std::size_t k = 0; k < r->PowerUpUsed.size(); ++k)
            PutInt(f, p + "PowerUpsUsed", r->PowerUpUsed[k], int32_t(k));
    }
    PutInt(f, "profile::levelLog::i", n);
}

void TProfile::_saveDialogs(TRCMFile& f) const {
    PutInt(f, "profile::dialogs::i", int32_t(ShowedDialogs.size()));
    for (std::size_t n = 0; n < ShowedDialogs.size(); ++n)
        PutInt(f, "profile::dialogs::dialog" + std::to_string(n + 1), ShowedDialogs[n]);
}

// Tips are keyed from 0, while tools are keyed from 1; each loader uses the same base as its
// saver.
void TProfile::_saveTutorial(TRCMFile& f) const {
    for (std::size_t k = 0; k < bylTutorial.size(); ++k)
        PutInt(f, "profile::tutorial::tip" + std::to_string(k), bylTutorial[k]);
}

// A failed board write is reported, but save still writes profile.dat afterwards.
void TProfile::_saveLevel() {
    if (!level) return;
    const std::string path = LevelFileOf(*this);
    if (auto m3 = std::dynamic_pointer_cast<TM3Level>(level)) {
        if (!m3->Save(path)) ReportSaveFailed("profile: the level in progress could not be written to " + path);
        return;
    }
    // A hidden-object level saves itself through its module; anything else
    // (a gunfight) leaves the file as it is.
    if (QuestHooks.hoSaveLevel) QuestHooks.hoSaveLevel(level, path);
}

// The whole file is built in memory first, so nothing touches the disk until the folder is
// settled.
std::string TProfile::save(int32_t toText) {
    auto f = NewRCMFile();
    _saveData(*f);
    _savePowerUps(*f);
    _saveLevelDatas(*f);
    _saveDialogs(*f);
    _saveTutorial(*f);

    // Never over a profile.dat this profile did not read or write itself:
    // that is another player's progress (a damaged list, an old folder).
    if (CanBeSaved() && FolderId() != ownedFolder) ClaimFolder();
    const std::string id = FolderId();
    const bool mayWrite = CanBeSaved() && !id.empty();
    if (!CanBeSaved())
        Log("profile " + loadedId + " was not read, so it is not written (its file is kept as it is)");
    else if (id.empty())
        Log("a profile without a name has no folder; it is not written");

    if (mayWrite) {
        const std::string folder = ProfileFolder(id);
        // A failure here is not checked; the folder creation right after reports it.
        if (plat::FileType(ProfilesDir()) != 2) plat::CreateDir(ProfilesDir());
        if (plat::FileType(folder) != 2 && !plat::CreateDir(folder)) {
            ReportSaveFailed("profile folder " + folder + " could not be made; the profile is not written");
        } else {
            // The saved board is written even when toText asks only for the text, so an export
            // also refreshes CurrentLevel.lvl.
            _saveLevel();
            if (toText == 0) {
                // ownedFolder changes only after a successful write, so a failed save keeps the
                // old claim.
                if (f->save(folder + "/profile.dat"))
                    ownedFolder = id;
                else
                    ReportSaveFailed("profile " + folder + "/profile.dat could not be written; the old file stays");
            }
        }
    }
    return toText != 0 ? f->ToString() : std::string();
}

// ------------------------------------------------------------------ loading

void TProfile::_loadData(const TRCMFile& f) {
    // Cleaning here means a hand-edited name cannot bring in a forbidden character or an id over
    // the limit.
    name = CleanProfileName(f.getString("profile::data::name"));
    actScreen = GetInt(f, "profile::data::actScreen");
    levelId = GetInt(f, "profile::data::levelId");
    Score = GetInt(f, "profile::data::score");
    musicId = GetInt(f, "profile::data::musicId");
}

void TProfile::_loadPowerUps(const TRCMFile& f) {
    for (std::size_t k = 0; k < PowerUps.size(); ++k)
        PowerUps[k] = GetInt(f, "profile::powerups::powerUp" + std::to_string(k + 1));
    for (std::size_t k = 0; k < PowerUpLevel.size(); ++k)
        PowerUpLevel[k] = GetInt(f, "profile::powerups::powerUp" + std::to_string(k + 1) + "lvl");
}

void TProfile::_loadLevelDatas(const TRCMFile& f) {
    levelDatas.clear();
    // Clamping keeps a damaged negative or huge count from driving the loop; a count of 0 leaves
    // the log empty.
    const int32_t count = std::clamp(GetInt(f, "profile::levelLog::i"), 0, kMaxLogRecords);
    for (int32_t n = 1; n <= count; ++n) {
        const std::string p = "profile::levelLog::level" + std::to_string(n) + "::";
        auto r = std::make_shared<TProfileLevel>();
        r->id = GetInt(f, p + "id");
        r->TypeId = GetInt(f, p + "TypeId");
        r->TimeString = f.getString(p + "TimeString");
        r->score = GetInt(f, p + "Score");
        r->lt = GetInt(f, p + "Lt");
        r->moves = GetInt(f, p + "Moves");
        r->movesMade = GetInt(f, p + "MovesMade");
        r->isPassed = GetInt(f, p + "Flags", 0);
        r->isPlayedOnce = GetInt(f, p + "Flags", 1);
        r->isUnlocked = GetInt(f, p + "Flags", 2);
        r->HowManyTimesPlayed = GetInt(f, p + "HowManyTimesPlayed");
        for (std::size_t k = 0; k < r->PowerUpUsed.size(); ++k)
            r->PowerUpUsed[k] = GetInt(f, p + "PowerUpsUsed", int32_t(k));
        levelDatas.push_back(r);
    }
}

void TProfile::_loadDialogs(const TRCMFile& f) {
    ShowedDialogs.clear();
    const int32_t count = std::clamp(GetInt(f, "profile::dialogs::i"), 0, kMaxDialogs);
    for (int32_t n = 1; n <= count; ++n) {
        const int32_t id = GetInt(f, "profile::dialogs::dialog" + std::to_string(n));
        // With no dialogExists hook set, every stored id is kept.
        if (QuestHooks.dialogExists && !QuestHooks.dialogExists(id)) {
            Log("profile: dialog " + std::to_string(id) + " is no longer in the story; dropped");
            continue;
        }
        ShowedDialogs.push_back(id);
    }
}

void TProfile::_loadTutorial(const TRCMFile& f) {
    for (std::size_t k = 0; k < bylTutorial.size(); ++k)
        bylTutorial[k] = GetInt(f, "profile::tutorial::tip" + std::to_string(k));
}

// A missing board file leaves the profile without a level. When the registry has no entry for
// levelId, the file is left alone and no level is built.
void TProfile::_loadLevel() {
    const std::string path = LoadedLevelFileOf(*this);
    const TUserFileRead read = ReadUserFile(path, kMaxSavedLevelBytes);
    if (read.status == TUserFileRead::Missing) return;
    QUEST_GetCurrentLevel();
    if (!levelData) return;
    // A saved level that cannot be used is kept aside before the next save
    // writes a new one there; the level then starts afresh.
    auto setAside = [&](const std::string& why) {
        const std::string kept = KeepDamagedFile(path, read, true);
        ReportProfileProblem("The level in progress of '" + name + "' could not be read (" + path + "): " + why +
                             ". The level will start afresh; the rest of the progress is safe. " +
                             KeptCopySentence(kept));
    };
    // A failed read matters only for the kinds restored from this file; a gunfight is rebuilt from
    // its registry file.
    if (!read.ok() && (levelData->typ == LevelKindHiddenObject || levelData->typ == LevelKindMatch3)) {
        setAside(DescribeUserFileProblem(read));
        return;
    }
    switch (levelData->typ) {
        case LevelKindHiddenObject:
            // The scene is built from its own file; the save then marks what
            // was already found.
            level = LoadLevel(DataRoot + levelData->url, LevelKindHiddenObject, 1);
            if (QuestHooks.hoRestoreLevel) QuestHooks.hoRestoreLevel(level, path);
            break;
        case LevelKindMatch3: {
            const std::string text = plat::DecodeText(read.bytes);
            auto check = NewRCMFile();
            // A throwaway file checks the text first, so a damaged save never half-builds a board.
            if (!check->LoadFromText(text) || !HasGroup(*check, "level::data")) {
                setAside("its content is damaged");
                break;
            }
            auto m3 = std::make_shared<TM3Level>();
            m3->myM3Game = M3Game;
            m3->LoadFromText(text);
            if (m3->rows <= 0 || m3->cols <= 0) {
                setAside("it holds no board");
                break;
            }
            // The flag 0 here differs from the 1 of a fresh load in QUEST_PlayCurrentLevel.
            m3->Init(0);
            if (m3->Moves == 0) {
                m3->Moves = MovesForLevel(levelId);
                m3->InitMovesAdd(GetPowerUpLevel(6));
            }
            level = m3;
            break;
        }
        default:
            // A gunfight is handed to its screen when it is resumed (QUEST_Continue).
            break;
    }
}

void TProfile::_load(const std::string& id) {
    // loadedId is set even for a rejected profile, so FolderId, the saved-board path and the log
    // in save can still name it.
    loadedId = id;
    if (!IsValidProfileId(id)) {
        // Ids come from the list file; anything but digits and "-" could name
        // a path outside the profiles folder and is never opened.
        fileState = ProfileFileBroken;
        ReportProfileProblem("Player list names an invalid profile id '" + id + "'; it is ignored.");
        return;
    }
    const std::string path = ProfileFolder(id) + "/profile.dat";
    const TUserFileRead read = ReadUserFile(path, kMaxProfileBytes);
    if (read.status == TUserFileRead::Missing) {
        fileState = ProfileFileMissing;
        // The folder id still spells the name; a nameless player could not
        // be told apart from the others.
        name = CleanProfileName(ProfileNameOfId(id));
        // The profile owns the empty folder outright, so its first save writes there without
        // claiming a new one.
        folderId = ownedFolder = id;
        folderIdBase = GetMyId();
        Log("profile " + path + " not found; '" + name + "' starts with empty progress");
        return;
    }
    auto f = NewRCMFile();
    const bool parsed = read.ok() && f->LoadFromText(plat::DecodeText(read.bytes)) && HasGroup(*f, "profile::data");
    if (!parsed) {
        fileState = ProfileFileBroken;
        // Keep what is there for whoever wants to mend it; the profile itself
        // is never written while it is in this state.
        const std::string who = ProfileNameOfId(id);
        std::string text = "The progress of the player '" + who + "' could not be read (" + path + "): " +
                           DescribeUserFileProblem(read) +
                           ". That player is set aside and the file is left untouched.";
        if (read.ok()) {
            const std::string kept = KeepDamagedFile(path, read, false);
            if (!kept.empty()) text += " A copy is in " + kept + ".";
        }
        ReportProfileProblem(text);
        return;
    }
    const int32_t version = GetInt(*f, "profile::data::version");
    if (version > kFileVersion) {
        fileState = ProfileFileNewer;
        name = CleanProfileName(f->getString("profile::data::name"));
        ReportProfileProblem("The player '" + name + "' was saved by a newer version of the game (" + path +
                             "). That player is set aside and the file is left untouched.");
        return;
    }
    fileState = ProfileFileOk;
    // folderIdBase has to wait until _loadData has set the name, and _loadLevel runs last because
    // it needs levelId and name.
    ownedFolder = folderId = id;
    _loadData(*f);
    folderIdBase = GetMyId();
    _loadPowerUps(*f);
    _loadLevelDatas(*f);
    _loadDialogs(*f);
    _loadTutorial(*f);
    _loadLevel();
}

// A profile comes back even when it could not be read; fileState tells the caller which case
// applies.
TProfilePtr LoadProfile(const std::string& id) {
    auto p = std::make_shared<TProfile>();
    p->_load(id);
    return p;
}

// ------------------------------------------------------------------ exports

std::string TProfile::Export() {
    // Our platform layer has no save-file dialog; the export goes to a fixed
    // name in the working folder, and the player is told where.
    const std::string text = save(1);
    const std::string id = FolderId();
    // For the name "A", the file is "profile-export-65-.txt"; a nameless profile gets
    // "profile-export.txt".
    const std::string file = "profile-export" + (id.empty() ? std::string() : "-" + id) + ".txt";
    if (!plat::SaveText(file, text)) {
        ReportProfileProblem("The profile could not be exported to " + file + ".");
        return {};
    }
    Log("profile exported to " + file);
    plat::MessageBox(AppName, "Profile exported to " + plat::RealPath(file));
    return file;
}

void TProfile::Export_Counter() {
    std::string out;
    int32_t n = 0;
    for (const auto& r : levelDatas) {
        if (!r) continue;
        ++n;
        // n counts every non-null record in log order, not level ids. Records with another lt add
        // no line but still advance n: a hidden-object record followed by a match-3 one gives
        // "HIDDEN_OBJECT_LEVEL" and then "Level 2 Moves: ...".
        switch (r->lt) {
            case LevelKindHiddenObject: out += "HIDDEN_OBJECT_LEVEL\n"; break;
            case LevelKindMatch3:
                out += "Level " + std::to_string(n) + " Moves: " + std::to_string(r->movesMade) + "\n";
                break;
            case LevelKindGnomeGame: out += "SHOOTING_GAME_LEVEL\n"; break;
            default: break;
        }
    }
    if (!plat::SaveText("Counter.txt", out)) Log("Counter.txt could not be written");
}

// ------------------------------------------------------------------ the screen loop

void RegisterQuestScreens() {
    // Turns a QUEST_ member function into a screen handler that looks up ActProfile on each call,
    // so changing player needs no new registration; with no profile it returns to the main menu.
    auto on = [](int32_t (TProfile::*op)()) {
        return [op]() -> int {
            if (!ActProfile) {
                plat::DebugLog("no current profile for a story step; back to the main menu");
                return ScreenMainMenu;
            }
            return ((*ActProfile).*op)();
        };
    };
    Control.screens[QuestStartNew] = on(&TProfile::QUEST_StartNew);
    Control.screens[QuestGetNextLevel] = on(&TProfile::QUEST_GetNextLevel);
    Control.screens[QuestContinue] = on(&TProfile::QUEST_Continue);
    Control.screens[QuestRestartLevel] = on(&TProfile::QUEST_RestartLevel);
    Control.screens[QuestPlayCurrentLevel] = on(&TProfile::QUEST_PlayCurrentLevel);
}
