// The one door between the game and the machine. Game code includes this and
// nothing of SDL, OpenAL, libpng, libjpeg, FreeType or vorbis. The backend
// behind it is either the real window (sdl/) or the headless one (headless/)
// that tests and benchmarks drive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- drawing

// Blend modes in the numbering the data files use.
enum Blend : int {
    MASKBLEND = 1,   // cut-out by alpha
    SOLIDBLEND = 2,  // opaque
    ALPHABLEND = 3,  // normal transparency
    LIGHTBLEND = 4,  // additive
    SHADEBLEND = 5,  // multiply
};

struct ImageData;
using Image = std::shared_ptr<ImageData>;
struct FontData;
using Font = std::shared_ptr<FontData>;

// Image flags: default (-1) = filtered + keep mask.
constexpr int IMG_DEFAULT = -1;

// Decodes a PNG or JPEG (by content, not by name). Null (and a debug line)
// when the file is missing or broken. The alpha mask is kept for ProbeImage.
Image LoadImage(const std::string& path, int flags = IMG_DEFAULT);
// An animation strip: cells of frameW x frameH read left to right, top to bottom.
Image LoadAnimImage(const std::string& path, int frameW, int frameH, int first, int count,
                    int flags = IMG_DEFAULT);
// An image from RGBA8 pixels (row-major, w*h*4 bytes).
Image CreateImage(int w, int h, const std::vector<uint8_t>& rgba, int flags = IMG_DEFAULT);
int ImageWidth(const Image& img);   // one frame's width; 0 for null
int ImageHeight(const Image& img);
int ImageFrames(const Image& img);
void SetImageHandle(const Image& img, float hx, float hy);
void MidHandleImage(const Image& img);
float ImageHandleX(const Image& img);
float ImageHandleY(const Image& img);
// How far from its handle frame 0 shows anything (a pixel not fully
// transparent), in picture pixels, whichever way it is turned: soft round
// pictures reach far less than their corners. 0 for null or all clear.
float ImageReach(const Image& img);

// Draw state. Everything is in logical coordinates; the origin is added to
// every position, then the scale/rotation act around the picture's handle.
void SetColor(int r, int g, int b);
void GetColor(int& r, int& g, int& b);
void SetAlpha(float a);
float GetAlpha();
void SetBlend(int blend);
int GetBlend();
void SetScale(float sx, float sy);
void GetScale(float& sx, float& sy);
void SetRotation(float degrees);
float GetRotation();
void SetOrigin(float x, float y);
void GetOrigin(float& x, float& y);
// Clip rectangle in logical coordinates (origin not applied).
void SetViewport(int x, int y, int w, int h);
void GetViewport(int& x, int& y, int& w, int& h);
// Handle used by DrawRect (like an image handle, in unscaled pixels).
void SetHandle(float hx, float hy);
void ResetDrawState();  // white, alpha 1, alpha blend, scale 1, rotation 0, origin 0

void DrawImage(const Image& img, float x, float y, int frame = 0);
// Draws the sub-rectangle (sx, sy, sw, sh) of frame `frame` at (x, y) with
// size w x h, the handle (hx, hy) given in destination pixels before scaling.
void DrawSubImageRect(const Image& img, float x, float y, float w, float h, float sx, float sy,
                      float sw, float sh, float hx, float hy, int frame = 0);
void DrawImageRect(const Image& img, float x, float y, float w, float h, int frame = 0);
void DrawRect(float x, float y, float w, float h);
void DrawLine(float x1, float y1, float x2, float y2);
// Textured triangles for effects that need free quads (ribbons, trails).
struct Vertex { float x, y, u, v; uint8_t r, g, b, a; };
void DrawTriangles(const Image& img, const std::vector<Vertex>& verts);

// Pixel-exact probe: would a one-pixel probe at logical (px, py) touch an
// opaque pixel of `img` drawn at (x, y) with the current scale, rotation
// and origin?
bool ProbeImage(const Image& img, float x, float y, int frame, float px, float py);

// Text. Fonts are TrueType/OpenType at a pixel size; glyphs are cached in an
// atlas per font, so drawing never rasterises anew. Null font = default font.
Font LoadFont(const std::string& path, int size);
Font DefaultFont();
void SetFont(const Font& f);
Font GetFont();
void DrawText(const std::string& utf8, float x, float y);
float TextWidth(const std::string& utf8);
float TextHeight(const std::string& utf8);
float FontHeight(const Font& f);    // line height
float FontAscent(const Font& f);

