/*
 * Keeps one process-wide backend, created lazily, and routes every public call through B(). Input
 * queries read counters in the backend's InputState, and most of them reset what they read, so
 * each press, release or queued character is reported once. Mouse positions are scaled from window
 * units to virtual units. Randomness comes from one mt19937 with a fixed starting seed, so a run
 * repeats until SeedRnd is called. Audio calls update the channel's own fields and forward to the
 * backend's audio object only when it exists.
 */
#include <algorithm>
// Backend selection and the small services every backend shares: input
// queries, the clock, chance, messages and audio dispatch.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "platform/encoding.h"
#include "platform/internal.h"
#include "platform/userfs.h"

namespace plat {

namespace {
// The only backend. SetBackend and InitBackend replace it, ShutdownBackend empties it, and B()
// refills an empty slot.
std::unique_ptr<Backend> gBackend;
// Fixed seed: every run draws the same sequence unless SeedRnd reseeds it.
std::mt19937 gRng(12345);
}  // namespace

// Defined in the headless backend file with default options.
std::unique_ptr<Backend> MakeHeadlessBackendDefault();

// After ShutdownBackend, the next call here builds a fresh headless backend.
Backend& B() {
    // Library code may run before a test picks a backend (loading a data
    // file, say); the headless one is the harmless default.
    if (!gBackend) gBackend = MakeHeadlessBackendDefault();
    return *gBackend;
}
// Lets destructors test for a backend without creating one, as B() would.
bool HaveBackend() { return gBackend != nullptr; }
// Assigning destroys the previous backend, together with its renderer and audio.
void SetBackend(std::unique_ptr<Backend> b) { gBackend = std::move(b); }

// Every kind other than Sdl gets the headless backend.
void InitBackend(BackendKind kind) {
    if (kind == BackendKind::Sdl) gBackend = MakeSdlBackend();
    else gBackend = MakeHeadlessBackendDefault();
}
void ShutdownBackend() { gBackend.reset(); }
// Goes through B(), so with no backend this creates the headless default.
BackendKind CurrentBackend() { return B().kind(); }

// ------------------------------------------------------------ display glue

bool OpenGraphics(const DisplayMode& mode) {
    // The backend records the mode it really has, asked for or not.
    bool ok = B().openGraphics(mode);
    // Called whether or not opening succeeded. The headless backend, for one, destroys its old
    // renderer before it tries to make a new one.
    RendererChanged();
    return ok;
}
DisplayMode CurrentMode() { return B().mode; }
std::string DisplayProblem() { return B().displayProblem(); }
int DesktopWidth() { return B().desktopW(); }
int DesktopHeight() { return B().desktopH(); }
void SetWindowTitle(const std::string& t) { B().setTitle(t); }
// Returns false without touching the backend when the image cannot be decoded.
bool SetWindowIcon(const std::string& pngPath) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!DecodeImageFile(pngPath, "window icon", w, h, rgba)) return false;
    B().setIcon(w, h, rgba);
    return true;
}
// Losing focus or minimising clears the held keys, so a key released while away does not stay
// down. Hit counts and queued characters are kept. A close request stays set until
// AppCloseRequested reads it.
void ApplyWindowChange(InputState& in, WindowChange change) {
    switch (change) {
        case WindowChange::FocusLost:
        case WindowChange::Minimized:
            in.suspended = true;
            in.down.fill(false);
            break;
        case WindowChange::FocusGained:
        case WindowChange::Restored: in.suspended = false; break;
        case WindowChange::CloseRequest: in.closeRequested = true; break;
    }
}
bool AppSuspended() { return B().input.suspended; }
// Reads and clears the flag, so each request reports true once.
bool AppCloseRequested() {
    bool r = B().input.closeRequested;
    B().input.closeRequested = false;
    return r;
}
namespace {
// Runs at most once per frame. hookedFrame holds the FramesEnded value at its last run; -1 lets it
// run on the first poll.
std::function<void()> pollHook;
int hookedFrame = -1;
}  // namespace
void SetPollHook(std::function<void()> hook) {
    pollHook = std::move(hook);
    // Resetting lets a new hook run even within a frame in which the old one already ran.
    hookedFrame = -1;
}
void PollSystem() {
    // Some frames poll more than once (the timer and a screen's own wait).
    if (pollHook && FramesEnded() != hookedFrame) {
        hookedFrame = FramesEnded();
        // The hook runs before this poll's backend events are pumped.
        pollHook();
    }
    B().pollEvents();
}

// ------------------------------------------------------------ input

