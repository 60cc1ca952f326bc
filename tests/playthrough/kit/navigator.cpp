#include "navigator.h"

#include <algorithm>

#include "core/globals.h"
#include "menus/continue_game.h"
#include "menus/main_menu.h"
#include "menus/profile_manager.h"
#include "modals/modals.h"
#include "modals/options_screen.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "play/hiddenobject/ho_screen.h"
#include "play/match3/match3_screen.h"
#include "play/shooting/gnome_game.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/summary.h"
#include "story/dialogs.h"
#include "story/screen/credits.h"
#include "story/screen/dialog_screen.h"
#include "story/screen/newspaper.h"
#include "story/screen/tips.h"
#include "ui/elements.h"
#include "ui/loading.h"
#include "ui/screen.h"

namespace hl = plat::headless;

namespace playthrough {

namespace {

const char* KindName(int screenKind) {
    switch (screenKind) {
        case ScreenMatch3: return "match-3";
        case ScreenHiddenObject: return "hidden objects";
        case ScreenGnomeGame: return "gunfight";
        default: return "?";
    }
}

// Screens are told apart by the objects the game made at start-up.
template <class P>
bool Is(const TEkran* s, const P& p) {
    return p && s == p.get();
}

}  // namespace

TNavigator::TNavigator(std::string profileName, uint32_t seed, TKindPlayers players)
    : name_(std::move(profileName)), rng_(seed), kinds_(std::move(players)) {}

int TNavigator::LevelScreenKind(const TEkran* s) {
    if (!s) return 0;
    if (Is(s, MainGame)) return ScreenMatch3;
    if (Is(s, HOGame)) return ScreenHiddenObject;
    if (Is(s, GnomeGame)) return ScreenGnomeGame;
    return 0;
}

TLevelRecord& TNavigator::record(int level) {
    for (auto& r : levels_)
        if (r.level == level) return r;
    levels_.push_back(TLevelRecord{});
    levels_.back().level = level;
    return levels_.back();
}

bool TNavigator::clickButton(TEkran& screen, const std::string& name, int pause) {
    auto b = std::dynamic_pointer_cast<TSEButton>(screen.GetElementByName(name));
    if (!b || !b->visible || !b->active) return false;
    hands_.click(float(b->cx), float(b->cy));
    hands_.wait(pause);
    return true;
}

// A running tip that waits for a click to go on (not one that waits for the
// player to do what it shows).
bool TNavigator::tipWantsClick() const {
    if (!ActProfile || !ActProfile->ActTip) return false;
    const auto& tip = ActProfile->ActTip;
    if (!tip->Started || tip->lockClicking || tip->Talk.empty()) return false;
    const auto& talk = tip->Talk[size_t(std::clamp(tip->ActTalk, 0, int(tip->Talk.size()) - 1))];
    return talk->alpha == 1 && talk->dAlpha == 1;
}

// Screens that open over another one and hand it back when they close.
bool TNavigator::IsModal(const TEkran* s) {
    return Is(s, DialogScreen) || Is(s, PauseGame) || Is(s, PopUp) || Is(s, Options) || Is(s, M3Summary) ||
           Is(s, GMSummary) || Is(s, EnterText) || Is(s, ContinueGame) || Is(s, ProfileManager) || Is(s, Credits);
}

void TNavigator::observe(TEkran* s) {
    const int kind = LevelScreenKind(s);
    // A level starts: a new attempt at the profile's current level. A level
    // screen coming back from a dialog or the pause screen over it is the
    // same attempt going on.
    const bool entered = kind && s != lastFullScreen_;
    if (s && !IsModal(s)) {
        lastFullScreen_ = s;
        lastFullKind_ = kind;
    }
    if (entered && ActProfile) {
        playingLevel_ = ActProfile->levelId;
        auto& r = record(playingLevel_);
        r.kind = KindName(kind);
        // The level the program was closed in, taken up again, is no new try.
        if (closedInLevel_ && r.attempts > 0 && !r.won) r.resumed++;
        else r.attempts++;
        closedInLevel_ = false;
        TScreenPlayer* p = kind == ScreenMatch3 ? kinds_.match3.get()
                           : kind == ScreenHiddenObject ? kinds_.hiddenObject.get()
                                                        : kinds_.gunfight.get();
        if (p) p->begin();
        framesSinceMove_ = -1;
        shopVisitedFor_ = false;
        if (onLevelScreenReady) onLevelScreenReady(kind);
    }
    bool moved = false;
    if (kind && playingLevel_) {
        record(playingLevel_).frames++;
        TScreenPlayer* p = kind == ScreenMatch3 ? kinds_.match3.get()
                           : kind == ScreenHiddenObject ? kinds_.hiddenObject.get()
                                                        : kinds_.gunfight.get();
        if (p) {
            moved = p->moves() != record(playingLevel_).moves;
            record(playingLevel_).moves = p->moves();
        }
    }
    // The level's picture for the sheet: the level in play, as it stood just
    // after the last move (once it is won the board or scene clears and the
    // screen fades to black). Before any move, its last frame in full view.
    // Only a newly drawn frame is copied: a run may draw only some frames.
    if (moved) framesSinceMove_ = 0;
    else if (framesSinceMove_ >= 0) framesSinceMove_++;
    const bool nearMove = framesSinceMove_ >= 0 && framesSinceMove_ <= kShotAfterMove;
    if (kind && !pictureFolder.empty() && s->fade == 0 && s->alpha == 1 && hl::FramesDrawn() != keptDrawn_ &&
        (nearMove || framesSinceMove_ < 0)) {
        keptFrame_ = hl::PresentedFrame(keptW_, keptH_);
        keptDrawn_ = hl::FramesDrawn();
    }
    if (!kind && lastLevelScreenKind_ && playingLevel_ && !pictureFolder.empty() && !keptFrame_.empty()) {
        char name[64];
        std::snprintf(name, sizeof name, "/level-%02d.png", playingLevel_);
        if (plat::SavePNG(pictureFolder + name, keptFrame_, keptW_, keptH_, 5))
            record(playingLevel_).picture = pictureFolder + name;
        keptFrame_.clear();
        framesSinceMove_ = -1;
    }
    lastLevelScreenKind_ = kind;
    // A win moves the profile on to the next level.
    if (ActProfile && playingLevel_ && ActProfile->levelId > playingLevel_) {
        auto& r = record(playingLevel_);
        if (!r.won) {
            r.won = true;
            r.money = ActProfile->Score;
            lastWon_ = std::max(lastWon_, playingLevel_);
        }
    }
    if (ActProfile && playingLevel_ && record(playingLevel_).attempts > attemptLimit && failure_.empty())
        failure_ = "level " + std::to_string(playingLevel_) + " lost " + std::to_string(attemptLimit) + " times";
    // Stuck: nothing on screen or in the story has moved for too long.
    std::string progress = std::to_string(reinterpret_cast<uintptr_t>(s)) + ":" +
                           (ActProfile ? std::to_string(ActProfile->levelId) + ":" + std::to_string(ActProfile->Score) : "-");
    for (const auto& r : levels_) progress += ":" + std::to_string(r.moves);
    if (progress != lastProgress_) {
        lastProgress_ = progress;
        stall_ = 0;
    } else if (++stall_ > stallFrames && failure_.empty()) {
        failure_ = std::string("stuck for ") + std::to_string(stallFrames) + " frames on " +
                   (s ? typeid(*s).name() : "no screen");
    }
    lastScreen_ = s;
}

void TNavigator::frame() {
    TEkran* s = TEkran::InputScreen;
    observe(s);
    if (hands_.idle()) decide(s);
    hands_.tick();
}

void TNavigator::mainMenu() {
    if (!(MainMenu->per == 1 && MainMenu->alpha == 1 && MainMenu->fade == 0 && MainMenu->ProfilePer == 1)) return;
    if (sawCredits_) {
        // Back at the menu after the credits: the story is over.
        storyDone_ = true;
        return;
    }
    if (!ActProfile || ActProfile->name != name_) {
        // Our rider is not the one greeted: open the player list from the greeting.
        hands_.click(MainMenu->GetProfileX() + MainMenu->GetProfileW() / 2,
                     MainMenu->GetProfileY() + MainMenu->GetProfileH() / 2);
        hands_.wait(30);
        return;
    }
    clickButton(*MainMenu, "PLAY", 30);
}

void TNavigator::players() {
    auto& pm = *ProfileManager;
    if (!(pm.showPer == 1 && pm.dShowPer == 1)) return;
    if (ActProfile && ActProfile->name == name_) {
        clickButton(pm, "OK", 30);
        return;
    }
    // Ours in the list: pick it by its line; else make it.
    plat::SetFont(pm.font2);
    const float h = plat::TextHeight("A");
    for (size_t i = 0; i < pm.profiles.size(); i++)
        if (pm.profiles[i] && pm.profiles[i]->name == name_) {
            hands_.click(310 + 205, float(pm.ProfilesY) + h * (float(i) + 0.5f));
            hands_.wait(20);
            return;
        }
    clickButton(pm, "NEW", 30);
}

void TNavigator::decide(TEkran* s) {
    if (!s) return;
    if (Is(s, Splash)) return;   // the splash ends by itself
    if (Is(s, MainMenu)) return mainMenu();
    if (Is(s, ProfileManager)) return players();
    if (Is(s, EnterText)) {
        if (EnterText->alpha == 1 && EnterText->dAlpha == 1) {
            if (EnterText->entry != name_) {
                for (size_t i = 0; i < EnterText->entry.size(); i++) hands_.key(plat::KEY_BACKSPACE);
                hands_.type(name_);
                hands_.wait(5);
            } else {
                hands_.key(plat::KEY_ENTER);
                hands_.wait(30);
            }
        }
        return;
    }
    if (Is(s, ContinueGame)) {
        if (ContinueGame->showPer == 1) clickButton(*ContinueGame, "Continue", 30);
        return;
    }
    // Nothing this player does asks a question; whatever asks is declined.
    if (Is(s, PopUp)) {
        if (PopUp->showPer == 1) clickButton(*PopUp, "Cancel", 30);
        return;
    }
    if (Is(s, PauseGame)) {
        clickButton(*PauseGame, "RESUME", 30);
        return;
    }
    if (Is(s, Options)) {
        clickButton(*Options, "OK", 30);
        return;
    }
    if (Is(s, Newspaper)) {
        if (Newspaper->fade > 0 || Newspaper->dFade > 0) return;
        // Read it for a moment, as a player would.
        hands_.wait(90);
        if (!clickButton(*Newspaper, "Continue2", 30)) clickButton(*Newspaper, "Continue", 30);
        return;
    }
    if (Is(s, Credits)) {
        sawCredits_ = true;
        // Watch them roll a while, then click them away.
        if (++creditsFrames_ > 600) {
            hands_.click(512, 384);
            hands_.wait(60);
        }
        return;
    }
    if (Is(s, DialogScreen)) {
        // Click each bubble on once it has been up for a moment.
        if (++dialogWait_ >= 25) {
            dialogWait_ = 0;
            hands_.click(512, 384);
        }
        return;
    }
    if (tipWantsClick()) {
        // On the guide's side of the screen, away from the buttons.
        const bool left = ActProfile->ActTip->AtLeft != 0;
        hands_.wait(20);
        hands_.click(left ? 250.f : 774.f, 300.f);
        hands_.wait(10);
        return;
    }
    if (Is(s, MapScreen)) {
        if (MapScreen->fade > 0 || !MapScreen->ShowStart) return;
        if (!shopVisitedFor_ && kinds_.shop && kinds_.shopWorthVisiting && kinds_.shopWorthVisiting()) {
            shopVisitedFor_ = true;
            clickButton(*MapScreen, "Shop", 40);
            return;
        }
        clickButton(*MapScreen, "Play", 40);
        return;
    }
    if (Is(s, ShopScreen)) {
        if (kinds_.shop) kinds_.shop->act(hands_, rng_);
        else clickButton(*ShopScreen, "exit", 30);
        return;
    }
    if (Is(s, M3Summary) || Is(s, GMSummary)) {
        auto* sum = static_cast<TModalScreen*>(s);
        if (sum->alpha == 1 && sum->showPer == 1) {
            hands_.wait(30);
            clickButton(*s, "OK", 30);
        }
        return;
    }
    const int kind = LevelScreenKind(s);
    if (kind == ScreenMatch3 && kinds_.match3) return kinds_.match3->act(hands_, rng_);
    if (kind == ScreenHiddenObject && kinds_.hiddenObject) return kinds_.hiddenObject->act(hands_, rng_);
    if (kind == ScreenGnomeGame && kinds_.gunfight) return kinds_.gunfight->act(hands_, rng_);
}

}  // namespace playthrough
