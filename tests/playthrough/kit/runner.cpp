/*
 * Runs the game headless through one or more starts of the program and records them, then checks
 * the recording by replaying it. RunStory drives each start through RunSession with a TNavigator
 * acting every frame. It closes the program at random moments and, on the next start, checks that
 * the profile and any match-3 board in progress come back unchanged. It rewrites report.md as
 * levels are won and at the end writes a text replay: the starting per-user files, plus each
 * start's input tape, frame-digest blocks and file hashes. PlayReplay restores those files, feeds
 * each tape back through the same RunSession and returns the first difference it finds.
 */
#include "runner.h"

#include "start_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <typeinfo>

#include "app/startup.h"
#include "core/globals.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/timing.h"
#include "match3/m3level.h"
#include "match3/board.h"
#include "menus/main_menu.h"
#include "menus/profile_manager.h"
#include "progression/level.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "play/match3/match3_screen.h"
#include "progression/profile.h"
#include "ui/loading.h"
#include "ui/screen.h"

namespace hl = plat::headless;
namespace fs = std::filesystem;

namespace playthrough {

namespace {

// Blocks folds this many consecutive frame digests into one value, so a replay mismatch is
// reported as a 60-frame range: a difference at frame 130 shows as frames 120 to 179.
constexpr int kBlock = 60;   // frames per digest line of a replay

// Thrown from the frame hook to end a session where the run decided to.
struct StopSession {};

// 64-bit FNV-1a: xor in each byte, then multiply. It fingerprints per-user files, so the replay
// stores only a hash per file, not its contents.
uint64_t Fnv(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Reads the whole file as binary; a file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

// Every file of the per-user folder, by its path inside it.
std::map<std::string, std::string> Files(const std::string& dir) {
    // Keys are paths relative to dir in generic form, so they compare equal across platforms and
    // come out sorted. A missing folder gives an empty map.
    std::map<std::string, std::string> out;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return out;
    // Uses the error_code overloads throughout, so a failing entry ends the walk instead of
    // throwing.
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec)) out[fs::relative(it->path(), dir, ec).generic_string()] = ReadAll(it->path());
    }
    return out;
}

