/*
 * Keeps the players' profiles in step with the list file and runs the modal screen where one is
 * picked, created, renamed or deleted. loadProfiles reads the list, or rebuilds it from the
 * profile folders when it does not parse, and splits the ids into offered profiles and heldIds;
 * saveProfiles writes the offered ones first and the held ids after them, so a held id stays in
 * the file. Creating and renaming both go through IdTaken, so two profiles never claim one folder
 * id. setup loads the texts, panel and list before the screen runs, and mainloop then drives
 * update and draw through runModal until the panel has slid away.
 */
#include "menus/profile_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "core/userfiles.h"
#include "core/timing.h"
#include "platform/encoding.h"
#include "platform/userfs.h"
#include "ui/text.h"

TProfileManagerHooks ProfileManagerHooks;
// Made with the program so the text entry can check names against the list
// before the loading sequence has run.
TProfileManagerPtr ProfileManager = std::make_shared<TProfileManager>();

// Clears the hooks and drops the manager for the Menus layer; ProfileManager is null afterwards,
// which is why the save hook below checks it.
const TStateReset kStateReset{StateLayer::Menus, [] {
    ProfileManagerHooks = {};
    ProfileManager.reset();
}};

namespace {

// The path gets "::-" appended before splitting, so "profiles" becomes the pieces "profiles" and
// "-".
bool HasGroup(const TRCMFile& f, const std::string& groupPath) {
    return f.getGroup(SplitString(groupPath + "::-", "::")) != nullptr;
}

// Only the leading number of the stored text counts, and it is truncated to an integer.
int32_t GetInt(const TRCMFile& f, const std::string& path) {
    return TruncToInt(ParseNumberPrefix(f.getString(path)));
}

// Folder ids still readable in a list file that no longer parses: every
// quoted run of digits and "-" that forms an id, in file order.
std::vector<std::string> SalvageIds(const std::string& text) {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        std::size_t j = i + 1;
        while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == '-')) ++j;
        // A run that ends at anything but a closing quote is dropped, and scanning resumes just
        // after the opening quote, so a later quote can still open a candidate.
        if (j >= text.size() || text[j] != '"') continue;
        std::string id = text.substr(i + 1, j - i - 1);
        // Duplicates keep only their first place, so file order decides the rebuilt order.
        if (IsValidProfileId(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        // Skipping to the closing quote keeps it from being read as the opening quote of the next
        // run.
        i = j;
    }
    return ids;
}

// Profile folders on disk that hold a profile file, by id; what a lost or
// damaged list is rebuilt from.
std::vector<std::string> ProfileFoldersOnDisk() {
    std::vector<std::string> ids;
    for (const auto& name : plat::ListDir(ProfilesDir()))
        if (IsValidProfileId(name) && plat::FileType(ProfileFolder(name) + "/profile.dat") != 0) ids.push_back(name);
    // Sorted so the folders that the damaged list does not name come in a fixed order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The list file is small; anything this large is damage.
constexpr std::size_t kMaxListBytes = std::size_t(1) << 20;

// The name entry refuses the names of listed players itself; a player set
// aside (unreadable file) is not listed there, so the refusal is explained.
void TellNameHeld(const TProfileManager& pm, const std::string& name) {
    const std::string id = ProfileIdOf(name);
    if (std::find(pm.heldIds.begin(), pm.heldIds.end(), id) != pm.heldIds.end())
        ReportProfileProblem("The name '" + name + "' belongs to a player whose progress could not be read; "
                             "please choose another name.");
}

}  // namespace

std::string TProfileManager::ListPath() const { return ProfilesDir() + "/profiles.dat"; }

// ---------------------------------------------------------------- the list