// Canvases: offscreen pictures a screen composes its still layers into once
// and then copies each frame, so a software renderer does not repaint every
// full-screen picture every frame. A canvas covers the logical rectangle
// (x, y, w, h), in coordinates where the origin is not applied, at the
// device's pixel density times `resolution` (1 = exact pixels).
struct CanvasData;
using Canvas = std::shared_ptr<CanvasData>;
Canvas CreateCanvas(float x, float y, float w, float h, float resolution = 1);
// False for null, and once the canvas no longer matches the display (its
// renderer was replaced or the window changed size): compose a new one.
bool CanvasValid(const Canvas& c);
// Until EndCanvas, drawing lands in the canvas, which starts opaque black
// like a cleared back buffer, so what is composed there is exactly what the
// same drawing would leave on a fresh frame. Draw state (origin, scale,
// clip) keeps its meaning in logical coordinates.
bool BeginCanvas(const Canvas& c);
void EndCanvas();
// Copies the canvas to its place (a plain copy at full alpha, blended
// below), clipped by the viewport like any drawing.
void DrawCanvas(const Canvas& c);
// Fill counter: device pixels covered by drawing since the last reset, for
// benchmarks and profiling, never for what the game does.
uint64_t FilledPixels();
void ResetFilledPixels();

// ---------------------------------------------------------------- display

// Which renderer draws the window. Without a GPU, a GL renderer runs on
// Mesa's software GL, which spends about twice the CPU of SDL's own software
// renderer on the same frames and holds 100-200 MiB of compiled drawing
// states: there SDL's own renderer draws, and the window is no GL window.
enum class DrawPath { Gpu, Software };
// `driverHint`: SDL_RENDER_DRIVER as the player set it (null when unset: a
// chosen driver is taken as it is); `gpuNode`: the machine has a GPU device
// (a DRM render node or an NVIDIA device).
DrawPath ChooseDrawPath(const char* driverHint, bool gpuNode);
// True for the GL_RENDERER name of a GL that draws on the CPU.
bool IsSoftwareGl(const std::string& glRenderer);
// True while the window's drawing is done by SDL's own software renderer
// (and on the headless backend): a screen may then pick a cheaper form of
// a costly effect. What the game does must never depend on it.
bool SoftwareDrawing();

struct DisplayMode { int width = 0, height = 0; bool fullscreen = false; int hz = 60; };
// Opens or re-modes the one window. False when the result is not the mode
// asked for; CurrentMode then tells what the window really is (width 0 when
// there is none).
bool OpenGraphics(const DisplayMode& mode);
DisplayMode CurrentMode();
// Why the display could not be opened, for the player; empty when unknown.
std::string DisplayProblem();
int DesktopWidth();
int DesktopHeight();
void SetWindowTitle(const std::string& utf8);
// Sets the window's icon from a picture file; false (and a debug line) when it cannot be read.
bool SetWindowIcon(const std::string& pngPath);
// Device pixels of the drawable area.
int DeviceWidth();
int DeviceHeight();
// Logical resolution mapped onto the whole device area (may differ in aspect).
void SetVirtualResolution(float w, float h);
float VirtualWidth();
float VirtualHeight();
void Cls();                    // clear the back buffer (black)
void Flip();                   // present, paced to 60 Hz; never spins
// Waits out one frame without presenting: the window keeps showing the last
// frame. For screens whose picture has not changed.
void SkipFrame();
// False when this frame's picture will never be seen (a headless run that
// draws only some frames). Work that only feeds this frame's picture, like a
// canvas composed afresh every frame, may then be left out; what the game
// does must never depend on it.
bool FrameShown();
// Device pixels of the back buffer as RGBA8, row-major.
std::vector<uint8_t> CaptureBackBuffer(int& w, int& h);
bool SavePNG(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h,
             int compression);
bool AppSuspended();
bool AppCloseRequested();      // true once per request
void PollSystem();             // deliver pending window and input events
// Runs at the first PollSystem of every frame, before the events are taken:
// a harness driving the real window (benchmarks) acts there once a frame.
// Empty to remove.
void SetPollHook(std::function<void()> hook);

// ---------------------------------------------------------------- input