// The inverse of Files: recreates each file under dir, making its parent folders first, so a
// replay starts from the recorded per-user files.
void WriteFiles(const std::string& dir, const std::map<std::string, std::string>& files) {
    for (const auto& [rel, bytes] : files) {
        const fs::path p = fs::path(dir) / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
}

// Two lowercase digits per byte, high nibble first: byte 0x1f becomes "1f". An empty file is
// written as "-" so the whitespace-separated replay reader still finds a token for it.
std::string Hex(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s.empty() ? "-" : s;
}
// The inverse of Hex. It expects the lowercase digits Hex writes, and drops a lone trailing digit.
std::string Unhex(const std::string& s) {
    if (s == "-") return {};
    std::string out;
    auto nib = [](char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
    for (size_t i = 0; i + 1 < s.size(); i += 2) out += char(nib(s[i]) * 16 + nib(s[i + 1]));
    return out;
}

// Folds each group of kBlock digests with the same xor-multiply as Fnv: 130 digests give three
// blocks, the last covering only 10 frames.
std::vector<uint64_t> Blocks(const std::vector<uint64_t>& digests) {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < digests.size(); i += kBlock) {
        uint64_t h = 1469598103934665603ull;
        for (size_t k = i; k < std::min(digests.size(), i + kBlock); k++) h = (h ^ digests[k]) * 1099511628211ull;
        out.push_back(h);
    }
    return out;
}

// One start of the program. A recording fills it in; a replay reads the expected values into one
// copy and runs another to compare.
struct TSession {
    uint32_t seed = 0;
    std::vector<hl::TapeEvent> tape;
    int endFrame = -1;        // where the run stopped it; -1: the program ended itself
    int exitCode = -1;
    // One folded hash per kBlock presented frames, from Blocks.
    std::vector<uint64_t> blocks;
    int frames = 0;
    std::map<std::string, uint64_t> files;   // what it left in the per-user folder
};

// One start of the program, to its end: its own exit, or `perFrame` (or the
// stop frame of a replay) throwing StopSession.
void RunSession(const TRunOptions& o, const std::string& userDir, TSession& s, const std::function<void()>& perFrame,
                bool replaying, int watchSession = 0) {
    // The headless platform is set up afresh with the run's desktop size and user folder, and
    // program state is reset, so each start begins as a new process would.
    hl::Options ho;
    ho.desktopW = o.desktopW;
    ho.desktopH = o.desktopH;
    ho.userDir = userDir;
    hl::Init(ho);
    ResetProgramState();
    hl::SetFrameMs(o.frameMs);
    // Keeps a digest of every presented frame; Blocks turns these into the session's fingerprint.
    hl::FrameDigests(true);
    if (o.watchDir.empty()) hl::DrawEvery(o.drawEvery);
    else hl::DrawEvery(o.drawEvery, o.watchFrom, o.watchTo);
    // A replay feeds back the recorded tape and, if the run stopped that start, throws at the same
    // frame so the session ends exactly where it did. A recording captures the input instead.
    if (replaying) {
        hl::PlayInput(s.tape);
        if (s.endFrame >= 0) hl::AtFrame(s.endFrame, [] { throw StopSession{}; });
    } else {
        hl::RecordInput(true);
    }
    // The game's start seed comes from the session, so a replay starts with the same randomness;
    // it is reset after the program ends.
    StartSeed = s.seed;
    std::function<void()> hook;
    // The hook re-arms itself for the next presented frame, so perFrame runs once per frame. It
    // captures itself by reference, which is why it is cleared before this function returns.
    if (perFrame)
        hook = [&] {
            perFrame();
            hl::AtFrame(hl::FramesPresented() + 1, hook);
        };
    // Watching a replay: every frame of the range kept as a picture.
    std::function<void()> keep;
    // Saves each presented frame from watchFrom to watchTo, named by start and frame number,
    // re-arming until watchTo. It is first armed at frame 1 at the earliest.
    if (!o.watchDir.empty()) {
        keep = [&] {
            const int f = hl::FramesPresented();
            if (f >= o.watchFrom && f <= o.watchTo) {
                char name[64];
                std::snprintf(name, sizeof name, "/start%d-frame%06d.png", watchSession, f);
                hl::SavePresentedFrame(o.watchDir + name);
            }
            if (f < o.watchTo) hl::AtFrame(f + 1, keep);
        };
        hl::AtFrame(std::max(1, o.watchFrom), keep);
    }
    // Game setup runs inside the try because an exit or a StopSession can be thrown from it as
    // well as from the main loop. The per-frame hook is armed only after setup.
    try {
        InitGame();
        RegisterScreens();
        if (hook) hl::AtFrame(hl::FramesPresented() + 1, hook);
        Control.mainloop();
    } catch (const hl::ExitCalled& e) {
        s.exitCode = e.code;
    } catch (const StopSession&) {
        // Only a recording takes the stop frame; a replay keeps the recorded one, which it already
        // stopped at.
        if (!replaying) s.endFrame = hl::FramesPresented();
    }
    s.frames = hl::FramesPresented();
    if (!replaying) s.tape = hl::RecordedInput();
    s.blocks = Blocks(hl::PresentedDigests());
    // Drops the lambdas that refer to this call's locals before the program is torn down.
    hook = nullptr;
    keep = nullptr;
    StartSeed.reset();
    EndProgram();
    // Files are hashed after EndProgram, so anything the program writes while ending is included.
    s.files.clear();
    for (const auto& [rel, bytes] : Files(userDir)) s.files[rel] = Fnv(bytes);
}

// Line-based text: header lines, start files as relative path plus hex, then per session a line of
// seed, stop frame, exit code and frame count, followed by tape, blocks and files sections, each
// with its count. PlayReplay reads the same order and skips the label words.
void WriteReplay(const std::string& path, const TRunOptions& o, const std::map<std::string, std::string>& start,
                 const std::vector<TSession>& sessions) {
    std::ofstream out(path);
    out << "dustrider-replay 2\n";
    char ms[64];
    // %.17g prints enough digits for the double to read back bit for bit.
    std::snprintf(ms, sizeof ms, "%.17g", o.frameMs);   // exactly: the clock must tick the same
    out << "frame-ms " << ms << "\n";
    out << "desktop " << o.desktopW << " " << o.desktopH << "\n";
    out << "draw-every " << o.drawEvery << "\n";
    out << "start-files " << start.size() << "\n";
    for (const auto& [rel, bytes] : start) out << rel << " " << Hex(bytes) << "\n";
    for (const auto& s : sessions) {
        out << "session " << s.seed << " " << s.endFrame << " " << s.exitCode << " " << s.frames << "\n";
        out << "tape " << s.tape.size() << "\n";
        for (const auto& e : s.tape) out << hl::TapeLine(e) << "\n";
        out << "blocks " << s.blocks.size() << "\n";
        // Switches back to decimal right away so the counts that follow stay decimal.
        for (uint64_t b : s.blocks) out << std::hex << b << std::dec << "\n";
        out << "files " << s.files.size() << "\n";
        for (const auto& [rel, h] : s.files) out << rel << " " << std::hex << h << std::dec << "\n";
    }
}

// A short description of the screen taking input, for the reports.
std::string ScreenName(const TEkran* s) {
    // A null screen is reported as "nothing". The leading digits are stripped, so "5TMenu" becomes
    // "TMenu".
    if (!s) return "nothing";
    std::string n = typeid(*s).name();
    // The mangled name of a plain class is its length then the name.
    size_t i = 0;
    while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) i++;
    return n.substr(i);
}

}  // namespace

