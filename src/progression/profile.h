// One player's progress through the story and the operations that move it
// on: which level is current, the screen to resume on, the money, the tool
// stock and upgrades, the tutorial tips and story dialogs already shown and
// the log of won levels. The screen loop runs the QUEST_ operations for the
// ids 101, 102, 104, 105 and 106; each decides the next screen.
//
// Files, under UserDir + "/Profiles/" + GetMyId():
//   profile.dat       the progress (a hierarchical data file)
//   CurrentLevel.lvl  the level being played, for resuming
// Both are written atomically. A profile.dat that cannot be read, or that a
// newer build wrote, is never written over: such a profile is held back
// (reported, not playable, still listed) and a readable broken file is also
// copied to profile.dat.bad. A new profile never writes over a profile.dat
// it did not read: it takes a fresh folder instead.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "progression/level.h"

class TTip;
class TBackground;
class TRCMFile;
using TBackgroundPtr = std::shared_ptr<TBackground>;

// Screens the story operations hand levels to. Each screen's module fills its
// own hooks when it starts; an unset hook is skipped with a debug line and the
// operation still returns the screen id it decided on.
struct TQuestHooks {
    // Match-3 screen: its current level, dropping it, taking a new one.
    std::function<TLevelPtr()> match3CurrentLevel;
    std::function<void()> match3FreeLevel;
    std::function<void(const TLevelPtr& level, const TLevelDataPtr& data)> match3SetLevel;
    // Hidden-object screen.
    std::function<TLevelPtr()> hoCurrentLevel;
    std::function<void()> hoFreeLevel;
    std::function<void(const TLevelPtr& level)> hoSetLevel;
    // Writes the save of a hidden-object level to path; false when the level
    // is not a hidden-object level (nothing written).
    std::function<bool(const TLevelPtr& level, const std::string& path)> hoSaveLevel;
    // Reads the save at path back into a freshly built hidden-object level:
    // what was found stays found.
    std::function<void(const TLevelPtr& level, const std::string& path)> hoRestoreLevel;
    // Gunfight: builds the fight from its level file (DataRoot + url) and
    // hands it to the shooting screen.
    std::function<void(const std::string& path)> gnomeSetLevelFromFile;
    // Newspaper screen: which paper to show (1 opening, 2 closing) and the
    // flag that sends it on to the credits.
    std::function<void(int32_t which)> newspaperSetNewspaper;
    std::function<void(int32_t value)> newspaperSetOutToOutro;
    // Runs the credits screen until it ends.
    std::function<void()> runCredits;
    // Is there a story dialog with this id? Unset: every stored id is kept.
    std::function<bool(int32_t id)> dialogExists;
};
extern TQuestHooks QuestHooks;

// How the profile's file read.
enum ProfileFileState : int32_t {
    ProfileFileOk = 0,       // read (or a new profile)
    ProfileFileMissing = 1,  // listed, but its folder has no profile.dat: empty progress
    ProfileFileBroken = 2,   // profile.dat did not parse: held back, never written
    ProfileFileNewer = 3,    // written by a newer build: held back, never written
};

class TProfile {
public:
    // Version written into profile.dat; a file with a higher one is not ours to rewrite.
    static constexpr int32_t kFileVersion = 1;
    // Level ids of the story; the one after the last ends it.
    static constexpr int32_t kStoryLevels = 52;
    // Bounds on counts read from a file, so a broken count cannot stall loading.
    static constexpr int32_t kMaxLogRecords = 1000;
    static constexpr int32_t kMaxDialogs = 1000;
    static constexpr int32_t kTutorialTips = 30;

    std::string name;
    int32_t actScreen = 0;                      // 2, 4, 6 (or a stored 10) to resume on; 0 none
    std::vector<TProfileLevelPtr> levelDatas;   // the level log, in order of first win
    std::vector<int32_t> ShowedDialogs;         // ids of the story dialogs already shown
    TLevelPtr level;                            // the level loaded for play
    TLevelDataPtr levelData;                    // registry entry of levelId
    int32_t levelId = 0;
    int32_t musicId = 0;
    std::array<int32_t, 4> PowerUps{};          // tool stock: tomahawk, lamp, rifle, TNT
    std::array<int32_t, 7> PowerUpLevel{};      // upgrade lines 0..6
    int32_t Score = 0;                          // the money
    std::shared_ptr<TTip> ActTip;               // not saved
    std::array<int32_t, kTutorialTips> bylTutorial{};

    // Folder id the profile was read from ("" for a new one) and how it read.
    std::string loadedId;
    int32_t fileState = ProfileFileOk;
    // A folder other than the name's own id: the one the profile was read
    // from, or a fresh one when the name's folder already held someone
    // else's progress. It holds while the name keeps the id in folderIdBase.
    std::string folderId;
    std::string folderIdBase;
    // The folder this profile has read or written itself; any other folder's
    // profile.dat belongs to someone else and is never written over.
    std::string ownedFolder;

