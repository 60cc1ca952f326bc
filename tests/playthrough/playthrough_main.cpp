// The scripted player through the whole story, or a replay of a run.
//
//   playthrough [--seed N] [--out DIR] [--stop-after LEVEL] [--quits N] [--fps N] [--draw-every N]
//       plays from a fresh per-user folder (DIR/user) and writes DIR/report.md,
//       DIR/frames/level-NN.png (the last frame of each level) and
//       DIR/replay.txt; exit 0 when the story (or LEVEL) was finished. The
//       virtual clock runs at N frames a second (60, as the game; fewer
//       frames make a quicker run); only every N-th frame is drawn (4; 1
//       draws them all), which changes nothing the game does
//   playthrough --rounds N [--seed N] [--out DIR] ...
//       plays the story N times in a row in this one process (DIR/round-K/)
//       and writes DIR/rounds.md: the memory in use after each; exit 0 when
//       every round finished and the last holds within 5 % of the first
//   playthrough --keep-user [--pause-every N] ...
//       goes on in DIR/user as a previous run (or a killed one) left it, as
//       a player starting the game again; --pause-every opens the pause
//       screen about once every N frames on a level screen (each pause saves);
//       --quit-frames FROM TO: each of the --quits closes comes FROM..TO
//       frames into its start
//   playthrough --check DIR
//       starts the program on DIR/user up to the main menu and prints what it
//       found (see start_check.h); exit 0 when every player and file is whole
//   playthrough --replay FILE [--out DIR] [--watch FROM TO]
//       plays FILE back in DIR/replay-user and compares every frame and file;
//       --watch keeps frames FROM..TO of each start as DIR/watch/*.png
//
// Run from the build folder: the game's data folder is game/ beside the program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "runner.h"
#include "ui/screen.h"
#include "start_check.h"

using namespace playthrough;

