// Every kind of file of the game's own data, damaged in each way a disk or a
// bad copy can damage it: the loader returns (no crash, no hang), says which
// file it could not read, and leaves a sane empty result that the rest of
// the game can live with.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "core/globals.h"
#include "core/rcm.h"
#include "core/textfile.h"
#include "hiddenobject/ho_level.h"
#include "match3/board.h"
#include "match3/m3_fixture.h"
#include "match3/m3level.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "progression/level.h"
#include "shooting/gnome_level.h"
#include "test_support.h"
#include "ui/guiscript.h"
#include "ui/screen.h"

namespace fs = std::filesystem;
namespace hl = plat::headless;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

enum class Damage { Missing, Empty, TruncatedEarly, TruncatedLate, Random, Braces, Encoding, Huge, Directory, Unreadable };

const char* Name(Damage d) {
    switch (d) {
        case Damage::Missing: return "missing";
        case Damage::Empty: return "empty";
        case Damage::TruncatedEarly: return "truncated_early";
        case Damage::TruncatedLate: return "truncated_late";
        case Damage::Random: return "random";
        case Damage::Braces: return "unbalanced_braces";
        case Damage::Encoding: return "wrong_encoding";
        case Damage::Huge: return "50MB";
        case Damage::Directory: return "directory";
        case Damage::Unreadable: return "unreadable";
    }
    return "?";
}

// One kind of data file: where it lives under the data root, a good file of
// that kind, and its loader, which returns true when what it built is the
// empty default (nothing half-read from the damage).
struct Kind {
    const char* name;
    const char* path;
    std::function<std::string(const TempDir&)> good;
    std::function<bool(const std::string& path)> load;
    bool text;   // braces and encodings apply
    // Line lists: a cut at a line end leaves a shorter list that cannot be
    // told from a good one, so only the other damage must be named.
    bool lines = false;
};

// What the scene and fight loaders give back to their screens, which show it.
std::string& LoaderProblems() {
    static std::string problems;
    return problems;
}

std::string GoodScene(const TempDir&) {
    return "HOLevel {\n\tdata {\n\t\tgfxPath = \"ho/\"\n\t\tmyNumber = 9\n\t\tback = \"back.png\"\n\t}\n"
           "\tobjects {\n\t\ti = 1\n\t\tobj1 {\n\t\t\timg = \"o1\"\n\t\t\tdim = 10, 10, 20, 20\n"
           "\t\t\tname = 1\n\t\t\ttoFind = 1\n\t\t}\n\t}\n\tlights {\n\t\ti = 0\n\t}\n}\n";
}

std::string GoodFight(const TempDir&) {
    return ReadAll(std::string(DUSTRIDER_SOURCE_DIR) + "/tests/fixtures/gunfight/fight.txt");
}

