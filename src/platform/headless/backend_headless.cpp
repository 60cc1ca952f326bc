// The headless backend: a software renderer drawing into memory, a virtual
// clock that moves one 60-Hz frame per present, a script of input events and
// silent audio that remembers what it was asked to play. With a seeded random
// generator a run is exactly repeatable.
#include "platform/headless/headless.h"

#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/encoding.h"
#include "platform/internal.h"

namespace plat {

// Defined at the end of this file; it records only while the current backend is headless.
void RecordPlayedSound(const std::string& path, float vol, float rate, bool loop);

namespace headless {

// Applies one input event, keeping it on the tape while recording.
void Deliver(const TapeEvent& e);

namespace {

// One deferred test action: the frame it is due on, and seq, the order it was written in, which
// breaks ties between actions due on the same frame.
struct Scripted {
    int frame;
    long seq;
    std::function<void()> fn;
};

// The free functions below reach its fields directly through H(), which casts the current backend
// to this type.
class HeadlessBackend : public Backend {
public:
    // Without a user directory it makes a fresh temporary one and removes it again in the
    // destructor. If mkdtemp fails, userDir stays empty and nothing is removed.
    explicit HeadlessBackend(const Options& o) : opts_(o) {
        audio = MakeSilentAudio(true);
        keepPixels = !o.dropPixels;
        if (opts_.userDir.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "dustrider-user-XXXXXX").string();
            std::vector<char> buf(tmpl.begin(), tmpl.end());
            buf.push_back(0);
            if (mkdtemp(buf.data())) opts_.userDir = buf.data();
            ownsUserDir_ = true;
        }
    }
    // The renderer is destroyed before the surface it draws into. Errors while removing the
    // directory go to ec rather than throwing.
    ~HeadlessBackend() override {
        audio.reset();
        if (ren_) SDL_DestroyRenderer(ren_);
        if (surf_) SDL_FreeSurface(surf_);
        if (ownsUserDir_ && !opts_.userDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(opts_.userDir, ec);
        }
    }
    BackendKind kind() const override { return BackendKind::Headless; }

    // Fails on noDisplay or a non-positive size. keepWindowedSize refuses fullscreen once a
    // surface exists. A same-size request only records the mode and keeps pixels and textures. The
    // surface is pixelRatio times the mode, e.g. 800x600 at ratio 2 gives 1600x1200.
    bool openGraphics(const DisplayMode& m) override {
        if (opts_.noDisplay || m.width <= 0 || m.height <= 0) return false;
        if (opts_.keepWindowedSize && m.fullscreen && surf_) return false;
        const int ratio = std::max(1, opts_.pixelRatio);
        if (surf_ && surf_->w == m.width * ratio && surf_->h == m.height * ratio) {
            mode = m;
            return true;
        }
        if (ren_) SDL_DestroyRenderer(ren_);
        if (surf_) SDL_FreeSurface(surf_);
        surf_ = SDL_CreateRGBSurfaceWithFormat(0, m.width * ratio, m.height * ratio, 32, SDL_PIXELFORMAT_ABGR8888);
        ren_ = surf_ ? SDL_CreateSoftwareRenderer(surf_) : nullptr;
        // Bumped even when renderer creation then fails.
        generation = NextGeneration();   // textures of the old renderer are gone
        if (!ren_) {
            DebugLog(std::string("headless renderer failed: ") + SDL_GetError());
            return false;
        }
        SDL_SetRenderDrawColor(ren_, 0, 0, 0, 255);
        SDL_RenderClear(ren_);
        mode = m;
        return true;
    }
    std::string displayProblem() override { return opts_.noDisplay ? "no display on this machine" : std::string(); }
    SDL_Renderer* renderer() override {
        // Drawing before any mode was opened goes to a default 1024x768 target.
        if (!ren_) openGraphics(DisplayMode{1024, 768, false, 60});
        return ren_;
    }
    // The window in its own units; the drawable (the surface) may have more pixels.
    int windowW() override { return surf_ ? surf_->w / std::max(1, opts_.pixelRatio) : 1024; }
    int windowH() override { return surf_ ? surf_->h / std::max(1, opts_.pixelRatio) : 768; }
    int desktopW() override { return opts_.desktopW; }
    int desktopH() override { return opts_.desktopH; }