namespace {

// A figure of /proc/self/status in KiB: "VmRSS" (resident now), "VmHWM" (its peak).
long StatusKiB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// Starts the peak of resident memory afresh from what is resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

TKindPlayers StoryPlayers() {
    return TKindPlayers{MakeMatch3Player(), MakeHiddenObjectPlayer(), MakeGunfightPlayer(), MakeShopPlayer(),
                        ShopWorthVisiting};
}

// The story again and again in one process: whatever a run leaves behind
// (pictures never freed, lists that only grow) shows as memory climbing.
int PlayRounds(const TRunOptions& base, int rounds) {
    struct Row { bool finished; long rssKiB; size_t heapBytes; long frames; long peakKiB; long atGoalKiB; };
    std::vector<Row> rows;
    for (int k = 1; k <= rounds; k++) {
        TRunOptions o = base;
        o.outDir = base.outDir + "/round-" + std::to_string(k);
        ResetPeak();
        // Back at the main menu after the credits, the program still running.
        long atGoal = 0;
        o.atGoal = [&atGoal] { atGoal = StatusKiB("VmRSS"); };
        const auto r = RunStory(o, StoryPlayers());
        const long peak = StatusKiB("VmHWM");
        std::ofstream(o.outDir + "/report.md") << ReportText(r, o);
        malloc_trim(0);   // freed memory handed back, so what stays is what is held
        rows.push_back(Row{r.finished, StatusKiB("VmRSS"), mallinfo2().uordblks, r.frames, peak, atGoal});
        std::printf("round %d: %s, %ld frames, resident %.1f MiB at the end of the story, %.1f MiB once closed "
                    "(%.1f anonymous, %.1f files; peak %.1f MiB), heap in use %.1f MiB (%.1f held, %.1f mapped)\n", k,
                    r.finished ? "finished" : ("FAILED: " + r.failure).c_str(), r.frames, atGoal / 1024.0,
                    rows.back().rssKiB / 1024.0, StatusKiB("RssAnon") / 1024.0, StatusKiB("RssFile") / 1024.0,
                    peak / 1024.0, rows.back().heapBytes / 1048576.0, mallinfo2().arena / 1048576.0,
                    mallinfo2().hblkhd / 1048576.0);
        std::fflush(stdout);
        if (!r.finished) break;
    }
    bool ok = int(rows.size()) == rounds;
    for (const auto& row : rows) ok = ok && row.finished;
    auto growth = [&](long Row::*field) {
        return rows.empty() ? 0.0 : double(rows.back().*field) / double(std::max(1L, rows.front().*field)) - 1;
    };
    const double atGoal = growth(&Row::atGoalKiB);
    ok = ok && atGoal <= 0.05;
    std::ostringstream md;
    md << "# " << rounds << " playthroughs in one process, seed " << base.seed << "\n\n"
       << "Resident memory is taken back at the main menu after the credits, the program still running; then\n"
       << "the program is closed, everything it made dropped, and what is still resident or in use on the\n"
       << "heap is what the round left behind.\n\n"
       << "| round | result | frames | peak resident MiB | resident at the end MiB | resident once closed MiB "
          "| heap in use once closed MiB |\n|---|---|---|---|---|---|---|\n";
    for (size_t i = 0; i < rows.size(); i++) {
        char line[240];
        std::snprintf(line, sizeof line, "| %zu | %s | %ld | %.1f | %.1f | %.1f | %.2f |\n", i + 1,
                      rows[i].finished ? "finished" : "failed", rows[i].frames, rows[i].peakKiB / 1024.0,
                      rows[i].atGoalKiB / 1024.0, rows[i].rssKiB / 1024.0, rows[i].heapBytes / 1048576.0);
        md << line;
    }
    char tail[300];
    std::snprintf(tail, sizeof tail,
                  "\nResident memory at the end of the last round against the first: %+.1f %% (at most +5 %%): %s\n",
                  atGoal * 100, ok ? "holds" : "DOES NOT HOLD");
    md << tail;
    std::ofstream(base.outDir + "/rounds.md") << md.str();
    std::fputs(md.str().c_str(), stdout);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    TRunOptions o;
    o.outDir = "playthrough";
    std::string replay;
    TWatch watch;
    int rounds = 0;
    int pauseEvery = 0;
    std::string check;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seed") o.seed = uint32_t(std::strtoul(next().c_str(), nullptr, 10));
        else if (a == "--out") o.outDir = next();
        else if (a == "--stop-after") o.stopAfterLevel = std::atoi(next().c_str());
        else if (a == "--quits") o.quits = std::atoi(next().c_str());
        else if (a == "--fps") o.frameMs = 1000.0 / std::max(1, std::atoi(next().c_str()));
        else if (a == "--draw-every") o.drawEvery = std::max(1, std::atoi(next().c_str()));
        else if (a == "--rounds") rounds = std::max(1, std::atoi(next().c_str()));
        else if (a == "--replay") replay = next();
        else if (a == "--keep-user") o.keepUser = true;
        else if (a == "--quit-frames") {
            o.quitFrom = std::max(1, std::atoi(next().c_str()));
            o.quitTo = std::max(o.quitFrom, std::atoi(next().c_str()));
        }
        else if (a == "--pause-every") pauseEvery = std::max(1, std::atoi(next().c_str()));
        else if (a == "--check") check = next();
        else if (a == "--watch") {
            watch.from = std::atoi(next().c_str());
            watch.to = std::atoi(next().c_str());
        }
        else {
            std::fprintf(stderr, "usage: playthrough [--seed N] [--out DIR] [--stop-after LEVEL] [--quits N] [--fps N] [--draw-every N] [--rounds N] [--keep-user] [--pause-every N] [--quit-frames FROM TO] | --check DIR | --replay FILE [--out DIR] [--watch FROM TO]\n");
            return 2;
        }
    }
    if (!check.empty()) {
        const auto c = CheckStart(check + "/user");
        for (const auto& line : c.lines) std::printf("%s\n", line.c_str());
        std::printf("%s\n", c.ok ? "START OK" : "START BAD");
        return c.ok ? 0 : 1;
    }
    if (pauseEvery > 0) {
        // Escape on a level screen opens the pause screen, which saves every
        // player; the scripted player resumes from it.
        auto rng = std::make_shared<std::mt19937>(o.seed * 7919u + 1);
        o.everyFrame = [rng, pauseEvery](TNavigator& nav) {
            if (!nav.hands().idle() || !TNavigator::LevelScreenKind(TEkran::InputScreen)) return;
            if ((*rng)() % uint32_t(pauseEvery) == 0) nav.hands().then([] { plat::headless::KeyPress(plat::KEY_ESCAPE); });
        };
    }
    if (!replay.empty()) {
        if (watch.to >= 0) watch.dir = o.outDir + "/watch";
        const auto r = PlayReplay(replay, o.outDir + "/replay-user", watch);
        std::printf("%s after %ld frames%s%s\n", r.same ? "replay identical" : "replay DIFFERS", r.frames,
                    r.same ? "" : ": ", r.difference.c_str());
        return r.same ? 0 : 1;
    }
    if (rounds > 0) return PlayRounds(o, rounds);
    const auto r = RunStory(o, StoryPlayers());
    const std::string report = ReportText(r, o);
    std::ofstream(o.outDir + "/report.md") << report;
    std::fputs(report.c_str(), stdout);
    return r.finished ? 0 : 1;
}