void TProfileManager::loadProfiles() {
    // Set before any early return, so after a first start saveProfiles still writes the new list.
    loadedOnce = 1;
    profiles.clear();
    heldIds.clear();
    ActProfile = nullptr;
    const std::string path = ListPath();
    const TUserFileRead read = ReadUserFile(path, kMaxListBytes);
    const std::string text = read.ok() ? plat::DecodeText(read.bytes) : std::string();
    auto f = NewRCMFile();
    // Parsing succeeds only if the file was read, its text parses and it has a profiles group;
    // anything less goes the rebuild path.
    const bool parsed = read.ok() && f->LoadFromText(text) && HasGroup(*f, "profiles");

    std::vector<std::string> ids;
    int32_t act = 0;
    bool recovered = false;
    if (!parsed) {
        // The players' progress is in their folders, whatever became of the
        // list: rebuild it from them, the ids the damaged list still shows
        // first (they keep their order), then every other folder on disk.
        const std::vector<std::string> onDisk = ProfileFoldersOnDisk();
        // No list file and no folders means a first start: nothing is reported, the list stays
        // empty and there is no current profile.
        if (read.status == TUserFileRead::Missing && onDisk.empty()) return;   // a first start
        // When rebuilding, act stays 0 and no entry has position 0, so the loop never picks a
        // current profile and the first offered one is chosen after it.
        recovered = true;
        for (const auto& id : SalvageIds(text))
            if (std::find(onDisk.begin(), onDisk.end(), id) != onDisk.end()) ids.push_back(id);
        for (const auto& id : onDisk)
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        // A folder or an unreadable file in the list's place is moved aside so
        // the rebuilt list can be written; a readable one is copied.
        const std::string kept = KeepDamagedFile(path, read, true);
        std::string msg = "The list of players (" + path + ") could not be read: " + DescribeUserFileProblem(read) +
                          ". It was rebuilt from the players' folders: " + std::to_string(ids.size()) +
                          " player(s) found.";
        if (read.status != TUserFileRead::Missing) msg += " " + KeptCopySentence(kept);
        ReportProfileProblem(msg);
    } else {
        // A newer list is copied aside, and its entries are still read below.
        if (GetInt(*f, "profiles::version") > kListVersion) {
            plat::SaveBytes(path + ".newer", read.bytes);
            ReportProfileProblem("The list of players (" + path + ") was written by a newer version of the game. "
                                 "A copy was kept as profiles.dat.newer; the players it names are read as far "
                                 "as this version can.");
        }
        // A broken count is clamped: 5000 reads 100 entries, and a negative count reads none.
        const int32_t count = std::clamp(GetInt(*f, "profiles::i"), 0, kMaxListEntries);
        for (int32_t n = 1; n <= count; ++n) ids.push_back(f->getString("profiles::profile" + std::to_string(n)));
        act = GetInt(*f, "profiles::actProfile");
    }

    std::vector<std::string> seen;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const std::string& id = ids[k];
        // n is the entry's place in the file (1-based), counting the skipped and held entries, so
        // it matches actProfile, which saveProfiles numbers the same way.
        const int32_t n = int32_t(k) + 1;
        if (!IsValidProfileId(id)) {
            plat::DebugLog("player list: entry " + std::to_string(n) + " '" + id + "' is no profile id; ignored");
            continue;
        }
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) {
            plat::DebugLog("player list: profile " + id + " is listed twice; the second entry is ignored");
            continue;
        }
        seen.push_back(id);
        TProfilePtr p = LoadProfile(id);
        // A profile that cannot be saved is held rather than offered, so its folder is left as it
        // is.
        if (!p->CanBeSaved()) {
            heldIds.push_back(id);
            continue;
        }
        // With eight playable entries, the first six are offered, and the seventh and eighth are
        // held and written back after the others.
        if (int32_t(profiles.size()) >= ProfileLimit) {
            plat::DebugLog("player list: more than " + std::to_string(ProfileLimit) + " players; " + id +
                           " is kept in the list but not offered");
            heldIds.push_back(id);
            continue;
        }
        profiles.push_back(p);
        // If the current entry was held or skipped, ActProfile stays null here.
        if (n == act) ActProfile = p;
    }
    if (recovered && !ActProfile && !profiles.empty()) ActProfile = profiles.front();
}