// Builds a profile before a run. It brings up only the globals the profile code needs, creates the
// named profile, and passes each earlier level through the profile's won path. It then sets the
// current level, money, all tutorials as seen and the map as the screen, and saves. Everything is
// torn down afterwards. If CreateNewProfile gives nothing, nothing is saved.
void PrepareProfile(const std::string& userDir, const std::string& name, int level, int money) {
    hl::Options ho;
    ho.userDir = userDir;
    hl::Init(ho);
    ResetProgramState();
    const std::string root = DataRoot;
    // DataRoot points at the game data while levels and match-3 kinds load, and is put back at the
    // end.
    DataRoot = "game/";
    Mouse = std::make_shared<TMouse>();
    GlobalSnd = std::make_shared<TGlobalSnd>();
    CreateUserFolders();
    LevelManager = std::make_shared<TLevelManager>();
    LevelManager->setup();
    M3Game = std::make_shared<TM3Game>();
    M3Game->LoadAllM3Kinds();
    TProfileManager players;
    players.loadProfiles();
    if (auto p = players.CreateNewProfile(name)) {
        ActProfile = p;
        // Level 4, for example, marks levels 1, 2 and 3 won in order, as play would.
        for (int id = 1; id < level; id++) {
            p->levelId = id;
            p->Update_LevelData_Won(0, nullptr);
        }
        p->levelId = level;
        p->QUEST_GetCurrentLevel();
        p->Score = money;
        p->bylTutorial.fill(1);
        p->actScreen = ScreenMap;
        players.saveProfiles();
    }
    ActProfile.reset();
    M3Game.reset();
    LevelManager.reset();
    DataRoot = root;
    EndProgram();
}

namespace {

// A copy of the navigator's records sorted by level id, for the report.
std::vector<TLevelRecord> SortedLevels(const TNavigator& nav) {
    auto levels = nav.levels();
    std::sort(levels.begin(), levels.end(), [](const TLevelRecord& a, const TLevelRecord& b) { return a.level < b.level; });
    return levels;
}

}  // namespace

