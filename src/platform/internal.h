// Shared between the backends: the drawing state, the input state and the
// pieces each backend supplies. Not for game code.
#pragma once

#include <SDL.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace plat {

struct ImageData {
    int width = 0, height = 0;          // whole picture
    int frameW = 0, frameH = 0;         // one frame
    int frames = 1;
    float hx = 0, hy = 0;
    int flags = IMG_DEFAULT;
    // ImageReach for the handle it was worked out from (-1: not yet); asked
    // every frame for every sand cloud, it must not scan the mask each time.
    float reach = -1, reachHx = 0, reachHy = 0;
    // Which pixels are not fully transparent, one bit each, row by row: all
    // the probe asks, at an eighth of a byte mask's memory.
    std::vector<uint64_t> alpha;
    bool covers(size_t i) const { return (alpha[i >> 6] >> (i & 63)) & 1; }
    void setCovers(size_t i, bool on) {
        const uint64_t bit = uint64_t(1) << (i & 63);
        alpha[i >> 6] = on ? alpha[i >> 6] | bit : alpha[i >> 6] & ~bit;
    }
    std::vector<uint8_t> pixels;        // kept until the texture exists
    bool opaque = false;                // every pixel has full alpha
    // A picture file loaded again while its first load lives is not decoded
    // again: the second image is a view with its own handle, drawing from
    // the first one's pixels, mask and texture.
    std::shared_ptr<ImageData> source;
    SDL_Texture* tex = nullptr;
    uint64_t texGeneration = 0;         // renderer the texture belongs to
    ~ImageData();
};

struct InputState {
    std::array<int, KEY_COUNT> hits{};
    std::array<bool, KEY_COUNT> down{};
    std::deque<int> chars;
    std::array<int, 4> mouseHits{};
    std::array<int, 4> mouseReleases{};
    std::array<bool, 4> mouseDown{};
    int wheel = 0;
    float winX = 0, winY = 0;           // window coordinates
    bool suspended = false;
    bool closeRequested = false;
    int altEnterHits = 0;               // Alt + Enter: the display switch, not an Enter
    void keyDown(int k) {
        if (k <= 0 || k >= KEY_COUNT) return;
        if (k == KEY_ENTER && (down[KEY_LALT] || down[KEY_RALT])) {
            if (!down[k]) altEnterHits++;
            down[k] = true;
            return;
        }
        if (!down[k]) hits[k]++;
        down[k] = true;
    }
    void keyUp(int k) { if (k > 0 && k < KEY_COUNT) down[k] = false; }
    void mouseButton(int b, bool d) {
        if (b < 1 || b > 3) return;
        if (d && !mouseDown[b]) mouseHits[b]++;
        // Counted as events, so a press and release between two frames is
        // still a whole click; a release of a press that was flushed is not.
        if (!d && mouseDown[b]) mouseReleases[b]++;
        mouseDown[b] = d;
    }
};

// What the window system tells about the window, the same on every backend.
enum class WindowChange { FocusLost, FocusGained, Minimized, Restored, CloseRequest };
// Away (no focus, minimised) suspends the game; back resumes it. Keys held
// when the focus goes are let go: their releases go to another window, and a
// stuck Alt would turn the next Enter into a display switch.
void ApplyWindowChange(InputState& in, WindowChange change);

struct AudioBackend;

