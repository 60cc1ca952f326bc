// Plays every match-3 level of the story many times with a simple player on
// the real board rules (headless, no window) and prints per level the win
// rate, the moves left at a win and what ended the losses.
//
//   level_check [--data DIR] [--games N] [--seed S] [--readme FILE] [--floor]
//
// --data     the built data folder (default "game/")
// --games    games per level (default 200)
// --readme   also writes the table into FILE between the two marker lines
//            "<!-- levels-report -->" and "<!-- /levels-report -->"
// --floor    exits 1 when a level's win rate is under its floor (see Floor)
// --needs    instead plays without a move limit and prints, per level, the
//            moves that would let the player win 50 %, 70 %, ... of the games
//            (the game runs the same whatever the allowance, so these are exact
//            for the same seeds): a guide for setting HowManyMoves.txt
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/level_base.h"
#include "level_check/playout.h"
#include "match3/board.h"
#include "match3/m3level.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "progression/level.h"

namespace {

// The least win rate the simple player must reach. The first boards teach
// the game and must hardly ever be lost; later ones may be hard for a
// player who never looks for the best chain and never buys a tool, but
// every level must be won often enough that a real player is never stuck.
double Floor(int32_t levelId) {
    if (levelId <= 10) return 0.80;
    if (levelId <= 20) return 0.40;
    return 0.20;
}

const char* kBegin = "<!-- levels-report -->";
const char* kEnd = "<!-- /levels-report -->";

struct Row {
    int32_t id = 0;
    std::string file;
    int32_t rows = 0, cols = 0, clearings = 0, characters = 0;
    levelcheck::Summary s;
};

std::string Percent(double v) {
    char b[16];
    std::snprintf(b, sizeof b, "%.0f %%", v * 100);
    return b;
}

std::string Num(double v) {
    char b[16];
    std::snprintf(b, sizeof b, v == int(v) ? "%.0f" : "%.1f", v);
    return b;
}

std::string Table(const std::vector<Row>& rows, int32_t games) {
    std::string t = "| level | board | clearings | moves | win rate | moves left at a win (median) | "
                    "moves used at a win (median) | losses: out of moves / no chain / stalled | floor |\n"
                    "|---:|---|---:|---:|---:|---:|---:|---|---:|\n";
    for (const auto& r : rows) {
        const bool free = r.id == 2;
        t += "| " + std::to_string(r.id) + " | " + std::to_string(r.rows) + " x " + std::to_string(r.cols) +
             (r.characters ? ", rider" : "") + " | " + std::to_string(r.clearings) + " | " +
             (free ? std::string("free") : std::to_string(r.s.allowance)) + " | " + Percent(r.s.WinRate()) + " | " +
             (r.s.wins && !free ? Num(r.s.medianMovesLeft) : "-") + " | " +
             (r.s.wins ? Num(r.s.medianMovesMade) : "-") + " | " + std::to_string(r.s.outOfMoves) + " / " +
             std::to_string(r.s.noChain) + " / " + std::to_string(r.s.stalled) + " | " + Percent(Floor(r.id)) +
             " |\n";
    }
    t += "\n" + std::to_string(games) + " games per level.\n";
    return t;
}

bool WriteIntoReadme(const std::string& path, const std::string& table) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "level_check: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    const auto b = text.find(kBegin);
    const auto e = text.find(kEnd);
    if (b == std::string::npos || e == std::string::npos || e < b) {
        std::fprintf(stderr, "level_check: %s has no \"%s\" ... \"%s\" section; left as it was\n", path.c_str(),
                     kBegin, kEnd);
        return false;
    }
    text = text.substr(0, b) + kBegin + "\n" + table + text.substr(e);
    std::ofstream(path, std::ios::binary) << text;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data = "game/", readme;
    int32_t games = 200;
    uint32_t seed = 1;
    bool floor = false, needs = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "level_check: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--data")
            data = next();
        else if (a == "--games")
            games = std::max(1, std::atoi(next().c_str()));
        else if (a == "--seed")
            seed = uint32_t(std::strtoul(next().c_str(), nullptr, 10));
        else if (a == "--readme")
            readme = next();
        else if (a == "--floor")
            floor = true;
        else if (a == "--needs")
            needs = true;
        else {
            std::fprintf(stderr, "level_check: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (data.empty() || data.back() != '/') data += '/';

    plat::headless::Init();
    plat::OpenGraphics({1024, 768, false, 60});
    DataRoot = data;
    if (plat::FileType(DataRoot + "data/levels.txt") != 1) {
        std::fprintf(stderr, "level_check: %sdata/levels.txt is missing (build the game's data first)\n",
                     DataRoot.c_str());
        return 2;
    }
    auto game = std::make_shared<TM3Game>();
    M3Game = game;
    game->LoadAllM3Kinds();
    if (plat::FileType(DataRoot + "data/match-3/characters.txt") == 1)
        game->LoadM3Characters(DataRoot + "data/match-3/characters.txt", 0, 0);
    TLevel::SetupMoves();
    TLevelManager registry;
    registry.setup();

    levelcheck::Player player(game);
    std::vector<Row> rows;
    int failures = 0;
    for (const auto& entry : registry.levels) {
        if (entry->typ != LevelKindMatch3) continue;
        Row r;
        r.id = entry->id;
        r.file = DataRoot + entry->url;
        {
            auto probe = std::make_shared<TM3Level>();
            probe->myM3Game = game;
            probe->Load(r.file);
            probe->Init(1);
            r.rows = probe->rows;
            r.cols = probe->cols;
            r.clearings = probe->TilesCounter;
            r.characters = int32_t(probe->characters.size());
            const int32_t own = probe->Moves;
            probe->Free();
            r.s.allowance = own != 0 ? own : MovesForLevel(entry->id);
        }
        if (needs) {
            auto s = player.PlayMany(r.file, r.id, 9999, games, seed + uint32_t(r.id) * 100000u);
            std::sort(s.movesMadeAtWins.begin(), s.movesMadeAtWins.end());
            std::printf("level %d (now %d, %d clearings):", r.id, r.s.allowance, r.clearings);
            for (double q : {0.5, 0.7, 0.8, 0.9, 0.95, 0.98}) {
                const auto k = std::size_t(std::max(1.0, std::ceil(q * games))) - 1;
                if (k < s.movesMadeAtWins.size())
                    std::printf(" %.0f%%:%d", q * 100, s.movesMadeAtWins[k]);
                else
                    std::printf(" %.0f%%:-", q * 100);
            }
            std::printf("\n");
            continue;
        }
        r.s = player.PlayMany(r.file, r.id, r.s.allowance, games, seed + uint32_t(r.id) * 100000u);
        std::fprintf(stderr, "level %2d: %3.0f %% won\n", r.id, r.s.WinRate() * 100);
        if (r.s.WinRate() < Floor(r.id)) {
            ++failures;
            if (floor)
                std::fprintf(stderr, "level_check: level %d (%s) is won %.0f %% of the time, under its floor of %.0f %%\n",
                             r.id, entry->url.c_str(), r.s.WinRate() * 100, Floor(r.id) * 100);
        }
        rows.push_back(r);
    }
    game->FreeLevel();
    M3Game.reset();
    plat::ShutdownBackend();
    if (needs) return 0;
    const std::string table = Table(rows, games);
    std::fwrite(table.data(), 1, table.size(), stdout);
    if (!readme.empty() && !WriteIntoReadme(readme, table)) return 1;
    if (rows.empty()) {
        std::fprintf(stderr, "level_check: no match-3 level in the registry\n");
        return 1;
    }
    return floor && failures ? 1 : 0;
}
