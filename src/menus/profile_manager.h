// The list of player profiles, the file that lists them and the current one
// (ActProfile); also the modal screen, opened from the main menu's greeting,
// where the player picks, creates, renames and deletes profiles.
//
// List file UserDir + "/Profiles/profiles.dat":
//   profiles::profile<n>   folder id of the n-th profile (n from 1)
//   profiles::actProfile   position of the current profile, 0 for none
//   profiles::i            number of entries
//   profiles::version      format version
// Profiles that cannot be played (their file is broken or from a newer
// build, or the list holds more than the limit) stay listed after the others
// so they are never dropped from the list, but are not offered.
// A list file that does not parse is reported, copied to profiles.dat.bad,
// and the profiles it still names are recovered. Nothing here deletes a
// profile's folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "progression/profile.h"
#include "ui/img.h"
#include "ui/modal.h"
#include "ui/screen.h"

// The largest number of profiles; NEW disappears when the list holds that many.
constexpr int32_t ProfileLimit = 6;

// The screens the manager opens over itself and the one it draws behind it.
// Unset hooks fall back to the game's own screens where they exist.
struct TProfileManagerHooks {
    // Draws the screen behind the panel (the main menu).
    std::function<void()> drawBackdrop;
    // Text entry over `caller` starting with `initial`; "" when cancelled.
    std::function<std::string(TEkran* caller, const std::string& initial)> enterText;
    // Ok/Cancel question over `caller`: 1 Ok, 0 Cancel.
    std::function<int32_t(TEkran* caller, const std::string& question)> popUpAsk;
};
extern TProfileManagerHooks ProfileManagerHooks;

class TProfileManager : public TModalScreen {
public:
    static constexpr int32_t kListVersion = 1;
    // Entries read from a list file at most (a broken count cannot stall loading).
    static constexpr int32_t kMaxListEntries = 100;

    TImgPtr panel;
    std::vector<TProfilePtr> profiles;
    std::string txtPlayer;
    std::string txtPlayers;
    std::string txtAreYouSureToDelete;
    plat::Font font1;
    plat::Font font2;
    int32_t loadedOnce = 0;
    TProfilePtr over;
    int32_t ProfilesY = 190;
    // Listed ids that are kept in the list but not offered (see above).
    std::vector<std::string> heldIds;

    void setup() override;
    void _drawMyText(const std::string& text, float x, float y, int r, int g, int b) override;
    void draw() override;
    void update() override;

    virtual void loadProfiles();
    virtual void saveProfiles();
    // A profile named `name` (the main menu's start name; "" uses our own
    // text) appended to the list; the caller makes it current. An existing
    // profile of that name, or the first one when the list is full, is
    // returned instead of making another.
    virtual TProfilePtr CreateStartProfile(const std::string& startName = "");
    // A new profile, appended and made current. Null (nothing changed) for an
    // empty name, a full list or a name whose folder another profile uses.
    virtual TProfilePtr CreateNewProfile(const std::string& name);
    virtual void _drawBack();
    virtual void _drawPanel();
    virtual void _drawProfiles();
    virtual void _updateProfiles();
    virtual void prepare();
    // Runs the screen until its panel has slid away; returns 0.
    virtual int32_t mainloop();
    virtual void goOk();
    virtual void goNew();
    virtual void goDelete();
    virtual void goRename();

    // Renames a listed profile; false (nothing changed) for an empty name or
    // a name whose folder another profile uses.
    bool RenameProfile(const TProfilePtr& p, const std::string& newName);
    // Removes a profile from the list (its folder stays on disk) and makes
    // the first one current; the last profile is never removed.
    bool DeleteProfile(const TProfilePtr& p);
    // Is this folder id used by a profile other than `except`, or held back?
    bool IdTaken(const std::string& id, const TProfile* except = nullptr) const;
    std::string ListPath() const;

private:
    float slideOffset() const;
    std::string askText(const std::string& initial);
    int32_t askYesNo(const std::string& question);
};
using TProfileManagerPtr = std::shared_ptr<TProfileManager>;
extern TProfileManagerPtr ProfileManager;

// ScreenHooks.SaveProfile saves the current profile; SaveAll gets a hook
// that saves every profile and the list. Call after the settings' save hook.
void RegisterProfileSaving();