// Prepares the user folder, snapshots it for the replay, then starts the program again and again
// until a start is stopped by the run or something fails.
TRunResult RunStory(const TRunOptions& o, TKindPlayers players) {
    TRunResult result;
    fs::create_directories(o.outDir);
    const std::string userDir = o.outDir + "/user";
    std::error_code ec;
    // With keepUser the folder's earlier contents stay, so a run can continue from them.
    if (!o.keepUser) fs::remove_all(userDir, ec);
    fs::create_directories(userDir);
    if (o.prepare) o.prepare(userDir);
    // The snapshot is taken after prepare, so a replay begins from exactly these files.
    const auto startFiles = Files(userDir);

    TNavigator nav(o.profileName, o.seed, std::move(players));
    if (o.keepPictures) {
        nav.pictureFolder = o.outDir + "/frames";
        fs::create_directories(nav.pictureFolder);
    }
    // A generator of its own for the close moments and close methods, seeded from the run seed.
    // The closes repeat for the same seed without drawing from the navigator's generator.
    std::mt19937 chance(o.seed * 2654435761u + 17);
    std::vector<TSession> sessions;
    int quitsLeft = o.quits;
    long framesBefore = 0;
    int reportedWon = 0;

    // What the last close left behind, for the next start to be checked against.
    struct TClosed {
        // Set at a close. It is cleared by the menu check when no board was saved, or by the board
        // check in onLevelScreenReady.
        bool pending = false;
        std::string where;
        int levelId = 0, score = 0;
        std::string board;      // the match-3 level's own save text, when one was being played
        bool menuChecked = false;
        int session = 0;        // the start that was closed: only a later one restores
    } closed;

    // Each start gets its own seed: run seed 7 gives 7001, 7002, and so on.
    for (int session = 1; result.failure.empty(); session++) {
        TSession s;
        s.seed = o.seed * 1000u + uint32_t(session);
        // The next close: somewhere in the next few minutes of play.
        long quitAt = quitsLeft > 0 ? long(std::uniform_int_distribution<int>(o.quitFrom, o.quitTo)(chance)) : -1;
        // Set when the goal is reached; the next frame then throws, ending the start with its stop
        // frame recorded.
        bool stopping = false;
        auto perFrame = [&] {
            // Counted over all starts so far, so frameLimit bounds the whole run.
            const long frames = framesBefore + hl::FramesPresented();
            if (frames > o.frameLimit && result.failure.empty())
                result.failure = "no end after " + std::to_string(o.frameLimit) + " frames";
            if (!nav.failure().empty() && result.failure.empty()) result.failure = nav.failure();
            // The throw ends this start; RunSession then records a stop frame, and that ends the
            // loop below.
            if (!result.failure.empty() || stopping) throw StopSession{};
            TEkran* in = TEkran::InputScreen;
            // The first menu after a restart: the player's story as it was left.
            if (closed.pending && !closed.menuChecked && closed.session != session && in && MainMenu &&
                in == MainMenu.get() && MainMenu->per == 1 &&
                MainMenu->fade == 0) {
                // Checked once per close, on a later start only: the profile must come back with
                // the same name, level and money. A mismatch records both sides.
                closed.menuChecked = true;
                TResumeCheck c{session, closed.where, true, ""};
                if (!ActProfile || ActProfile->name != o.profileName || ActProfile->levelId != closed.levelId ||
                    ActProfile->Score != closed.score) {
                    c.ok = false;
                    c.detail = "the player came back as " + (ActProfile ? ActProfile->name + " at level " +
                                                                              std::to_string(ActProfile->levelId) +
                                                                              " with " + std::to_string(ActProfile->Score)
                                                                        : std::string("nobody")) +
                               ", not " + o.profileName + " at level " + std::to_string(closed.levelId) + " with " +
                               std::to_string(closed.score);
                }
                result.resumes.push_back(c);
                // Without a board the menu check finishes the resume check. With one, pending
                // stays until the level screen is ready and the board is compared.
                if (closed.board.empty()) closed.pending = false;
            }
            // Quit at a random moment, as a player closes the window.
            if (quitAt >= 0 && hl::FramesPresented() >= quitAt && (!o.quitWhen || o.quitWhen()) && nav.hands().idle() && in && !(Splash && in == Splash.get()) &&
                ActProfile && ActProfile->name == o.profileName) {
                // Closes only when the hands are idle, off the splash screen and on the run's own
                // profile, and records where the close happened and the profile's level and money.
                closed = TClosed{};
                closed.pending = true;
                closed.session = session;
                closed.where = ScreenName(in);
                if (ActProfile) {
                    closed.levelId = ActProfile->levelId;
                    closed.score = ActProfile->Score;
                }
                // Saves the match-3 level's text only when the match-3 screen takes input and the
                // game is in the playing state.
                auto snapBoard = [&closed] {
                    if (TEkran::InputScreen && MainGame && TEkran::InputScreen == MainGame.get() && MainGame->level &&
                        MainGame->GameState == GS_Playing)
                        closed.board = MainGame->level->SaveToText();
                };
                quitsLeft--;
                quitAt = -1;
                // A coin flip between a window-close request and Alt+F4. For Alt+F4 the board is
                // saved in the queued step just before F4, so it matches the moment of closing.
                if (chance() % 2) {
                    closed.where += " (window closed)";
                    snapBoard();
                    hl::RequestClose();
                } else {
                    closed.where += " (Alt+F4)";
                    nav.hands().then([] { hl::KeyPress(plat::KEY_LALT); });
                    nav.hands().then([snapBoard] {
                        snapBoard();
                        hl::KeyPress(plat::KEY_F4);
                    });
                }
            }
            // The caller's hook sees the navigator before it acts this frame.
            if (o.everyFrame) o.everyFrame(nav);
            nav.frame();
            // The report grows level by level, so a long run shows how far it is.
            if (nav.levelsWon() != reportedWon) {
                reportedWon = nav.levelsWon();
                TRunResult sofar = result;
                sofar.sessions = session;
                sofar.frames = framesBefore + hl::FramesPresented();
                sofar.levels = SortedLevels(nav);
                std::ofstream(o.outDir + "/report.md") << ReportText(sofar, o, true);
            }
            // The story done, the level limit reached, or the caller's own stop condition.
            if (nav.storyDone() || (o.stopAfterLevel > 0 && nav.levelsWon() >= o.stopAfterLevel) ||
                (o.stopWhen && o.stopWhen(nav))) {
                stopping = true;
                if (o.atGoal) o.atGoal();
            }
        };
        // A resumed match-3 board must stand exactly as it was closed.
        nav.onLevelScreenReady = [&](int kind) {
            // Acts only on a later start, and only when a board was saved at the close.
            if (!closed.pending || closed.board.empty() || closed.session == session) return;
            TResumeCheck c{session, closed.where + ", the board", true, ""};
            if (kind != ScreenMatch3 || !MainGame || !MainGame->level) {
                c.ok = false;
                c.detail = "the level in progress did not come back on the match-3 screen";
            } else if (MainGame->level->SaveToText() != closed.board) {
                c.ok = false;
                c.detail = "the board came back different from how it was left";
            }
            result.resumes.push_back(c);
            closed.pending = false;
            closed.board.clear();
        };
        // Before each start the navigator forgets the screens of the last one and notes whether it
        // was closed in a level.
        nav.programStarted();
        RunSession(o, userDir, s, perFrame, false, session);
        // Cleared because it refers to this iteration's session and locals.
        nav.onLevelScreenReady = nullptr;
        framesBefore += s.frames;
        sessions.push_back(std::move(s));
        const auto& last = sessions.back();
        // An exit with no close pending means the program ended by itself. After a close, only a
        // nonzero exit fails: exit 0 after Alt+F4 is fine.
        if (last.exitCode >= 0 && !closed.pending) {
            result.failure = "the program ended by itself (exit " + std::to_string(last.exitCode) + ")";
        } else if (last.exitCode > 0) {
            result.failure = "the program ended with exit " + std::to_string(last.exitCode) + " on a close";
        }
        // A recorded stop frame means the run stopped this start, because it was done or had
        // failed.
        if (last.endFrame >= 0) break;   // the run stopped it: done or failed
    }
    result.sessions = int(sessions.size());
    result.frames = framesBefore;
    result.levels = SortedLevels(nav);
    // Checks run in order and the first failure found is kept.
    if (result.failure.empty()) {
        const bool reached = (o.stopWhen && o.stopWhen(nav)) ||
                             (o.stopAfterLevel > 0 ? nav.levelsWon() >= o.stopAfterLevel : nav.storyDone());
        if (!reached) result.failure = "the run ended before its goal";
        for (const auto& c : result.resumes)
            if (!c.ok && result.failure.empty()) result.failure = "after a restart (" + c.where + "): " + c.detail;
        // A board saved at a close but never compared means the level did not come back.
        if (closed.pending && !closed.board.empty() && result.failure.empty())
            result.failure = "a match-3 level closed in progress was never resumed";
    }
    result.finished = result.failure.empty();
    result.replayPath = o.outDir + "/replay.txt";
    // The replay is written even for a failed run.
    WriteReplay(result.replayPath, o, startFiles, sessions);
    return result;
}