    // With drawEvery_ 10 and a watch range of 25–27, frames 0, 10, 20, 25, 26, 27 and 30 draw. The
    // default alsoTo_ of -1 makes the range empty.
    bool drawsThisFrame() override {
        return drawEvery_ <= 1 || frames_ % drawEvery_ == 0 || (frames_ >= alsoFrom_ && frames_ <= alsoTo_);
    }
    // The draw schedule without the watch range.
    bool scheduled() const { return drawEvery_ <= 1 || frames_ % drawEvery_ == 0; }

    void present() override {
        if (!drawsThisFrame()) {
            skipFrame();
            return;
        }
        if (surf_) {
            presentedW_ = surf_->w;
            presentedH_ = surf_->h;
            presented_.resize(size_t(presentedW_) * presentedH_ * 4);
            // Copied row by row into a tightly packed buffer, because the surface pitch may be
            // wider than width × 4.
            for (int y = 0; y < presentedH_; y++)
                std::memcpy(&presented_[size_t(y) * presentedW_ * 4],
                            static_cast<uint8_t*>(surf_->pixels) + size_t(y) * surf_->pitch, size_t(presentedW_) * 4);
            drawn_++;
            // A frame drawn only for watching keeps the digest the schedule
            // gives it, so watching a replay does not make it differ.
            if (digests_) {
                if (scheduled()) lastDigest_ = Digest(presented_);
                digestList_.push_back(lastDigest_);
            }
            // A real back buffer is undefined after the present; a loud
            // colour makes any read of it at that point show.
            SDL_FillRect(surf_, nullptr, SDL_MapRGBA(surf_->format, 255, 0, 255, 255));
        } else if (digests_) {
            // With no surface the list still gains one entry, so it stays one entry per frame.
            digestList_.push_back(lastDigest_);
        }
        frames_++;
        // The clock moves one frameMs per present, whatever real time passed.
        clock_ += opts_.frameMs;
    }
    // The window keeps the last presented frame: only the clock moves.
    void skipFrame() override {
        // The window shows the last frame again: so does the digest list,
        // which stays one entry per frame.
        if (digests_) digestList_.push_back(lastDigest_);
        frames_++;
        clock_ += opts_.frameMs;
    }
    // Truncates the double clock: with frameMs 16.67, three frames give 50.01, read as 50.
    int millisecs() override { return int(clock_); }

    // polls_ counts calls, and tape events carry these numbers. Tape events due on or before this
    // poll are delivered first. Then scripted actions with a frame no later than the current one
    // run, earliest frame first.
    void pollEvents() override {
        ++polls_;
        inPoll_ = true;
        // A tape being played back comes first, exactly as it was delivered.
        while (tapeNext_ < tape_.size() && tape_[tapeNext_].poll <= polls_) Deliver(tape_[tapeNext_++]);
        // Stable order: by frame, then by the order the test wrote them.
        std::vector<Scripted> due;
        // Due actions are moved out of script_ before they run, so an action that schedules
        // another only appends. The new one runs no earlier than the next poll, unless its frame
        // is negative.
        auto it = std::stable_partition(script_.begin(), script_.end(),
                                        [&](const Scripted& s) { return s.frame > frames_; });
        due.assign(std::make_move_iterator(it), std::make_move_iterator(script_.end()));
        script_.erase(it, script_.end());
        std::sort(due.begin(), due.end(), [](const Scripted& a, const Scripted& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.seq < b.seq;
        });
        // Clears inPoll_ even when an action throws, as exitNow does.
        struct Leave {
            bool& flag;
            ~Leave() { flag = false; }
        } leave{inPoll_};
        for (auto& s : due) s.fn();
    }
    void setPointerVisible(bool v) override { pointerVisible_ = v; }
    void messageBox(const std::string& title, const std::string& text) override {
        // Stored as "title: text", or as the text alone when the title is empty.
        boxes_.push_back(title.empty() ? text : title + ": " + text);
    }
    void setTitle(const std::string& t) override { title_ = t; }
    void setIcon(int w, int h, const std::vector<uint8_t>&) override {
        iconW_ = w;
        iconH_ = h;
    }
    std::string appDataDir() override { return opts_.userDir; }
    std::string picturesDir() override {
        return opts_.picturesDir.empty() ? opts_.userDir + "/Pictures" : opts_.picturesDir;
    }
    // Throws so that a test can catch the exit code instead of the process ending.
    [[noreturn]] void exitNow(int code) override { throw ExitCalled{code}; }