    virtual ~TProfile() = default;

    // Writes the profile text to "profile-export-" + id + ".txt" in the
    // working folder (there is no file dialog); returns that name, "" on failure.
    virtual std::string Export();
    // Writes the move counts of the level log to "Counter.txt".
    virtual void Export_Counter();
    virtual int32_t CanContinue() const;
    virtual int32_t CanPay(int32_t price) const;

    virtual int32_t QUEST_StartNew();
    virtual int32_t QUEST_GetCurrentLevel();
    virtual int32_t QUEST_PlayCurrentLevel();
    virtual int32_t QUEST_Continue();
    virtual int32_t QUEST_RestartLevel();
    virtual int32_t QUEST_FinishGame();
    virtual int32_t QUEST_Outro();
    virtual int32_t QUEST_GetNextLevel();
    virtual TBackgroundPtr QUEST_GetBackground();

    virtual void _saveData(TRCMFile& file) const;
    virtual void _savePowerUps(TRCMFile& file) const;
    virtual void _saveLevelDatas(TRCMFile& file) const;
    virtual void _saveDialogs(TRCMFile& file) const;
    virtual void _saveLevel();
    virtual void _saveTutorial(TRCMFile& file) const;
    // Flag 0: writes the folder's files and returns "". Flag non-zero: writes
    // only CurrentLevel.lvl and returns the profile.dat text. A held-back
    // profile writes nothing.
    virtual std::string save(int32_t toText);

    virtual void _loadData(const TRCMFile& file);
    virtual void _loadPowerUps(const TRCMFile& file);
    virtual void _loadLevelDatas(const TRCMFile& file);
    virtual void _loadLevel();
    virtual void _loadDialogs(const TRCMFile& file);
    virtual void _loadTutorial(const TRCMFile& file);
    virtual void _load(const std::string& id);

    // Records the current level as won by `won` (time, and for a match-3
    // level its score, moves and tools used).
    virtual void Update_LevelData_Won(int32_t unused, const TLevelPtr& won);
    virtual TProfileLevelPtr GetMyLevelData(int32_t id);
    virtual TProfileLevelPtr GetMyLevelDataNoCreation(int32_t id) const;
    virtual std::string GetMyId() const;
    virtual int32_t GetPowerUpLevel(int32_t line) const;
    virtual int32_t isPowerUpActive(int32_t index) const;
    virtual int32_t isLevelPassed(int32_t id) const;
    virtual int32_t isDialogShowed(int32_t dialogId) const;
    virtual void AddPowerUp(int32_t index);

    // Records a story dialog as shown (once).
    void AddShowedDialog(int32_t dialogId);
    // The folder the profile lives in: GetMyId() (or the folder it was given
    // while its name keeps that id), or the id it was read from while it has
    // no name.
    std::string FolderId() const;
    // Gives the profile a folder of its own: its name's id, or when that
    // folder exists on disk and is not this profile's, a fresh id beside it.
    void ClaimFolder();
    // Not held back: its files may be written.
    bool CanBeSaved() const { return fileState == ProfileFileOk || fileState == ProfileFileMissing; }
};
using TProfilePtr = std::shared_ptr<TProfile>;

// A new profile read from the folder with that id.
TProfilePtr LoadProfile(const std::string& id);

// The id a name gives: the name in capitals, each UTF-16 code unit as its
// decimal code followed by "-" ("abc" -> "65-66-67-"). Only digits and "-",
// so no name can reach outside the profiles folder.
std::string ProfileIdOf(std::string_view name);
// True for a non-empty run of "digits-" groups: the only ids read from disk.
bool IsValidProfileId(std::string_view id);
// The upper-case name an id was made from (up to a fresh-id suffix); "" when
// the id is not one a name gives.
std::string ProfileNameOfId(std::string_view id);
// An id for a name whose own folder is taken: the name's id, "1-" (which no
// name can give: control characters are never kept in names) and a number.
std::string FreshProfileId(const std::string& nameId);
// A name as the profile keeps it: without control characters or the
// characters the data files use for structure (" { } =), trimmed, and short
// enough that its id stays a sensible folder name.
std::string CleanProfileName(std::string_view name);
// UserDir + "/Profiles" and one profile's folder in it.
std::string ProfilesDir();
std::string ProfileFolder(const std::string& id);
// Shows a problem with the player's files: debug output and a message box.
void ReportProfileProblem(const std::string& text);

// The screen loop's entries 101, 102, 104, 105 and 106 (on ActProfile; with
// no current profile they go back to the main menu).
void RegisterQuestScreens();
