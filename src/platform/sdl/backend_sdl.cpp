// The real backend: one SDL window with an accelerated renderer (SDL's own
// software renderer where there is no GPU), OpenAL for sound, the wall clock.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/common/keymap.h"
#include "platform/encoding.h"
#include "platform/internal.h"
#include "platform/userfs.h"

namespace plat {

namespace {

bool HasGpuDevice() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return true;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

// The GL behind a GL renderer draws on the CPU (no usable GPU after all,
// or a display that offers none, like a virtual one).
bool GlOnCpu(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
    return name && IsSoftwareGl(reinterpret_cast<const char*>(name));
}

class SdlBackend : public Backend {
public:
    SdlBackend() {
        // Scaled desktops: let the system give real pixels instead of
        // blowing up a low-resolution window.
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
        // The window's class (X11) and app id (Wayland) name the launcher,
        // so the desktop shows the game's own icon and name for the window.
        // Set only when the player has not chosen otherwise.
        setenv("SDL_VIDEO_X11_WMCLASS", "com.velmorra.Dustrider", 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", "com.velmorra.Dustrider", 0);
        SDL_SetHint(SDL_HINT_APP_NAME, "Dustrider");
        videoOk_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
        if (!videoOk_) {
            videoError_ = SDL_GetError();
            SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
        } else if (const char* drv = SDL_GetCurrentVideoDriver(); drv && !std::getenv("SDL_VIDEODRIVER")) {
            // Without a display the video system quietly falls back to drivers
            // that draw nowhere; a game nobody can see must not run. A driver
            // chosen on purpose (SDL_VIDEODRIVER) is left alone.
            const std::string d = drv;
            if (d == "offscreen" || d == "dummy" || d == "evdev") {
                videoOk_ = false;
                driverRefused_ = true;
                videoError_ = "no display was found, only the invisible '" + d + "' video driver";
            }
        }
        audio = MakeOpenALAudio();
        if (!audio) {
            DebugLog("no sound device: playing silently");
            audio = MakeSilentAudio(false);
        }
        SDL_StartTextInput();
        // Our own exit tears the window down before exiting. An exit we did
        // not start (the X library's, on a lost display) would run the
        // clean-up against a display that is gone and hang or crash there,
        // so the process ends at once instead; the system frees the rest.
        alive_ = true;
        static bool registered = false;
        if (!registered) {
            registered = true;
            std::atexit([] {
                if (!alive_) return;
                std::fflush(stdout);
                std::fflush(stderr);
                std::_Exit(1);
            });
        }
    }
    ~SdlBackend() override {
        alive_ = false;
        audio.reset();
        if (ren_) SDL_DestroyRenderer(ren_);
        if (win_) SDL_DestroyWindow(win_);
        SDL_Quit();
    }
    BackendKind kind() const override { return BackendKind::Sdl; }

    bool openGraphics(const DisplayMode& m) override {
        if (!videoOk_) return false;
        // Full screen always means the desktop's own size, so it is taken as
        // a borderless desktop-sized window: no video mode change that the
        // display may refuse or only half make.
        const Uint32 fullFlag = SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (!win_) {
            // On a high-DPI screen the drawable gets the screen's own pixels;
            // the letterbox is computed from the drawable size and the
            // pointer is mapped through the window size, so both agree.
            Uint32 fl = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | (m.fullscreen ? fullFlag : 0);
            const char* driverHint = std::getenv("SDL_RENDER_DRIVER");
            const bool gpu = ChooseDrawPath(driverHint, HasGpuDevice()) == DrawPath::Gpu;
            // Made for OpenGL from the start, so the renderer need not make
            // the window again; without GL a plain window does. Without a GPU
            // no GL is loaded at all (it alone would take 100 MiB and most
            // of the start-up).
            win_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m.width,
                                    m.height, fl | (gpu ? SDL_WINDOW_OPENGL : 0));
            if (!win_)
                win_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m.width,
                                        m.height, fl);
            if (!win_) {
                DebugLog(std::string("cannot open the window: ") + SDL_GetError());
                return false;
            }
            ShowBlack();
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
            if (gpu) {
                ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
                if (ren_ && !driverHint && GlOnCpu(ren_)) {
                    DebugLog("the GL draws on the CPU: SDL's own software renderer draws instead");
                    SDL_DestroyRenderer(ren_);
                    ren_ = nullptr;
                }
            }
            if (!ren_) ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
            if (!ren_) {
                DebugLog(std::string("cannot draw in the window: ") + SDL_GetError());
                SDL_DestroyWindow(win_);
                win_ = nullptr;
                return false;
            }
            SDL_RendererInfo info;
            if (SDL_GetRendererInfo(ren_, &info) == 0) DebugLog(std::string("renderer: ") + info.name);
        } else {
            // Re-moding keeps the renderer, so every loaded texture survives.
            int rc = 0;
            if (m.fullscreen) {
                // The window first covers the desktop by itself: a display
                // without a window manager ignores the full-screen request of a
                // window already shown, and would leave it small while we draw
                // and read the pointer as if it were the whole screen.
                SDL_Rect desk{0, 0, m.width, m.height};
                SDL_GetDisplayBounds(0, &desk);
                SDL_SetWindowBordered(win_, SDL_FALSE);
                SDL_SetWindowPosition(win_, desk.x, desk.y);
                SDL_SetWindowSize(win_, m.width, m.height);
                Settle(DisplayMode{m.width, m.height, false, m.hz});
                rc = SDL_SetWindowFullscreen(win_, fullFlag);
            } else {
                rc = SDL_SetWindowFullscreen(win_, 0);
                SDL_SetWindowBordered(win_, SDL_TRUE);
                SDL_SetWindowSize(win_, m.width, m.height);
                SDL_SetWindowPosition(win_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            }
            if (rc != 0) DebugLog(std::string("the display mode could not be switched: ") + SDL_GetError());
        }
        Settle(m);
        nextFrame_ = 0;
        // What the window really is now, whatever was asked.
        const bool isFull = (SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN) != 0;
        int w = 0, h = 0;
        SDL_GetWindowSize(win_, &w, &h);
        mode = DisplayMode{w, h, isFull, m.hz};
        if (isFull != m.fullscreen || (!m.fullscreen && (w != m.width || h != m.height))) {
            DebugLog("the display became " + std::to_string(w) + " x " + std::to_string(h) +
                     (isFull ? " full screen" : " windowed") + " instead of " + std::to_string(m.width) + " x " +
                     std::to_string(m.height) + (m.fullscreen ? " full screen" : " windowed"));
            return false;
        }
        return true;
    }
    SDL_Renderer* renderer() override { return ren_; }
    int windowW() override { int w = 0, h = 0; if (win_) SDL_GetWindowSize(win_, &w, &h); return w; }
    int windowH() override { int w = 0, h = 0; if (win_) SDL_GetWindowSize(win_, &w, &h); return h; }
    int desktopW() override { SDL_DisplayMode dm; return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.w : 1024; }
    int desktopH() override { SDL_DisplayMode dm; return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.h : 768; }