// What a backend supplies; everything else is common code.
struct Backend {
    virtual ~Backend() = default;
    virtual BackendKind kind() const = 0;
    virtual bool openGraphics(const DisplayMode& m) = 0;
    virtual SDL_Renderer* renderer() = 0;
    virtual int windowW() = 0;          // window coordinates (mouse space)
    virtual int windowH() = 0;
    virtual int desktopW() = 0;
    virtual int desktopH() = 0;
    virtual void present() = 0;         // includes pacing
    virtual void skipFrame() = 0;       // the pacing of a frame, nothing presented
    // False when this frame's drawing may be left out (a headless run that
    // rasterises only some frames); drawing to canvases is never left out.
    virtual bool drawsThisFrame() { return true; }
    virtual int millisecs() = 0;
    virtual void pollEvents() = 0;
    virtual void setPointerVisible(bool v) = 0;
    virtual void messageBox(const std::string& title, const std::string& text) = 0;
    virtual void setTitle(const std::string& t) = 0;
    virtual void setIcon(int w, int h, const std::vector<uint8_t>& rgba) = 0;
    virtual std::string appDataDir() = 0;
    virtual std::string picturesDir() = 0;
    // Why no window could be opened; empty when nothing is known.
    virtual std::string displayProblem() { return std::string(); }
    [[noreturn]] virtual void exitNow(int code) = 0;
    DisplayMode mode;
    InputState input;
    std::unique_ptr<AudioBackend> audio;
    // Which renderer textures belong to. Unique across the whole process, so a
    // texture made under an earlier backend is never taken for a live one.
    uint64_t generation = NextGeneration();
    // The headless target is remade when its size changes, so pictures keep
    // their pixels there to upload again; the window's renderer lives on.
    bool keepPixels = false;
    static uint64_t NextGeneration() {
        static uint64_t g = 0;
        return ++g;
    }
};

Backend& B();
bool HaveBackend();
void SetBackend(std::unique_ptr<Backend> b);
std::unique_ptr<Backend> MakeSdlBackend();

// Device size of the render target.
void DeviceSize(int& w, int& h);
// Resets draw state and caches that depend on the renderer.
void RendererChanged();
// Frames ended so far (presented or skipped): the poll hook runs once per frame.
int FramesEnded();
// Decoders (common/image_decode.cpp): RGBA8 pixels.
bool DecodeImage(const std::string& bytes, int& w, int& h, std::vector<uint8_t>& rgba,
                 std::string& err);
// The picture file at `path`, decoded. False when it is missing or cannot be
// read, logged as "<what> not found: ..." or "<what> cannot be read: ...".
bool DecodeImageFile(const std::string& path, const std::string& what, int& w, int& h,
                     std::vector<uint8_t>& rgba);
bool EncodePNG(const std::vector<uint8_t>& rgba, int w, int h, int compression,
               std::string& out);

// Audio backends (common/audio_*.cpp).
struct SoundData {
    std::string path;
    bool loop = false;
    std::vector<int16_t> samples;       // interleaved; let go once the device holds them
    size_t frames = 0;                  // length in samples per channel, kept
    int channels = 1, rate = 44100;
    unsigned alBuffer = 0;
    ~SoundData();
};
struct ChannelData {
    unsigned alSource = 0;
    Sound sound;
    float volume = 1, rate = 1;
    bool paused = false, playing = false;
    int startedMs = 0;                  // for the silent backend's playing state
    ~ChannelData();
};
struct AudioBackend {
    virtual ~AudioBackend() = default;
    virtual bool available() = 0;
    virtual bool prepare(SoundData& s) = 0;      // upload decoded samples
    virtual void play(ChannelData& c, bool paused) = 0;
    virtual void pause(ChannelData& c) = 0;
    virtual void resume(ChannelData& c) = 0;
    virtual void stop(ChannelData& c) = 0;
    virtual void volume(ChannelData& c, float v) = 0;
    virtual void rate(ChannelData& c, float r) = 0;
    virtual bool playing(ChannelData& c) = 0;
    virtual void release(ChannelData&) {}
    virtual void release(SoundData&) {}
};
std::unique_ptr<AudioBackend> MakeSilentAudio(bool record);
std::unique_ptr<AudioBackend> MakeOpenALAudio();   // null when no device
// Decodes an OGG Vorbis file (common/audio_decode.cpp).
bool DecodeOgg(const std::string& bytes, SoundData& out, std::string& err);

}  // namespace plat