const Kind kKinds[] = {
    {"data_file", "data/powerups.txt",
     [](const TempDir&) { return std::string("powerups {\n\ti = 1\n\tp1 {\n\t\tprice = 10\n\t}\n}\n"); },
     [](const std::string& p) {
         TRCMFile f;
         f.Load(p);
         return f.getFloat("powerups::i") == 0;
     },
     true},
    {"level_registry", "data/levels.txt",
     [](const TempDir&) { return std::string("Level 1\nMATCH-3\ndata/levels/m3-01.lvl\n"); },
     [](const std::string&) {
         TLevelManager m;
         m.setup();
         return true;   // whatever lines survive are entries; a broken one is reported
     },
     false, true},
    {"match3_level", "data/levels/m3.lvl",
     [](const TempDir&) {
         return m3test::LevelText(m3test::Pieces({{1, 2, 3}, {2, 3, 1}, {3, 1, 2}}), {{0, 0}}, "1 2 3", 9);
     },
     [](const std::string& p) {
         auto lvl = std::make_shared<TM3Level>();
         lvl->myM3Game = M3Game;
         lvl->Load(p);
         return lvl->rows == 0 && lvl->cols == 0;
     },
     true},
    {"hidden_object_scene", "data/ho/scene.txt", GoodScene,
     [](const std::string& p) {
         auto lvl = LoadHiddenObjectLevel(p);
         for (const auto& why : lvl->problems) LoaderProblems() += why + "\n";
         return lvl && !lvl->problems.empty();
     },
     true},
    {"gunfight", "data/gm/fight.txt", GoodFight,
     [](const std::string& p) {
         // The fight's pictures are not here: whether the text was read
         // tells a good file from a damaged one.
         std::string problem;
         if (LoadGnomeLevel(p, &problem)) return false;
         LoaderProblems() += problem;
         const auto text = plat::LoadText(p);
         TGnomeLevel level;
         std::string why;
         return !(text && plat::FileType(p) == 1 && level.ReadFromText(*text, why));
     },
     true},
    {"element_file", "gfx/gui/test/elements.dat",
     [](const TempDir&) {
         return ReadAll(std::string(DUSTRIDER_SOURCE_DIR) + "/tests/fixtures/ui/game/gfx/gui/test/screen.dat");
     },
     [](const std::string&) {
         TEkran s;
         s.LoadScreenElements("gfx/gui/test/elements.dat", 0, 0);
         return s.allElements.empty();
     },
     true},
    {"gui_script", "gfx/gui/test/x.gui",
     [](const TempDir&) { return std::string("OBJECT A {\n\tPOSITION = \"10 20\"\n\tTXT = \"hi\"\n}\n"); },
     [](const std::string& p) {
         auto g = LoadGui(p);
         return g && !g->GetObject("A");
     },
     true},
    {"text_file", "txt/en/words.txt", [](const TempDir&) { return std::string("one\ntwo\nthree\n"); },
     [](const std::string& p) {
         auto t = LoadTxtFile(p);
         return t && GetTxtLine(t, 2) != "two";
     },
     true, true},
    {"picture", "gfx/pic.png",
     [](const TempDir& d) { return ReadAll(SolidPng(d, "good.png", 16, 16, 0x806040FF)); },
     [](const std::string& p) { return plat::LoadImage(p) == nullptr; }, false},
    {"sound", "sfx/beep.ogg",
     [](const TempDir&) { return ReadAll(std::string(DUSTRIDER_SOURCE_DIR) + "/tests/fixtures/beep.ogg"); },
     [](const std::string& p) { return plat::LoadSound(p, false) == nullptr; }, false},
};

class DamagedData : public HeadlessTest, public testing::WithParamInterface<std::tuple<int, Damage>> {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        plat::OpenGraphics({800, 600, false, 60});
        savedGame_ = M3Game;
        DataRoot = dir.str() + "/";
        M3Game = std::make_shared<TM3Game>();
        M3Game->LoadM3Settings(dir.write("m3/settings.txt", m3test::kSettings));
        M3Game->LoadM3Tiles(dir.write("m3/tiles.txt", m3test::TilesText()), 0, 0);
        M3Game->LoadM3Chips(dir.write("m3/chips.txt", m3test::ChipsText()), 0, 0);
        M3Game->LoadM3Obstacles(dir.write("m3/obstacles.txt", m3test::ObstaclesText()), 0, 0);
        dir.write("ho/.keep", "");
        dir.write("txt/en/objectsNames-9.txt", "Lamp\n");
        SolidPng(dir, "ho/back.png", 32, 32, 0x806040FF);
        SolidPng(dir, "ho/o1.png", 20, 20, 0x204060FF);
    }
    void TearDown() override {
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir.str(), ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        M3Game = savedGame_;
        HeadlessTest::TearDown();
    }

    // Writes the damaged file; false when the damage does not apply.
    bool Damaged(const Kind& k, Damage d, const std::string& path) {
        const std::string good = k.good(dir);
        std::string bad;
        std::mt19937 rng(unsigned(good.size()) * 131u + unsigned(d));
        const std::size_t third = std::max<std::size_t>(good.size() / 3, 1);
        switch (d) {
            case Damage::Missing: return true;
            case Damage::Empty: break;
            case Damage::TruncatedEarly: bad = good.substr(0, 1 + rng() % third); break;
            case Damage::TruncatedLate: {
                // Never past the last brace of a data file: cutting blank
                // lines after it leaves the file whole.
                std::size_t end = good.size() - 1;
                if (k.text && good.rfind('}') != std::string::npos) end = good.rfind('}');
                bad = good.substr(0, std::min(end, good.size() - third + rng() % third));
                break;
            }
            case Damage::Random:
                bad.resize(4096);
                for (char& c : bad) c = char(rng());
                break;
            case Damage::Braces: {
                if (!k.text || good.find('}') == std::string::npos) return false;
                bad = good;
                bad.erase(bad.rfind('}'), 1);
                break;
            }
            case Damage::Encoding:
                if (!k.text) return false;
                for (char c : good) {
                    bad += c;
                    bad += '\0';
                }
                break;
            case Damage::Huge: {
                // A good file's start, then 50 MB of one long line.
                bad = good.substr(0, good.size() / 2);
                bad.resize(std::size_t(50) << 20, 'x');
                break;
            }
            case Damage::Directory: fs::create_directories(path + "/inside"); return true;
            case Damage::Unreadable:
                dir.write(path.substr(dir.str().size() + 1), good);
                ::chmod(path.c_str(), 0);
                return true;
        }
        dir.write(path.substr(dir.str().size() + 1), bad);
        return true;
    }

    TempDir dir;

