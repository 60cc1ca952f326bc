// The scripted player through the whole story, or a replay of a run.
//
//   playthrough [--seed N] [--out DIR] [--stop-after LEVEL] [--quits N] [--fps N]
//       plays from a fresh per-user folder (DIR/user) and writes DIR/report.md,
//       DIR/frames/level-NN.png (the last frame of each level) and
//       DIR/replay.txt; exit 0 when the story (or LEVEL) was finished. The
//       virtual clock runs at N frames a second (60, as the game; fewer
//       frames make a quicker run)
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
#include <string>

#include "runner.h"

using namespace playthrough;

int main(int argc, char** argv) {
    TRunOptions o;
    o.outDir = "playthrough";
    std::string replay;
    TWatch watch;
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
        else if (a == "--replay") replay = next();
        else if (a == "--watch") {
            watch.from = std::atoi(next().c_str());
            watch.to = std::atoi(next().c_str());
        }
        else {
            std::fprintf(stderr, "usage: playthrough [--seed N] [--out DIR] [--stop-after LEVEL] [--quits N] [--fps N] | --replay FILE [--out DIR] [--watch FROM TO]\n");
            return 2;
        }
    }
    if (!replay.empty()) {
        if (watch.to >= 0) watch.dir = o.outDir + "/watch";
        const auto r = PlayReplay(replay, o.outDir + "/replay-user", watch);
        std::printf("%s after %ld frames%s%s\n", r.same ? "replay identical" : "replay DIFFERS", r.frames,
                    r.same ? "" : ": ", r.difference.c_str());
        return r.same ? 0 : 1;
    }
    TKindPlayers players{MakeMatch3Player(), MakeHiddenObjectPlayer(), MakeGunfightPlayer(), MakeShopPlayer(),
                         ShopWorthVisiting};
    const auto r = RunStory(o, std::move(players));
    const std::string report = ReportText(r, o);
    std::ofstream(o.outDir + "/report.md") << report;
    std::fputs(report.c_str(), stdout);
    return r.finished ? 0 : 1;
}
