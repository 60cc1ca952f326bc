/*
 * Runs the real start-up on the headless backend against a given per-user folder until the main
 * menu stands fully shown, then checks every listed and held player, every saved profile folder
 * and every leftover temporary file. A per-frame hook, registered again each frame, throws `Stop`
 * to leave `Control.mainloop()`. `EndProgram` then drops all the program made, after the checks
 * have read `ProfileManager` and `UserDir`, so a later start in this process begins fresh.
 */
#include "start_check.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/startup.h"
#include "core/globals.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/timing.h"
#include "menus/main_menu.h"
#include "menus/profile_manager.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "progression/profile.h"
#include "ui/screen.h"

namespace hl = plat::headless;
namespace fs = std::filesystem;

namespace playthrough {

namespace {

// Thrown only by the frame hook to unwind out of the main loop; caught in CheckStart.
struct Stop {};

}  // namespace

void EndProgram() {
    ResetProgramState();
    // Walks a copy of the timer list, so the loop does not rest on the list staying the same while
    // each timer is destroyed.
    for (const auto& t : std::vector<std::shared_ptr<TDeltaTime>>(DeltaTimers())) t->Destroy();
    DeltaTime.reset();
    Mouse.reset();
    GlobalSnd.reset();
    PointImage.reset();
    plat::ShutdownBackend();
}

TStartCheck CheckStart(const std::string& userDir) {
    TStartCheck r;
    hl::Options ho;
    ho.desktopW = 1024;
    ho.desktopH = 768;
    ho.userDir = userDir;
    hl::Init(ho);
    ResetProgramState();
    // Nothing here looks at pictures, so almost no frame is rasterised.
    hl::DrawEvery(1000);
    bool menu = false;
    // Sets `menu` only when the main menu takes input, has slid in (`per` 1) and is not fading.
    std::function<void()> watch = [&] {
        TEkran* in = TEkran::InputScreen;
        if (MainMenu && in == MainMenu.get() && MainMenu->per == 1 && MainMenu->fade == 0) {
            menu = true;
            throw Stop{};
        }
        // The splash and the loading take a few hundred frames at most.
        if (hl::FramesPresented() > 6000) throw Stop{};
        hl::AtFrame(hl::FramesPresented() + 1, watch);
    };
    // An exit the program calls itself ends the loop too; `menu` stays false then.
    try {
        InitGame();
        RegisterScreens();
        hl::AtFrame(hl::FramesPresented() + 1, watch);
        Control.mainloop();
    } catch (const hl::ExitCalled&) {
    } catch (const Stop&) {
    }
    bool bad = !menu;
    if (!menu) r.lines.push_back("NOMENU");
    for (const auto& box : hl::MessageBoxes()) {
        std::string one = box;
        for (char& c : one)
            if (c == '\n') c = ' ';
        r.lines.push_back("BOX " + one);
        bad = true;
    }
    std::vector<std::string> listed;
    if (ProfileManager) {
        for (const auto& p : ProfileManager->profiles) {
            if (!p) continue;
            // The id falls back to the folder id, so it compares with the folder names scanned
            // below.
            listed.push_back(p->loadedId.empty() ? p->FolderId() : p->loadedId);
            r.lines.push_back("PLAYER " + listed.back() + " " + std::to_string(p->fileState) + " " +
                              std::to_string(p->levelId) + " " + std::to_string(p->actScreen) + " " +
                              std::to_string(p->Score));
            // A listed player without its file has lost every bit of progress.
            if (p->fileState != ProfileFileOk) bad = true;
        }
        // A held id is listed, so it is not reported UNLISTED again, but it still fails the check.
        for (const auto& id : ProfileManager->heldIds) {
            listed.push_back(id);
            r.lines.push_back("PLAYER " + id + " held");
            bad = true;
        }
    }
    // A player whose file was saved whole but whom the list does not offer
    // is lost to the player as surely as a damaged one.
    const fs::path profiles = fs::path(UserDir) / "Profiles";
    std::error_code ec;
    // With `ec`, a missing Profiles folder gives no entries instead of throwing.
    for (const auto& e : fs::directory_iterator(profiles, ec)) {
        const std::string id = e.path().filename().string();
        if (e.is_directory(ec) && fs::exists(e.path() / "profile.dat", ec) &&
            std::find(listed.begin(), listed.end(), id) == listed.end()) {
            r.lines.push_back("UNLISTED " + id);
            bad = true;
        }
    }
    for (auto it = fs::recursive_directory_iterator(UserDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Any name containing ".tmp" counts, wherever it sits in the name.
        if (name.find(".tmp") != std::string::npos) {
            r.lines.push_back("TEMP " + it->path().string());
            bad = true;
        }
    }
    EndProgram();
    r.ok = !bad;
    return r;
}

}  // namespace playthrough