int KeyHit(int key) {
    // Key 0 and keys outside the table give 0, the same range KeyDown accepts.
    if (key <= 0 || key >= KEY_COUNT) return 0;
    int n = B().input.hits[key];
    B().input.hits[key] = 0;
    return n;
}
// Counts Alt+Enter presses since the last read, then clears the count.
int AltEnterHit() {
    const int n = B().input.altEnterHits;
    B().input.altEnterHits = 0;
    return n;
}
bool KeyDown(int key) { return key > 0 && key < KEY_COUNT && B().input.down[key]; }
// First in, first out. A return of 0 means the queue is empty.
int GetChar() {
    auto& q = B().input.chars;
    if (q.empty()) return 0;
    int c = q.front();
    q.pop_front();
    return c;
}
// A key still physically held reads as up until the backend marks it down again.
void FlushKeys() {
    auto& in = B().input;
    in.altEnterHits = 0;
    in.hits.fill(0);
    in.down.fill(false);
    in.chars.clear();
}
// Buttons outside 1–3 read as 0. The count is cleared by the read.
int MouseHit(int button) {
    if (button < 1 || button > 3) return 0;
    int n = B().input.mouseHits[button];
    B().input.mouseHits[button] = 0;
    return n;
}
int MouseReleased(int button) {
    if (button < 1 || button > 3) return 0;
    int n = B().input.mouseReleases[button];
    B().input.mouseReleases[button] = 0;
    return n;
}
bool MouseDown(int button) { return button >= 1 && button <= 3 && B().input.mouseDown[button]; }
// Not cleared on read: it is the running wheel total the backend accumulates.
int MouseZ() { return B().input.wheel; }
// Scales window units to virtual units, e.g. winX 1000 in a 2048-wide window with virtual width
// 1024 gives 500. Gives 0 while the window width is not positive.
float MouseX() {
    int ww = B().windowW();
    return ww > 0 ? B().input.winX * VirtualWidth() / ww : 0;
}
float MouseY() {
    int wh = B().windowH();
    return wh > 0 ? B().input.winY * VirtualHeight() / wh : 0;
}
// Position and wheel total are left as they are.
void FlushMouse() {
    auto& in = B().input;
    in.mouseHits.fill(0);
    in.mouseReleases.fill(0);
    in.mouseDown.fill(false);
}
void ShowMouse() { B().setPointerVisible(true); }
void HideMouse() { B().setPointerVisible(false); }

// ------------------------------------------------------------ time, chance, messages

int Millisecs() { return B().millisecs(); }
// Wall time since the first call (which returns 0), independent of the backend clock, which is
// virtual under the headless backend.
int RealMillisecs() {
    static const auto start = std::chrono::steady_clock::now();
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}
void SeedRnd(uint32_t seed) { gRng.seed(seed); }
// Inclusive at both ends; reversed bounds are swapped, so RandInt(3, 1) yields 1, 2 or 3. The span
// is computed in 64 bits, so the full int range gives 2^32 without overflow.
int RandInt(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    uint64_t span = uint64_t(int64_t(hi) - lo) + 1;
    return int(int64_t(lo) + int64_t(gRng() % span));
}
float RandFloat(float lo, float hi) {
    // Dividing a 32-bit draw by 2^32 puts t in [0, 1).
    double t = gRng() / 4294967296.0;
    return float(lo + (hi - lo) * t);
}
// Flushed at once so each line is out even if the process then aborts.
void DebugLog(const std::string& line) {
    std::fprintf(stderr, "[dustrider] %s\n", line.c_str());
    std::fflush(stderr);
}
// Works in code points, not bytes. With width 10, "alpha beta gamma" fills "alpha beta" exactly;
// the following space is dropped and "gamma" starts a new line, giving "alpha beta\ngamma".
// Explicit newlines always break.
std::string WrapMessageText(const std::string& utf8, int columns) {
    // A width below 8 is raised to 8.
    const std::size_t width = std::size_t(std::max(columns, 8));
    std::u32string out;
    std::u32string line;   // the line being filled
    auto flush = [&] {
        while (!line.empty() && line.back() == U' ') line.pop_back();
        out += line;
        out += U'\n';
        line.clear();
    };
    const std::u32string text = Utf8ToU32(utf8);
    std::size_t i = 0;
    // Runs one step past the end so the last line is flushed. Empty input yields a single "\n",
    // which the final pop removes, giving "".
    while (i <= text.size()) {
        if (i == text.size() || text[i] == U'\n') {
            flush();
            ++i;
            continue;
        }
        if (text[i] == U' ') {
            // Spaces are dropped at a line start and on a full line, so no line begins with a
            // space or overflows because of one.
            if (!line.empty() && line.size() < width) line += U' ';
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != U' ' && text[end] != U'\n') ++end;
        std::u32string word = text.substr(i, end - i);
        i = end;
        // A word that does not fit the rest of the line moves to a fresh line.
        if (!line.empty() && line.size() + word.size() > width) flush();
        // A word longer than a line (a path) is cut, after a slash if one is near.
        while (line.size() + word.size() > width) {
            // The line is always empty here, so room equals the width. With width 10,
            // "abcdef/ghijklm" has its slash at 6; 7 > 5, so it is cut to "abcdef/" and "ghijklm".
            // With "abc/defghijklmn" the slash gives only 4, which is not above 5, so the cut
            // stays at 10.
            const std::size_t room = width - line.size();
            std::size_t cut = room;
            const std::size_t slash = word.rfind(U'/', room - 1);
            if (slash != std::u32string::npos && slash + 1 > room / 2) cut = slash + 1;
            line += word.substr(0, cut);
            word.erase(0, cut);
            flush();
        }
        line += word;
    }
    // Every flush adds a newline, so exactly one trailing newline is removed.
    if (!out.empty()) out.pop_back();   // the last line has no break after it
    return U32ToUtf8(out);
}