    void present() override {
        if (ren_) SDL_RenderPresent(ren_);
        pace();
    }
    void skipFrame() override { pace(); }
    // Vertical sync may be missing (windowed, remote displays): sleep out the
    // rest of the 60-Hz frame rather than spin. The frame grid is kept (not
    // restarted at each wake-up), so late wake-ups do not pull the rate down.
    void pace() {
        const double frame = 1000.0 / 60.0;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double freq = double(SDL_GetPerformanceFrequency());
        if (nextFrame_ == 0) nextFrame_ = now;
        nextFrame_ += Uint64(frame / 1000.0 * freq);
        if (now >= nextFrame_) {
            // Behind by more than a frame: start a new grid from now.
            nextFrame_ = now;
            return;
        }
        const double waitMs = double(nextFrame_ - now) * 1000.0 / freq;
        if (waitMs >= 1.0) SDL_Delay(Uint32(waitMs));
    }
    int millisecs() override { return int(SDL_GetTicks64()); }

    void pollEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: input.closeRequested = true; break;
                case SDL_KEYDOWN: {
                    int k = KeyFromSdl(e.key.keysym.sym);
                    if (!e.key.repeat) input.keyDown(k);
                    // Alt + Enter switches the display; it must not also
                    // confirm a name being typed.
                    const bool altEnter = k == KEY_ENTER && (e.key.keysym.mod & KMOD_ALT);
                    if (int c = CharFromKey(k); c && !altEnter) input.chars.push_back(c);
                    break;
                }
                case SDL_KEYUP: input.keyUp(KeyFromSdl(e.key.keysym.sym)); break;
                case SDL_TEXTINPUT:
                    for (char32_t c : Utf8ToU32(e.text.text)) input.chars.push_back(int(c));
                    break;
                case SDL_MOUSEMOTION: input.winX = float(e.motion.x); input.winY = float(e.motion.y); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    int b = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2
                            : e.button.button == SDL_BUTTON_MIDDLE ? 3 : 0;
                    input.winX = float(e.button.x);
                    input.winY = float(e.button.y);
                    input.mouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
                    break;
                }
                case SDL_MOUSEWHEEL: input.wheel += e.wheel.y; break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST: ApplyWindowChange(input, WindowChange::FocusLost); break;
                        case SDL_WINDOWEVENT_MINIMIZED: ApplyWindowChange(input, WindowChange::Minimized); break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: ApplyWindowChange(input, WindowChange::FocusGained); break;
                        case SDL_WINDOWEVENT_RESTORED: ApplyWindowChange(input, WindowChange::Restored); break;
                        case SDL_WINDOWEVENT_CLOSE: ApplyWindowChange(input, WindowChange::CloseRequest); break;
                        default: break;
                    }
                    break;
                default: break;
            }
        }
    }
    void setPointerVisible(bool v) override { SDL_ShowCursor(v ? SDL_ENABLE : SDL_DISABLE); }
    void messageBox(const std::string& title, const std::string& text) override {
        // SDL's own box is as wide as the longest line: wrap to the screen.
        const std::string wrapped = WrapMessageText(text, MessageBoxColumns(desktopW()));
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), wrapped.c_str(), win_);
    }
    void setTitle(const std::string& t) override {
        title_ = t;
        if (win_) SDL_SetWindowTitle(win_, t.c_str());
    }
    void setIcon(int w, int h, const std::vector<uint8_t>& rgba) override;
    std::string appDataDir() override {
        if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x;
        if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
        return std::string();
    }
    std::string picturesDir() override {
        const char* h = std::getenv("HOME");
        std::string home = h ? h : "";
        std::string config;
        if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') config = x;
        else if (!home.empty()) config = home + "/.config";
        auto dirs = config.empty() ? std::nullopt : LoadBytes(config + "/user-dirs.dirs");
        std::string dir = PicturesDirFrom(home, dirs ? *dirs : std::string());
        // Without a home the working folder is the only place left.
        return dir.empty() ? std::string(".") : dir;
    }
    [[noreturn]] void exitNow(int code) override {
        std::fflush(stderr);
        SetBackend(nullptr);
        std::exit(code);
    }

    std::string displayProblem() override {
        if (!videoOk_ && driverRefused_) return videoError_;
        if (!videoOk_) return "the video system could not start (" + videoError_ + ")";
        if (!win_) {
            const char* e = SDL_GetError();
            return std::string("the window could not be opened") + (e && *e ? std::string(" (") + e + ")" : "");
        }
        return std::string();
    }