void TProfileManager::saveProfiles() {
    // Before the list was read there is nothing to save, and writing would
    // replace the real list with an empty one.
    if (!loadedOnce) return;
    auto f = NewRCMFile();
    // act remains 0 when ActProfile is not among the offered profiles.
    int32_t n = 1, act = 0;
    for (const auto& p : profiles) {
        if (!p) continue;
        // Each offered profile writes its own file before the list names it.
        p->save(0);
        if (p == ActProfile) act = n;
        f->setString("profiles::profile" + std::to_string(n), p->FolderId());
        ++n;
    }
    for (const auto& id : heldIds) {
        // Held ids follow the offered ones: two offered and one held give profile1, profile2,
        // profile3 with i = 3.
        f->setString("profiles::profile" + std::to_string(n), id);
        ++n;
    }
    f->setFloat("profiles::actProfile", float(act));
    f->setFloat("profiles::i", float(n - 1));
    f->setFloat("profiles::version", float(kListVersion));
    // The profiles directory is created when the path does not have file type 2.
    if (plat::FileType(ProfilesDir()) != 2) plat::CreateDir(ProfilesDir());
    if (!f->save(ListPath())) ReportSaveFailed("the player list could not be written; the old one stays");
}

bool TProfileManager::IdTaken(const std::string& id, const TProfile* except) const {
    // A player kept in a fresh folder still owns its name's id.
    for (const auto& p : profiles)
        if (p && p.get() != except && (p->FolderId() == id || p->GetMyId() == id)) return true;
    for (const auto& held : heldIds)
        if (held == id || ProfileIdOf(ProfileNameOfId(held)) == id) return true;
    return false;
}

TProfilePtr TProfileManager::CreateStartProfile(const std::string& startName) {
    // An empty startName falls back to the text file's player name, and a name that cleans to
    // nothing becomes "PLAYER".
    std::string base = CleanProfileName(startName.empty() ? txtPlayer : startName);
    if (base.empty()) base = "PLAYER";
    for (const auto& p : profiles)
        if (p && p->GetMyId() == ProfileIdOf(base)) return p;
    if (int32_t(profiles.size()) >= ProfileLimit) {
        plat::DebugLog("player list is full; the first player is used");
        // The list holds ProfileLimit profiles here, so front() exists.
        return profiles.front();
    }
    // A held-back profile keeps its folder: the start profile takes another name.
    std::string name = base;
    // Tries base2, base3 and so on up to base999: if "PLAYER" is held, the new profile is
    // "PLAYER2".
    for (int k = 2; IdTaken(ProfileIdOf(name)) && k < 1000; ++k) name = CleanProfileName(base + std::to_string(k));
    auto p = std::make_shared<TProfile>();
    p->name = name;
    p->ClaimFolder();
    profiles.push_back(p);
    return p;
}

TProfilePtr TProfileManager::CreateNewProfile(const std::string& rawName) {
    const std::string name = CleanProfileName(rawName);
    if (name.empty()) return nullptr;
    if (int32_t(profiles.size()) >= ProfileLimit) {
        plat::DebugLog("player list is full; no new player");
        return nullptr;
    }
    // TellNameHeld explains only a clash with a held player; a clash with a listed one is logged
    // only.
    if (IdTaken(ProfileIdOf(name))) {
        TellNameHeld(*this, name);
        plat::DebugLog("a player named '" + name + "' already has a folder; no new player");
        return nullptr;
    }
    auto p = std::make_shared<TProfile>();
    p->name = name;
    p->ClaimFolder();
    profiles.push_back(p);
    ActProfile = p;
    return p;
}

bool TProfileManager::RenameProfile(const TProfilePtr& p, const std::string& newName) {
    if (!p) return false;
    const std::string name = CleanProfileName(newName);
    if (name.empty()) return false;
    // Passing p as the exception lets a profile keep its own id when renamed, e.g. a change of
    // case that cleans to the same id.
    if (IdTaken(ProfileIdOf(name), p.get())) {
        TellNameHeld(*this, name);
        plat::DebugLog("a player named '" + name + "' already has a folder; not renamed");
        return false;
    }
    p->name = name;
    p->ClaimFolder();
    return true;
}