// e.g. width 640 gives 60 columns, 1280 gives 140 and is clamped to 80, and 320 gives 20 and is
// raised to 24.
int MessageBoxColumns(int screenWidth) {
    // The system box draws about 8 pixels a character and keeps margins;
    // past 80 columns a line is hard to read anyway.
    return std::clamp((screenWidth - 160) / 8, 24, 80);
}

void MessageBox(const std::string& title, const std::string& text) {
    // Logged before the box is shown, so the text also reaches stderr.
    DebugLog("message box: " + title + ": " + text);
    B().messageBox(title, text);
}
void Exit(int code) {
    // The headless backend throws ExitCalled here, so under tests control leaves by exception and
    // never reaches the abort.
    B().exitNow(code);
    std::abort();   // a backend that returned from exitNow
}

// ------------------------------------------------------------ audio

SoundData::~SoundData() {
    // HaveBackend comes first so that freeing a sound after ShutdownBackend does not create a
    // backend through B().
    if (HaveBackend() && B().audio) B().audio->release(*this);
}
ChannelData::~ChannelData() {
    if (HaveBackend() && B().audio) B().audio->release(*this);
}

bool AudioAvailable() { return B().audio && B().audio->available(); }

// Returns null for a missing file, an undecodable Ogg stream, or audio that refuses to prepare the
// sound. With no audio object, the decoded sound is still returned.
Sound LoadSound(const std::string& path, bool loop) {
    auto bytes = LoadBytes(path);
    if (!bytes) {
        DebugLog("sound not found: " + path);
        return nullptr;
    }
    auto s = std::make_shared<SoundData>();
    s->path = path;
    s->loop = loop;
    std::string err;
    if (!DecodeOgg(*bytes, *s, err)) {
        DebugLog("sound cannot be read: " + path + " (" + err + ")");
        return nullptr;
    }
    if (B().audio && !B().audio->prepare(*s)) {
        DebugLog("sound cannot be played: " + path);
        return nullptr;
    }
    return s;
}
Channel AllocChannel() { return std::make_shared<ChannelData>(); }
// A null sound returns the channel unchanged, which may be null. A reused channel is stopped first
// so its old sound ends. startedMs uses the backend clock.
static Channel Start(const Sound& s, Channel ch, bool paused) {
    if (!s) return ch;
    if (!ch) ch = AllocChannel();
    if (B().audio) B().audio->stop(*ch);
    ch->sound = s;
    ch->paused = paused;
    ch->playing = true;
    ch->startedMs = Millisecs();
    if (B().audio) B().audio->play(*ch, paused);
    return ch;
}
Channel PlaySound(const Sound& s, Channel ch) { return Start(s, std::move(ch), false); }
// Same as PlaySound, but the channel starts paused.
Channel CueSound(const Sound& s, Channel ch) { return Start(s, std::move(ch), true); }
void PauseChannel(const Channel& ch) {
    // Pause, resume and stop change the channel's fields only when audio exists. Volume and rate
    // are stored even without audio.
    if (ch && B().audio) { ch->paused = true; B().audio->pause(*ch); }
}
void ResumeChannel(const Channel& ch) {
    if (ch && B().audio) { ch->paused = false; B().audio->resume(*ch); }
}
void StopChannel(const Channel& ch) {
    if (ch && B().audio) { B().audio->stop(*ch); ch->playing = false; }
}
void SetChannelVolume(const Channel& ch, float v) {
    if (!ch) return;
    ch->volume = v;
    if (B().audio) B().audio->volume(*ch, v);
}
void SetChannelRate(const Channel& ch, float r) {
    if (!ch) return;
    ch->rate = r;
    if (B().audio) B().audio->rate(*ch, r);
}
// Asks the audio object rather than the channel's playing field, and is false without audio.
bool ChannelPlaying(const Channel& ch) { return ch && B().audio && B().audio->playing(*ch); }

}  // namespace plat