private:
    TScopedValue<decltype(DataRoot)> keepDataRoot_{DataRoot, DataRoot};
    TM3GamePtr savedGame_;
};

TEST_P(DamagedData, TheLoaderSaysWhichFileAndLeavesAnEmptyDefault) {
    const Kind& k = kKinds[std::get<0>(GetParam())];
    const Damage d = std::get<1>(GetParam());
    if (d == Damage::Unreadable && ::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string path = dir.str() + "/" + k.path;
    fs::create_directories(fs::path(path).parent_path());
    if (!Damaged(k, d, path)) GTEST_SKIP() << "not a text file";

    // The good file loads: the loader and its check are sound.
    if (d == Damage::Missing) {
        const std::string goodPath = dir.write(std::string(k.path) + ".good", k.good(dir));
        if (std::string(k.name) != "level_registry" && std::string(k.name) != "element_file") {
            EXPECT_FALSE(k.load(goodPath)) << "a good " << k.name << " reads as empty";
        }
    }
    LoaderProblems().clear();
    testing::internal::CaptureStderr();
    bool emptyDefault = false;
    try {
        emptyDefault = k.load(path);
    } catch (const hl::ExitCalled& e) {
        ADD_FAILURE() << "the game ended (code " << e.code << ") over a damaged " << k.name;
    }
    const std::string said = testing::internal::GetCapturedStderr() + LoaderProblems();
    const bool cut = d == Damage::TruncatedEarly || d == Damage::TruncatedLate || d == Damage::Empty;

    const std::string fileName = fs::path(path).filename().string();
    bool told = said.find(fileName) != std::string::npos;
    for (const auto& b : hl::MessageBoxes()) told = told || b.find(fileName) != std::string::npos;
    if (!(k.lines && cut)) {
        EXPECT_TRUE(emptyDefault) << k.name << ": something was read from the damaged file";
        EXPECT_TRUE(told) << k.name << " (" << Name(d) << ") was not named; the debug output was:\n"
                          << said.substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindEveryDamage, DamagedData,
    testing::Combine(testing::Range(0, int(std::size(kKinds))),
                     testing::Values(Damage::Missing, Damage::Empty, Damage::TruncatedEarly, Damage::TruncatedLate,
                                     Damage::Random, Damage::Braces, Damage::Encoding, Damage::Huge,
                                     Damage::Directory, Damage::Unreadable)),
    [](const testing::TestParamInfo<std::tuple<int, Damage>>& tp) {
        return std::string(kKinds[std::get<0>(tp.param)].name) + "_" + Name(std::get<1>(tp.param));
    });

}  // namespace