// Key codes follow the classic virtual-key numbering so data and code can
// name them by number.
enum Key : int {
    KEY_BACKSPACE = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESCAPE = 27, KEY_SPACE = 32,
    KEY_PAGEUP = 33, KEY_PAGEDOWN = 34,
    KEY_LEFT = 37, KEY_UP = 38, KEY_RIGHT = 39, KEY_DOWN = 40, KEY_DELETE = 46,
    KEY_0 = 48, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_A = 65, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L,
    KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y,
    KEY_Z,
    KEY_F1 = 112, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10,
    KEY_F11, KEY_F12,
    KEY_LSHIFT = 160, KEY_RSHIFT = 161, KEY_LCONTROL = 162, KEY_RCONTROL = 163,
    KEY_LALT = 164, KEY_RALT = 165,
    KEY_COUNT = 256
};
int KeyHit(int key);           // presses since the last query of this key
bool KeyDown(int key);
// Alt + Enter presses since the last query. They are counted here alone, not
// as Enter hits, so a screen never takes one for an Enter.
int AltEnterHit();
int GetChar();                 // next typed character (code point), 0 when none
void FlushKeys();
int MouseHit(int button);      // 1 left, 2 right, 3 middle: clicks since last query
bool MouseDown(int button);
int MouseReleased(int button); // releases since last query, however short the press
int MouseZ();                  // wheel position
float MouseX();                // pointer in the virtual resolution
float MouseY();
void FlushMouse();
void ShowMouse();
void HideMouse();

// ---------------------------------------------------------------- audio

struct SoundData;
using Sound = std::shared_ptr<SoundData>;
struct ChannelData;
using Channel = std::shared_ptr<ChannelData>;

bool AudioAvailable();
Sound LoadSound(const std::string& path, bool loop);   // OGG Vorbis; null on failure
Channel AllocChannel();
// Plays on `ch` (allocating one when null) and returns the channel.
Channel PlaySound(const Sound& s, Channel ch = nullptr);
Channel CueSound(const Sound& s, Channel ch = nullptr);  // prepared, paused
void PauseChannel(const Channel& ch);
void ResumeChannel(const Channel& ch);
void StopChannel(const Channel& ch);
void SetChannelVolume(const Channel& ch, float v);
void SetChannelRate(const Channel& ch, float rate);   // playback rate (pitch)
bool ChannelPlaying(const Channel& ch);

// ---------------------------------------------------------------- files

// Data paths are resolved case-insensitively: the content was authored on a
// case-insensitive file system. Returns the path as it exists on disk, or the
// input unchanged when nothing matches.
std::string ResolvePath(const std::string& path);
int FileType(const std::string& path);                 // 0 none, 1 file, 2 folder
bool CreateDir(const std::string& path);               // one level
bool DeleteFile(const std::string& path);
std::optional<std::string> LoadBytes(const std::string& path);
std::optional<std::string> LoadText(const std::string& path);   // decoded to UTF-8
// Atomic: temporary file in the same folder, flushed and synced, renamed over.
bool SaveBytes(const std::string& path, const std::string& bytes);
bool SaveText(const std::string& path, const std::string& utf8);  // encoded per EncodeText
std::string RealPath(const std::string& path);
std::string AppDataDir();   // per-user data folder (XDG data home), no trailing slash
std::string CurrentDir();
// The running program's own file (absolute, links resolved); empty when the
// system does not say.
std::string ExecutablePath();
// The player's pictures folder (where screenshots go); may not exist yet.
std::string PicturesDir();
// The pictures folder named by the text of a user-dirs.dirs file, else home + "/Pictures".
std::string PicturesDirFrom(const std::string& home, const std::string& userDirs);

// ---------------------------------------------------------------- time, chance, messages

int Millisecs();
// Wall-clock milliseconds since start, on every backend: for pacing work
// (how often to redraw while loading), never for what the game shows.
int RealMillisecs();
void SeedRnd(uint32_t seed);
int RandInt(int lo, int hi);         // closed range
float RandFloat(float lo, float hi); // [lo, hi)
void DebugLog(const std::string& line);
void MessageBox(const std::string& title, const std::string& text);
[[noreturn]] void Exit(int code);    // ends the program now

// ---------------------------------------------------------------- backends

enum class BackendKind { Sdl, Headless };
// Chooses the backend before anything else is called. The SDL backend is
// for players; the headless one for tests and benchmarks.
void InitBackend(BackendKind kind);
void ShutdownBackend();
BackendKind CurrentBackend();

}  // namespace plat

namespace plat {
// Replaces a region of an image's pixels (RGBA8); used by the glyph atlas.
void UpdateImageRegion(const Image& img, int x, int y, int w, int h, const uint8_t* rgba);
}  // namespace plat
