/*
 * Creates the newspaper and credits singletons, points the quest and options hooks at them and
 * registers the newspaper in the screen loop. Each hook checks its singleton when it runs and does
 * nothing when it is null.
 */
#include "app/news_wiring.h"

#include <memory>

#include "core/globals.h"
#include "core/screen_loop.h"
#include "modals/options_screen.h"
#include "progression/profile.h"
#include "story/screen/credits.h"
#include "story/screen/newspaper.h"

void CreateNewsScreens() {
    Newspaper = std::make_shared<TNewspaper>();
    Credits = std::make_shared<TCredits>();
}

void ConnectNewsScreens() {
    // These two hooks only set the newspaper's fields; nothing is shown until its screen runs.
    QuestHooks.newspaperSetNewspaper = [](int32_t which) {
        if (Newspaper) Newspaper->SetNewspaper = which;
    };
    QuestHooks.newspaperSetOutToOutro = [](int32_t value) {
        if (Newspaper) Newspaper->OutToOutro = value;
    };
    QuestHooks.runCredits = [] {
        // The quest's credits have no calling screen; from the options, the options screen is
        // passed in.
        if (Credits) Credits->mainloop(nullptr);
    };
    OptionsHooks.RunCredits = [](TEkran& options) {
        if (Credits) Credits->mainloop(&options);
    };
}

void RegisterNewsScreens() {
    Control.screens[ScreenNewspaper] = []() -> int {
        // Without a player there is no story to go on with.
        if (!ActProfile) return ScreenMainMenu;
        // Without the paper the story still goes on: into the level, or past the end.
        if (!Newspaper)
            return ActProfile->levelId > TProfile::kStoryLevels ? ActProfile->QUEST_FinishGame()
                                                                : ActProfile->QUEST_PlayCurrentLevel();
        return Newspaper->mainloop();
    };
}