private:
    // The renderer's start-up (a software GL loads and readies its compiler)
    // takes most of a second, so the new window shows black at once through
    // the window system's own picture; the renderer draws over it later.
    void ShowBlack() {
        // Asked for plainly: a window picture made through a renderer would
        // take the window and leave none for ours.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        SDL_Surface* s = SDL_GetWindowSurface(win_);
        if (!s) return;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        SDL_UpdateWindowSurface(win_);
    }

    // Lets the window system carry out a resize or a switch before its size is
    // read: the size arrives as events, which are pumped (not taken) here.
    void Settle(const DisplayMode& m) {
        Uint64 until = SDL_GetTicks64() + 500;
        int lastW = -1, lastH = -1, still = 0;
        while (SDL_GetTicks64() < until) {
            SDL_PumpEvents();
            int w = 0, h = 0;
            SDL_GetWindowSize(win_, &w, &h);
            const bool isFull = (SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN) != 0;
            if (isFull == m.fullscreen && (m.fullscreen || (w == m.width && h == m.height))) {
                if (w == lastW && h == lastH && ++still >= 3) break;
            } else {
                still = 0;
            }
            lastW = w;
            lastH = h;
            SDL_Delay(10);
        }
    }

    static inline bool alive_ = false;
    bool videoOk_ = false;
    bool driverRefused_ = false;
    std::string videoError_;
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    std::string title_ = "Dustrider";
    Uint64 nextFrame_ = 0;   // performance-counter time the next frame is due
};

void SdlBackend::setIcon(int w, int h, const std::vector<uint8_t>& rgba) {
    if (!win_) return;
    std::vector<uint8_t> px = rgba;   // SDL wants writable pixels
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (s) {
        SDL_SetWindowIcon(win_, s);
        SDL_FreeSurface(s);
    }
}

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace plat