bool TProfileManager::DeleteProfile(const TProfilePtr& p) {
    auto it = std::find(profiles.begin(), profiles.end(), p);
    // Refused for a profile that is not listed and for the last one, matching the DELETE button
    // being disabled.
    if (it == profiles.end() || profiles.size() <= 1) return false;
    profiles.erase(it);
    // The first profile becomes current whichever one was deleted.
    ActProfile = profiles.front();
    return true;
}

// ---------------------------------------------------------------- set-up

void TProfileManager::setup() {
    auto txt = LoadTxtFile(DataRoot + "txt/#LANG#/profileManager.txt");
    txtPlayer = TrimCtl(GetTxtLine(txt, 1));
    txtPlayers = GetTxtLine(txt, 9);
    txtAreYouSureToDelete = GetTxtLine(txt, 10);
    panel = LoadImgHandled(DataRoot + "gfx/gui/profileManager/panel.png", 394, 680);
    CounterSize = int(ImgHeight(panel));
    LoadScreenElements("gfx/gui/profileManager/Profiles-Elements.dat", 1, 1);
    font1 = GetFont(DataRoot + "gfx/fonts/font.ttf", 48);
    font2 = GetFont(DataRoot + "gfx/fonts/font.ttf", 32);
    // The list is loaded last, once the texts are set; CreateStartProfile relies on txtPlayer.
    loadProfiles();
}

// ---------------------------------------------------------------- drawing

float TProfileManager::slideOffset() const {
    const float h = ImgHeight(panel);
    // The panel's height times one minus EaseSin(showPer): the content is pushed down by this much
    // and rises as showPer grows.
    return h - h * EaseSin(showPer);
}

void TProfileManager::_drawMyText(const std::string& text, float x, float y, int r, int g, int b) {
    DrawPlainText(text, x, y, r, g, b, alpha);
}

void TProfileManager::_drawBack() {
    // Scale, rotation and blend are reset after the backdrop, because it may leave them changed.
    if (ProfileManagerHooks.drawBackdrop) ProfileManagerHooks.drawBackdrop();
    plat::SetScale(1, 1);
    plat::SetRotation(0);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetColor(0, 0, 0);
    // The dim darkens with showPer up to half opacity, over a rectangle wider than the screen.
    plat::SetAlpha(0.5f * showPer);
    plat::DrawRect(-1000, 0, 3024, 768);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
}

void TProfileManager::_drawPanel() {
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(alpha);
    DrawImg(panel, 512, 768 + slideOffset());
}

void TProfileManager::_drawProfiles() {
    plat::SetFont(font2);
    const float h = plat::TextHeight("A");
    const float dy = slideOffset();
    for (std::size_t n = 0; n < profiles.size(); ++n) {
        const TProfilePtr& p = profiles[n];
        if (!p) continue;
        struct Rgb { int r, g, b; };
        Rgb c{130, 130, 130};
        // Hover beats current, which beats the grey default.
        if (p == over)
            c = {250, 150, 1};
        else if (p == ActProfile)
            c = {93, 48, 0};
        // Centred on x 512 with integer halving: a width of 101 gives x = 462.
        const float x = float(512 - int(plat::TextWidth(p->name)) / 2);
        _drawMyText(p->name, x, float(ProfilesY) + h * float(n) + dy, c.r, c.g, c.b);
    }
}

void TProfileManager::draw() {
    _drawBack();
    _drawPanel();
    _drawProfiles();
    _drawElementsLayer(0, slideOffset());
}

// ---------------------------------------------------------------- updating