// Game seconds are frames times frameMs over 1000: 3600 frames at 16.67 ms give 60 s. While
// running, the replay path is left out.
std::string ReportText(const TRunResult& r, const TRunOptions& o, bool running) {
    std::ostringstream out;
    out << "# Playthrough, seed " << o.seed << "\n\n";
    out << (running ? std::string("Still running") : r.finished ? "Finished" : "FAILED: " + r.failure) << ". " << r.sessions << " start(s) of the program, "
        << r.frames << " frames (" << int(double(r.frames) * o.frameMs / 1000.0) << " s of game time).\n\n";
    out << "| level | kind | attempts | resumed | moves | money | frames |\n|---|---|---|---|---|---|---|\n";
    for (const auto& l : r.levels)
        out << "| " << l.level << (l.won ? "" : " (not won)") << " | " << l.kind << " | " << l.attempts << " | "
            << l.resumed << " | " << l.moves << " | " << l.money << " | " << l.frames << " |\n";
    if (!r.resumes.empty()) {
        out << "\nRestarts:\n\n";
        for (const auto& c : r.resumes)
            out << "- start " << c.session << ", closed on " << c.where << ": " << (c.ok ? "restored" : "WRONG: " + c.detail)
                << "\n";
    }
    if (!running) out << "\nReplay: " << r.replayPath << "\n";
    return out.str();
}

