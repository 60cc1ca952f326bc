// Helpers for the menu tests: the built game folder (tests run in the build
// folder), a headless window, scripted clicks in logical coordinates and a
// per-frame driver that acts on what the running screen shows.
#pragma once

#include <filesystem>
#include <vector>
#include <memory>
#include <algorithm>
#include <functional>
#include <string>

#include "app/play_wiring.h"
#include "core/globals.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/timing.h"
#include "effects/particles.h"
#include "match3/board.h"
#include "match3/board_effects.h"
#include "match3/flying.h"
#include "play/match3/match3_screen.h"
#include "play/match3/powerup.h"
#include "menus/continue_game.h"
#include "menus/main_menu.h"
#include "menus/profile_manager.h"
#include "modals/modals.h"
#include "modals/options_screen.h"
#include "modals/player_hooks.h"
#include "platform/headless/headless.h"
#include "progression/level.h"
#include "progression/profile.h"
#include "progression/screen/map_screen.h"
#include "progression/screen/shop_screen.h"
#include "progression/screen/summary.h"
#include "actions.h"
#include "test_support.h"
#include "ui/elements.h"
#include "ui/img.h"
#include "ui/loading.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace menus_test {

namespace hl = plat::headless;

// Logical point -> device pixel of the current window.
using playthrough::DevX;
using playthrough::DevY;

// Move, press and release on consecutive frames from frame `at`.
inline void ClickAt(float x, float y, int at) {
    hl::MouseMoveTo(DevX(x), DevY(y), at);
    hl::MousePress(1, at + 1);
    hl::MouseRelease(1, at + 2);
}

// Where a button of a screen rests (its element position).
inline void ButtonPos(TEkran& s, const std::string& name, float& x, float& y) {
    auto e = s.GetElementByName(name);
    ASSERT_NE(e, nullptr) << "no button " << name;
    x = e->x;
    y = e->y;
}

// Thrown by the driver when a scripted run takes far too long.
struct ScriptTimeout {
    std::string where;
};

// The scripts EveryFrame is running; each test's clean-up drops them, so a
// script still going when its test ends is freed with it.
using FrameScript = std::function<void()>;
inline std::vector<std::shared_ptr<FrameScript>>& RunningScripts() {
    static std::vector<std::shared_ptr<FrameScript>> scripts;
    return scripts;
}

// Calls `fn` at the start of every frame from now on until it returns false.
// Past `limit` frames it throws ScriptTimeout, so a stuck loop fails the test.
inline void EveryFrame(std::function<bool()> fn, int limit, std::string where) {
    struct State {
        std::function<bool()> fn;
        int end;
        std::string where;
    };
    auto st = std::make_shared<State>(State{std::move(fn), hl::FramesPresented() + limit, std::move(where)});
    auto step = std::make_shared<FrameScript>();
    RunningScripts().push_back(step);
    std::weak_ptr<FrameScript> weak = step;
    // Scheduled calls hold the script weakly: it lives in RunningScripts only.
    auto callLater = [weak] {
        hl::AtFrame(hl::FramesPresented() + 1, [weak] {
            if (auto s = weak.lock(); s && *s) (*s)();   // `s` keeps it alive during the call
        });
    };
    *step = [st, weak, callLater]() {
        if (hl::FramesPresented() > st->end) throw ScriptTimeout{st->where};
        if (!st->fn()) {
            auto& all = RunningScripts();
            all.erase(std::remove_if(all.begin(), all.end(),
                                     [&](const std::shared_ptr<FrameScript>& p) { return p == weak.lock(); }),
                      all.end());
            return;
        }
        callLater();
    };
    callLater();
}

// Fails the test (by throwing ScriptTimeout out of the running screen) when
// the screen is still running `frames` frames from now; disarmed when it
// goes out of scope.
class Deadline {
public:
    Deadline(int frames, std::string what) : armed_(std::make_shared<bool>(true)) {
        auto armed = armed_;
        hl::AtFrame(hl::FramesPresented() + frames, [armed, what] {
            if (*armed) throw ScriptTimeout{what};
        });
    }
    ~Deadline() { *armed_ = false; }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::shared_ptr<bool> armed_;
};

inline Rgb Pixel(float lx, float ly) {
    uint32_t p = hl::PresentedPixel(int(DevX(lx)), int(DevY(ly)));
    return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)};
}

// Pixels in a logical rectangle of the last presented frame that are
// strongly red (the name-entry warning).
inline int RedPixels(float x0, float y0, float x1, float y1) {
    int w = 0, h = 0;
    auto px = hl::PresentedFrame(w, h);
    int n = 0;
    for (int y = int(DevY(y0)); y < int(DevY(y1)) && y < h; y++)
        for (int x = int(DevX(x0)); x < int(DevX(x1)) && x < w; x++) {
            const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (p[0] > 180 && p[1] < 70 && p[2] < 70) n++;
        }
    return n;
}

// Drops every program-wide object, so each test starts from nothing
// (pictures and fonts belong to the test's renderer).
inline void ResetMenuWorld() {
    RunningScripts().clear();
    ResetProgramState();
}

// A headless 1024 x 768 window at scale 1 over the built game folder, with
// the styles and button plates the start-up loads.
class MenuTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ResetMenuWorld();
        hl::AdvanceClock(10000);
        plat::SeedRnd(7);
        DeltaTime = TDeltaTime::Create(60);
        Mouse = std::make_shared<TMouse>();
        ASSERT_TRUE(std::filesystem::exists(DataRoot + "gfx/gui/pauseGame/pauseGame-elements.dat"))
            << "the game folder is built with the tests";
        OpenDisplay(0, 1);
        CreateUserFolders();
        LoadClasses();
        LoadButtonBackImages();
    }
    void TearDown() override {
        ResetMenuWorld();
        HeadlessTest::TearDown();
    }
    // The shared shadow and stripes (the loading screen loads them in the game).
    void LoadSharedPictures() { TEkran::SetupForAll(); }
    // What the start-up leaves for the level screens: a player folder under
    // `scratch`, the sound table, the level registry, and the level screens
    // made, wired and registered (each screen's own set-up is the test's).
    void SetUpPlayWorld(const std::string& scratch) {
        UserDir = scratch + "/user";
        std::filesystem::create_directories(UserDir + "/Profiles");
        LoadSharedPictures();
        GlobalSnd = std::make_shared<TGlobalSnd>();
        GlobalSnd->setup();
        LevelManager = std::make_shared<TLevelManager>();
        LevelManager->setup();
        CreatePlayScreens();
        ConnectPlayScreens();
        RegisterPlayScreens();
    }

    TScopedValue<std::string> root_{DataRoot, std::string(DUSTRIDER_BUILD_DIR) + "/game/"};
    TScopedValue<std::string> user_{UserDir, UserDir};
    TScopedValue<int> cheats_{CheatsEnabled, 0};
};

}  // namespace menus_test