    void schedule(int frame, std::function<void()> fn) {
        // A negative frame runs the action immediately instead of scheduling it.
        if (frame < 0) { fn(); return; }
        script_.push_back(Scripted{frame, seq_++, std::move(fn)});
    }

    // FNV-1a over 64-bit words: order-sensitive and fast enough per frame.
    static uint64_t Digest(const std::vector<uint8_t>& px) {
        uint64_t h = 1469598103934665603ull;
        const size_t words = px.size() / 8;
        for (size_t i = 0; i < words; i++) {
            uint64_t w;
            std::memcpy(&w, &px[i * 8], 8);
            h = (h ^ w) * 1099511628211ull;
        }
        // Bytes that do not fill a whole word are folded in one at a time.
        for (size_t i = words * 8; i < px.size(); i++) h = (h ^ px[i]) * 1099511628211ull;
        return h;
    }

    Options opts_;
    bool ownsUserDir_ = false;
    // Number of pollEvents calls; tape poll numbers are compared with it.
    int polls_ = 0;
    bool inPoll_ = false;
    bool recording_ = false;
    std::vector<TapeEvent> recorded_;
    std::vector<TapeEvent> tape_;
    // Index of the next tape event still to deliver.
    size_t tapeNext_ = 0;
    bool digests_ = false;
    uint64_t lastDigest_ = 0;
    // Draw schedule and watch range (inclusive); see drawsThisFrame.
    int drawEvery_ = 1, alsoFrom_ = 0, alsoTo_ = -1;
    long drawn_ = 0;
    std::vector<uint64_t> digestList_;
    SDL_Surface* surf_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    // Virtual milliseconds, moved by presents, skipped frames and AdvanceClock.
    double clock_ = 0;
    int frames_ = 0;
    long seq_ = 0;
    std::vector<Scripted> script_;
    std::vector<uint8_t> presented_;
    int presentedW_ = 0, presentedH_ = 0;
    std::vector<PlayedSound> played_;
    std::vector<std::string> boxes_;
    bool pointerVisible_ = true;
    std::string title_;
    int iconW_ = 0, iconH_ = 0;
};

// Calls Init() when no backend exists or the current one is not headless, discarding the other
// backend, so the test helpers always act on a headless one.
HeadlessBackend* H() {
    if (!HaveBackend() || B().kind() != BackendKind::Headless) Init();
    return static_cast<HeadlessBackend*>(&B());
}

}  // namespace

// Replacing the backend discards the previous one with all its recorded frames, sounds and tape.
void Init(const Options& opts) { SetBackend(std::make_unique<HeadlessBackend>(opts)); }

// Moves the clock without counting a frame.
void AdvanceClock(double ms) { H()->clock_ += ms; }
void SetFrameMs(double ms) { H()->opts_.frameMs = ms; }
int FramesPresented() { return H()->frames_; }

namespace {

// A key press also queues control characters: Backspace 8, Escape 27, and Enter 13 unless Alt is
// held, so Alt+Enter types nothing. Printable characters arrive only through Text events.
void Apply(const TapeEvent& e) {
    auto& in = B().input;
    switch (e.kind) {
        case TapeKind::MouseMove: in.winX = e.a; in.winY = e.b; break;
        case TapeKind::MousePress: in.mouseButton(int(e.a), true); break;
        case TapeKind::MouseRelease: in.mouseButton(int(e.a), false); break;
        case TapeKind::MouseWheel: in.wheel += int(e.a); break;
        case TapeKind::KeyPress: {
            const int key = int(e.a);
            in.keyDown(key);
            const bool alt = in.down[KEY_LALT] || in.down[KEY_RALT];
            switch (key) {
                case KEY_BACKSPACE: in.chars.push_back(8); break;
                case KEY_ENTER: if (!alt) in.chars.push_back(13); break;
                case KEY_ESCAPE: in.chars.push_back(27); break;
                default: break;
            }
            break;
        }
        case TapeKind::KeyRelease: in.keyUp(int(e.a)); break;
        case TapeKind::Text:
            for (char32_t c : Utf8ToU32(e.text)) in.chars.push_back(int(c));
            break;
        case TapeKind::Suspend: in.suspended = e.a != 0; break;
        case TapeKind::Close: in.closeRequested = true; break;
        case TapeKind::FocusLost: ApplyWindowChange(in, WindowChange::FocusLost); break;
        case TapeKind::FocusGained: ApplyWindowChange(in, WindowChange::FocusGained); break;
        case TapeKind::Minimize: ApplyWindowChange(in, WindowChange::Minimized); break;
        case TapeKind::Restore: ApplyWindowChange(in, WindowChange::Restored); break;
    }
}

}  // namespace

void Deliver(const TapeEvent& e) {
    auto* h = H();
    if (h->recording_) {
        TapeEvent kept = e;
        // Outside a poll the game sees it from the next poll on.
        kept.poll = h->inPoll_ ? h->polls_ : h->polls_ + 1;
        kept.frame = h->frames_;
        h->recorded_.push_back(std::move(kept));
    }
    Apply(e);
}

namespace {
void Send(int atFrame, TapeKind kind, float a = 0, float b = 0, std::string text = std::string()) {
    TapeEvent e;
    e.kind = kind;
    e.a = a;
    e.b = b;
    e.text = std::move(text);
    // The event is captured by value, so the action does not depend on the caller's arguments.
    H()->schedule(atFrame, [e] { Deliver(e); });
}
}  // namespace

void MouseMoveTo(float x, float y, int atFrame) { Send(atFrame, TapeKind::MouseMove, x, y); }
void MousePress(int button, int atFrame) { Send(atFrame, TapeKind::MousePress, float(button)); }
void MouseRelease(int button, int atFrame) { Send(atFrame, TapeKind::MouseRelease, float(button)); }
void MouseWheel(int dz, int atFrame) { Send(atFrame, TapeKind::MouseWheel, float(dz)); }
void KeyPress(int key, int atFrame) { Send(atFrame, TapeKind::KeyPress, float(key)); }
void KeyRelease(int key, int atFrame) { Send(atFrame, TapeKind::KeyRelease, float(key)); }
void TypeText(const std::string& utf8, int atFrame) { Send(atFrame, TapeKind::Text, 0, 0, utf8); }
void SetSuspended(bool s, int atFrame) { Send(atFrame, TapeKind::Suspend, s ? 1.f : 0.f); }
void RequestClose(int atFrame) { Send(atFrame, TapeKind::Close); }
void FocusLost(int atFrame) { Send(atFrame, TapeKind::FocusLost); }
void FocusGained(int atFrame) { Send(atFrame, TapeKind::FocusGained); }
void Minimize(int atFrame) { Send(atFrame, TapeKind::Minimize); }
void Restore(int atFrame) { Send(atFrame, TapeKind::Restore); }

// Turning recording on clears the old recording; turning it off keeps it for RecordedInput.
void RecordInput(bool on) {
    H()->recording_ = on;
    if (on) H()->recorded_.clear();
}
const std::vector<TapeEvent>& RecordedInput() { return H()->recorded_; }
void PlayInput(std::vector<TapeEvent> tape) {
    // A stable sort by poll keeps events of the same poll in their recorded order. polls_ is not
    // reset, so tape numbers are matched against the running count.
    std::stable_sort(tape.begin(), tape.end(), [](const TapeEvent& x, const TapeEvent& y) { return x.poll < y.poll; });
    H()->tape_ = std::move(tape);
    H()->tapeNext_ = 0;
}
int PollsDone() { return H()->polls_; }

// Fields are separated by spaces, and the text is written as two lowercase hex digits per byte
// ("hi" becomes 6869), so spaces or newlines in it cannot split the line. Empty text is written as
// "-". %.9g keeps each float exact.
std::string TapeLine(const TapeEvent& e) {
    static const char* hex = "0123456789abcdef";
    std::string t;
    for (unsigned char c : e.text) {
        t += hex[c >> 4];
        t += hex[c & 15];
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %d %d %.9g %.9g ", e.poll, e.frame, int(e.kind), double(e.a), double(e.b));
    return buf + (t.empty() ? std::string("-") : t);
}

// Requires all six fields, a kind within the TapeKind range, a non-negative poll and an even
// number of hex digits. The hex digits are read as TapeLine writes them, in lowercase.
bool ParseTapeLine(const std::string& line, TapeEvent& e) {
    int kind = 0;
    char text[4096] = {0};
    double a = 0, b = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %lf %lf %4095s", &e.poll, &e.frame, &kind, &a, &b, text) != 6) return false;
    if (kind < int(TapeKind::MouseMove) || kind > int(TapeKind::Restore) || e.poll < 0) return false;
    e.kind = TapeKind(kind);
    e.a = float(a);
    e.b = float(b);
    e.text.clear();
    const std::string t = text;
    if (t != "-") {
        if (t.size() % 2) return false;
        for (size_t i = 0; i < t.size(); i += 2) {
            auto nib = [](char c) { return c >= 'a' ? c - 'a' + 10 : c - '0'; };
            e.text += char(nib(t[i]) * 16 + nib(t[i + 1]));
        }
    }
    return true;
}

void FrameDigests(bool on) {
    // Turning digests on or off also empties the list and resets the last digest to 0.
    H()->digests_ = on;
    H()->digestList_.clear();
    H()->lastDigest_ = 0;
}
void DrawEvery(int n, int alsoFrom, int alsoTo) {
    // Values of n below 1 count as 1, which draws every frame.
    H()->drawEvery_ = std::max(1, n);
    H()->alsoFrom_ = alsoFrom;
    H()->alsoTo_ = alsoTo;
}
long FramesDrawn() { return H()->drawn_; }
const std::vector<uint64_t>& PresentedDigests() { return H()->digestList_; }

void AtFrame(int frame, std::function<void()> fn) { H()->schedule(frame, std::move(fn)); }

// Out-of-range coordinates give 0. The four stored bytes are packed in memory order, first byte
// highest; with the ABGR8888 surface on a little-endian host, that reads as 0xRRGGBBAA.
uint32_t PresentedPixel(int x, int y) {
    auto* h = H();
    if (x < 0 || y < 0 || x >= h->presentedW_ || y >= h->presentedH_) return 0;
    const uint8_t* p = &h->presented_[(size_t(y) * h->presentedW_ + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
std::vector<uint8_t> PresentedFrame(int& w, int& h) {
    w = H()->presentedW_;
    h = H()->presentedH_;
    // Returns a copy of the last presented frame.
    return H()->presented_;
}
bool SavePresentedFrame(const std::string& path) {
    int w, h;
    auto px = PresentedFrame(w, h);
    // Returns false before any frame has been presented.
    return !px.empty() && SavePNG(path, px, w, h, 5);
}
const std::vector<PlayedSound>& PlayedSounds() { return H()->played_; }
void ClearPlayedSounds() { H()->played_.clear(); }
const std::vector<std::string>& MessageBoxes() { return H()->boxes_; }
bool PointerVisible() { return H()->pointerVisible_; }
void WindowIconSize(int& w, int& h) {
    w = H()->iconW_;
    h = H()->iconH_;
}

}  // namespace headless

std::unique_ptr<Backend> MakeHeadlessBackendDefault() {
    return std::make_unique<headless::HeadlessBackend>(headless::Options());
}

void RecordPlayedSound(const std::string& path, float vol, float rate, bool loop) {
    // Does nothing unless the current backend is headless. Each entry is stamped with the number
    // of frames presented so far.
    if (!HaveBackend() || B().kind() != BackendKind::Headless) return;
    auto* h = static_cast<headless::HeadlessBackend*>(&B());
    h->played_.push_back(headless::PlayedSound{path, vol, rate, loop, h->frames_});
}

}  // namespace plat
