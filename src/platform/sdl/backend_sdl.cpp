// The real backend: one SDL window with an accelerated renderer, OpenAL for
// sound, the wall clock.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/common/keymap.h"
#include "platform/encoding.h"
#include "platform/internal.h"
#include "platform/userfs.h"

namespace plat {

namespace {

class SdlBackend : public Backend {
public:
    SdlBackend() {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
            DebugLog(std::string("SDL could not start: ") + SDL_GetError());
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
        if (!win_) {
            Uint32 fl = SDL_WINDOW_SHOWN | (m.fullscreen ? SDL_WINDOW_FULLSCREEN : 0);
            win_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m.width,
                                    m.height, fl);
            if (!win_) {
                DebugLog(std::string("cannot open the window: ") + SDL_GetError());
                return false;
            }
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
            ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!ren_) ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
            if (!ren_) {
                DebugLog(std::string("cannot draw in the window: ") + SDL_GetError());
                return false;
            }
            SDL_RendererInfo info;
            if (SDL_GetRendererInfo(ren_, &info) == 0) DebugLog(std::string("renderer: ") + info.name);
        } else {
            // Re-moding keeps the renderer, so every loaded texture survives.
            if (m.fullscreen) {
                SDL_DisplayMode dm;
                SDL_GetDesktopDisplayMode(0, &dm);
                dm.w = m.width;
                dm.h = m.height;
                SDL_SetWindowDisplayMode(win_, &dm);
                SDL_SetWindowFullscreen(win_, SDL_WINDOW_FULLSCREEN);
            } else {
                SDL_SetWindowFullscreen(win_, 0);
                SDL_SetWindowSize(win_, m.width, m.height);
                SDL_SetWindowPosition(win_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
            }
        }
        lastPresent_ = SDL_GetTicks64();
        return true;
    }
    SDL_Renderer* renderer() override { return ren_; }
    int windowW() override { int w = 0, h = 0; if (win_) SDL_GetWindowSize(win_, &w, &h); return w; }
    int windowH() override { int w = 0, h = 0; if (win_) SDL_GetWindowSize(win_, &w, &h); return h; }
    int desktopW() override { SDL_DisplayMode dm; return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.w : 1024; }
    int desktopH() override { SDL_DisplayMode dm; return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.h : 768; }

    void present() override {
        if (ren_) SDL_RenderPresent(ren_);
        // Vertical sync may be missing (windowed, remote displays): sleep out
        // the rest of the 60-Hz frame rather than spin.
        const double frame = 1000.0 / 60.0;
        Uint64 now = SDL_GetTicks64();
        double spent = double(now - lastPresent_);
        if (spent < frame - 1.0) SDL_Delay(Uint32(frame - spent));
        lastPresent_ = SDL_GetTicks64();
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
                    if (int c = CharFromKey(k)) input.chars.push_back(c);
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
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                        case SDL_WINDOWEVENT_MINIMIZED: input.suspended = true; break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                        case SDL_WINDOWEVENT_RESTORED: input.suspended = false; break;
                        case SDL_WINDOWEVENT_CLOSE: input.closeRequested = true; break;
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
    void setIcon() override;
    std::string appDataDir() override {
        if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x;
        if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share";
        return std::string();
    }
    [[noreturn]] void exitNow(int code) override {
        std::fflush(stderr);
        SetBackend(nullptr);
        std::exit(code);
    }

private:
    static inline bool alive_ = false;
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    std::string title_ = "Dustrider";
    Uint64 lastPresent_ = 0;
};

void SdlBackend::setIcon() {
    // The icon ships with the data rather than inside the program file.
    if (!win_) return;
    auto bytes = LoadBytes("game/gfx/icon.png");
    if (!bytes) return;
    int w, h;
    std::vector<uint8_t> rgba;
    std::string err;
    if (!DecodeImage(*bytes, w, h, rgba, err)) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
    if (s) {
        SDL_SetWindowIcon(win_, s);
        SDL_FreeSurface(s);
    }
}

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace plat