// Reads the header, rebuilds the user folder from the start files, then runs each recorded start
// with its tape. It compares frame count, exit code, digest blocks and file hashes, and returns at
// the first difference.
TReplayResult PlayReplay(const std::string& path, const std::string& userDir, const TWatch& watch) {
    TReplayResult res;
    std::ifstream in(path);
    std::string word;
    TRunOptions o;
    o.watchDir = watch.dir;
    o.watchFrom = watch.from;
    o.watchTo = watch.to;
    if (!o.watchDir.empty()) fs::create_directories(o.watchDir);
    // Returns a copy of res marked as different, with the reason.
    auto fail = [&](const std::string& why) {
        res.same = false;
        res.difference = why;
        return res;
    };
    int version = 0;
    if (!(in >> word >> version) || word != "dustrider-replay" || version < 1 || version > 2)
        return fail("not a replay file");
    size_t n = 0;
    in >> word >> o.frameMs >> word >> o.desktopW >> o.desktopH;
    // Version 1 files have no draw-every line.
    o.drawEvery = 1;   // version 1 drew every frame
    if (version >= 2) in >> word >> o.drawEvery;
    in >> word >> n;
    std::map<std::string, std::string> start;
    for (size_t i = 0; i < n; i++) {
        std::string rel, hex;
        in >> rel >> hex;
        start[rel] = Unhex(hex);
    }
    std::error_code ec;
    // The folder is wiped so only the recorded start files are present.
    fs::remove_all(userDir, ec);
    fs::create_directories(userDir);
    WriteFiles(userDir, start);
    int index = 0;
    while (in >> word && word == "session") {
        index++;
        TSession want;
        in >> want.seed >> want.endFrame >> want.exitCode >> want.frames >> word >> n;
        std::string line;
        // Consumes the rest of the line holding the tape count, so each tape line is then read
        // whole.
        std::getline(in, line);
        for (size_t i = 0; i < n; i++) {
            std::getline(in, line);
            hl::TapeEvent e;
            if (!hl::ParseTapeLine(line, e)) return fail("a broken input line in session " + std::to_string(index));
            want.tape.push_back(e);
        }
        in >> word >> n;
        for (size_t i = 0; i < n; i++) {
            uint64_t b = 0;
            in >> std::hex >> b >> std::dec;
            want.blocks.push_back(b);
        }
        in >> word >> n;
        for (size_t i = 0; i < n; i++) {
            std::string rel;
            uint64_t h = 0;
            in >> rel >> std::hex >> h >> std::dec;
            want.files[rel] = h;
        }
        // The run starts from a copy so RunSession gets the seed, tape and stop frame. It
        // overwrites frames, exit code, blocks and files for comparison.
        TSession got = want;
        RunSession(o, userDir, got, nullptr, true, index);
        res.frames += got.frames;
        const std::string where = "start " + std::to_string(index) + ": ";
        if (got.frames != want.frames)
            return fail(where + std::to_string(got.frames) + " frames instead of " + std::to_string(want.frames));
        if (got.exitCode != want.exitCode) return fail(where + "the program ended differently");
        // Block b covers frames b*60 to b*60+59, so block 2 reports frames 120 to 179.
        for (size_t b = 0; b < want.blocks.size(); b++)
            if (b >= got.blocks.size() || got.blocks[b] != want.blocks[b])
                return fail(where + "frames " + std::to_string(b * kBlock) + " to " + std::to_string(b * kBlock + kBlock - 1) +
                            " differ");
        // A missing or changed file is named first; otherwise the replay left a file the recording
        // did not.
        if (got.files != want.files) {
            for (const auto& [rel, h] : want.files)
                if (!got.files.count(rel) || got.files[rel] != h) return fail(where + "the file " + rel + " differs");
            return fail(where + "a file was left that the recording did not leave");
        }
    }
    res.same = true;
    return res;
}

}  // namespace playthrough