void TProfileManager::_updateProfiles() {
    const int full = int32_t(profiles.size()) >= ProfileLimit;
    // NEW is disabled at the limit and DELETE with a single profile, the same conditions the
    // methods refuse.
    SetELState("NEW", full ? 0 : 1, full ? 0 : 1);
    const int single = profiles.size() == 1;
    SetELState("DELETE", single ? 0 : 1, single ? 0 : 1);
    over = nullptr;
    // Hovering and clicking work only once the panel is fully shown and a mouse exists.
    if (showPer < 1 || !Mouse) return;
    plat::SetFont(font2);
    const float h = plat::TextHeight("A");
    for (std::size_t n = 0; n < profiles.size(); ++n)
        if (Mouse->inRect(310, float(ProfilesY) + h * float(n) + CountY(showPer), 410, h)) over = profiles[n];
    // Clicking a row only makes it current; nothing is saved until OK.
    if (over && Mouse->leftPressed) ActProfile = over;
}

void TProfileManager::update() {
    // Order matters: show and alpha advance before the GUI and rows are read, so the hit test uses
    // this frame's showPer.
    frameUpdate();
    _updateShow();
    _updateAlpha();
    _updateGui();
    _updateProfiles();
}

// ---------------------------------------------------------------- the modal loop

void TProfileManager::prepare() {
    StartShowing();
    over = nullptr;
    // Pending answer keys are dropped before the loop reads them.
    DropAnswerKeys();
    if (GlobalSnd) GlobalSnd->playMySound("moveUp");
}

int32_t TProfileManager::mainloop() {
    prepare();
    runModal(
        [this] {
            // Escape and Enter close the list as OK does.
            const bool key = ReadAnswerKey() != NoAnswerKey;
            // OK works at any time, but a key closes the list only while dShowPer is 1.
            if (isButtonClicked("OK") || (key && dShowPer == 1)) goOk();
            // While the panel slides away nothing else opens over it.
            if (dShowPer == 1) {
                if (isButtonClicked("NEW")) goNew();
                if (isButtonClicked("DELETE")) goDelete();
                if (isButtonClicked("RENAME")) goRename();
            }
        },
        [this] { return isSlidAway(); });
    // Always returns 0; the choices live in ActProfile and the list.
    return 0;
}

std::string TProfileManager::askText(const std::string& initial) {
    if (ProfileManagerHooks.enterText) return ProfileManagerHooks.enterText(this, initial);
    // Without the hook, "" comes back, which goNew and goRename treat as cancelled.
    plat::DebugLog("profile manager: no text entry screen; nothing entered");
    return {};
}

int32_t TProfileManager::askYesNo(const std::string& question) {
    if (ProfileManagerHooks.popUpAsk) return ProfileManagerHooks.popUpAsk(this, question);
    // Without the hook, the answer is 0, so goDelete never deletes.
    plat::DebugLog("profile manager: no pop-up screen; the answer is Cancel");
    return 0;
}

void TProfileManager::goOk() {
    if (GlobalSnd) GlobalSnd->playMySound("moveDown");
    // Starts the slide-away; SaveAll then runs the save hooks, including the list hook that
    // RegisterProfileSaving adds.
    dShowPer = 0;
    SaveAll();
}

void TProfileManager::goNew() {
    const std::string name = askText("");
    if (!name.empty()) CreateNewProfile(name);
}

void TProfileManager::goDelete() {
    if (askYesNo(txtAreYouSureToDelete) != 1) return;
    // If there was no current profile or deletion was refused, the first profile is made current
    // instead.
    if (ActProfile && DeleteProfile(ActProfile)) return;
    if (!profiles.empty()) ActProfile = profiles.front();
}

void TProfileManager::goRename() {
    if (!ActProfile) return;
    const std::string name = askText(ActProfile->name);
    if (!name.empty()) RenameProfile(ActProfile, name);
}

// ---------------------------------------------------------------- wiring

void RegisterProfileSaving() {
    ScreenHooks.SaveProfile = [] {
        // Saves only the current profile; the list and the other profiles are written by the
        // SaveAll hook below.
        if (ActProfile) ActProfile->save(0);
    };
    AddSaveHook([] {
        if (ProfileManager) ProfileManager->saveProfiles();
    });
}
