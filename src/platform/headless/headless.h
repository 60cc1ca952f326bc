// Controls of the headless backend for tests and benchmarks: a virtual clock,
// a script of input events, the captured frame, and records of what the game
// asked of the audio and message boxes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat::headless {

struct Options {
    int desktopW = 1920, desktopH = 1080;
    double frameMs = 1000.0 / 60.0;  // the virtual clock advances this much per Flip
    std::string userDir;             // per-user data folder; empty = a fresh temporary one
    std::string picturesDir;         // empty = userDir + "/Pictures"
    bool noDisplay = false;          // opening the display fails, like a machine without one
    bool keepWindowedSize = false;   // a switch to full screen leaves the window as it was
    int pixelRatio = 1;              // drawable pixels per window unit (2 = a high-DPI screen)
    // Pictures let their pixels go once their textures hold them, as in the
    // real window; the display must then keep its first size.
    bool dropPixels = false;
};
// Selects the headless backend (replacing any earlier one) with these options.
void Init(const Options& opts = Options());

// Virtual clock.
void AdvanceClock(double ms);
void SetFrameMs(double ms);
int FramesPresented();

// Input script. Events carry the frame (count of Flips) at which they are
// delivered by the next PollSystem; a frame of -1 means "now". Positions are
// in device pixels of the window.
void MouseMoveTo(float x, float y, int atFrame = -1);
void MousePress(int button, int atFrame = -1);
void MouseRelease(int button, int atFrame = -1);
void MouseWheel(int dz, int atFrame = -1);
void KeyPress(int key, int atFrame = -1);
void KeyRelease(int key, int atFrame = -1);
void TypeText(const std::string& utf8, int atFrame = -1);
void SetSuspended(bool s, int atFrame = -1);
void RequestClose(int atFrame = -1);
// The window system's news about the window, through the same path the real
// window's events take: focus lost / gained, minimised / restored.
void FocusLost(int atFrame = -1);
void FocusGained(int atFrame = -1);
void Minimize(int atFrame = -1);
void Restore(int atFrame = -1);
// Runs a function at the start of the given frame's PollSystem.
void AtFrame(int frame, std::function<void()> fn);

// Input tape, for exact replays. While recording, every input event above
// is kept as it is delivered, with the poll (count of PollSystem calls, from
// 1) that delivered it; PlayInput delivers a tape's events again at the
// start of the same polls, in the same order. Given the same start (seed,
// data, per-user files) the game then runs exactly as it did.
enum class TapeKind : int {
    MouseMove = 1, MousePress, MouseRelease, MouseWheel, KeyPress, KeyRelease, Text,
    Suspend, Close, FocusLost, FocusGained, Minimize, Restore
};
struct TapeEvent {
    int poll = 0;
    int frame = 0;           // frames presented when it was delivered (for reading)
    TapeKind kind = TapeKind::MouseMove;
    float a = 0, b = 0;      // position, button, key, wheel step or on/off
    std::string text;        // typed text
};
void RecordInput(bool on);   // on: starts a fresh tape
const std::vector<TapeEvent>& RecordedInput();
void PlayInput(std::vector<TapeEvent> tape);
int PollsDone();
// Tape files: one event a line ("<poll> <frame> <kind> <a> <b> <hex text>").
std::string TapeLine(const TapeEvent& e);
bool ParseTapeLine(const std::string& line, TapeEvent& e);

// A 64-bit digest of the picture on screen for every frame since
// FrameDigests(true), in order (a skipped frame repeats the last one);
// cheap enough to leave on for a whole run.
void FrameDigests(bool on);
const std::vector<uint64_t>& PresentedDigests();

// Rasterising is nearly all of a headless frame's cost. With n > 1 only
// every n-th frame (frames 0, n, 2n, ...) is drawn; the others run the game
// and its draw calls as ever but put nothing on the surface, and present as
// a repeat of the last drawn frame (as do their digests). Frames from..to are
// drawn as well, for watching, without changing the digests. Drawing never
// changes what the game does, so a run and its replay stay the same.
void DrawEvery(int n, int alsoFrom = 0, int alsoTo = -1);
// Frames actually drawn and presented since Init; changes when a new picture
// is on screen.
long FramesDrawn();

// Pixel of the back buffer as last presented (device pixels), RGBA packed as
// 0xRRGGBBAA.
uint32_t PresentedPixel(int x, int y);
std::vector<uint8_t> PresentedFrame(int& w, int& h);
bool SavePresentedFrame(const std::string& path);

struct PlayedSound { std::string path; float volume; float rate; bool loop; int frame; };
const std::vector<PlayedSound>& PlayedSounds();
void ClearPlayedSounds();
const std::vector<std::string>& MessageBoxes();
bool PointerVisible();
// Size of the window icon last set; 0 x 0 when none was.
void WindowIconSize(int& w, int& h);

// Thrown by plat::Exit on this backend so a test can see the program end.
struct ExitCalled { int code; };

}  // namespace plat::headless
