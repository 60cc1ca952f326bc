// Story dialogs: short conversations between hero portraits, shown over a
// hidden-object scene or a gunfight when it begins or has been won. A dialog
// is a list of parts; in each part a hero may stand at the left and another,
// mirrored, at the right, each with a speech bubble, and a small command
// script decides when heroes slide, bubbles fade, the big explosion goes off
// and whether the player clicks to go on.
//
// This is the data and the playing of a dialog; the modal screen that shows
// one over its host is story/screen/dialog_screen.h. The tutorial tips reuse
// the heroes, the bubbles (TDialogTalk) and the bubble fonts.
//
// Files, under DataRoot:
//   data/heroes.txt        the characters: picture, handles, resting places
//   data/dialogs.txt       the dialogs, their conditions and scripts
//   txt/#LANG#/dialogs.txt the spoken lines
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/img.h"
#include "ui/text.h"

class TEkran;
class TParticlePackage;
using TParticlePackagePtr = std::shared_ptr<TParticlePackage>;

// Sides a hero or a bubble is drawn at.
inline constexpr int32_t kSideLeft = 1;
inline constexpr int32_t kSideRight = -1;
// How far off its resting place a hero starts when it slides in.
inline constexpr float kHeroSlideDistance = 500;

// ---------------------------------------------------------------- heroes

class TDialogHero {
public:
    int32_t id = 0;
    TImgPtr img;                                  // never null once loaded (may be an empty picture)
    int32_t handleNormalX = 0, handleNormalY = 0;   // handle drawn at the left
    int32_t handleReverseX = 0, handleReverseY = 0; // handle drawn mirrored at the right
    std::string url;                              // picture path as written, relative to DataRoot
    float leftX = 0, leftY = 0;                   // resting place at the left
    float rightX = 0, rightY = 0;                 // resting place at the right

    virtual ~TDialogHero() = default;
    // Draws the picture once at (0, 0) so its texture is uploaded before it shows.
    virtual void DrawTemp();
    // Where the hero stands at show level per (0 off-screen, 1 at rest) on a
    // side: eased with sin(90 deg x per), sliding in from 500 units outside.
    float PosX(int32_t side, float per) const;
    float PosY(int32_t side) const;
    // Draws the picture at (x, y) with alpha a: unmirrored with the normal
    // handle at the left, mirrored with the reverse handle at the right.
    // Leaves scale (1, 1), rotation 0, white, alpha blending.
    void DrawAt(float x, float y, int32_t side, float a) const;
};
using TDialogHeroPtr = std::shared_ptr<TDialogHero>;

// ---------------------------------------------------------------- bubbles

struct TBubbleStyle {
    std::string url;          // relative to DataRoot
    TImgPtr img;
    float handleX = 0, handleY = 0;   // the bubble's tail: placed at the hero's drawing position
    float boxWidth = 0, boxHeight = 0;
    float textX = 0, textY = 0;       // centre of the text from the hero's position, at the left
};
inline constexpr int32_t kBubbleStyleCount = 2;
inline constexpr std::array<int32_t, 6> kBubbleFontSizes{36, 32, 28, 24, 20, 16};
// Style 0 is the one every bubble uses; style 1 is loaded but never drawn.
extern std::array<TBubbleStyle, kBubbleStyleCount> BubbleStyles;
// The bubble fonts, largest first; a text takes the first it fits in.
extern std::vector<plat::Font> BubbleFonts;
// The style table above with its pictures and the fonts from
// DataRoot + "gfx/fonts/font.ttf". Safe to call again.
void SetupBubbles();
// The text box of `text` in bubble style `bubbleN`: the largest bubble font
// in which it is not taller than the style's box, else the smallest.
TTextBoxPtr MakeBubbleTextBox(const std::string& text, int32_t bubbleN);

// One speech bubble.
class TDialogTalk {
public:
    int32_t bubbleN = 0;      // style index into BubbleStyles
    float alpha = 0;          // current opacity
    float dAlpha = 0;         // target opacity
    int32_t isStarted = 0;    // started in the current run of its part
    std::string text;
    TTextBoxPtr TextBox;

    virtual ~TDialogTalk() = default;
    virtual void CreateMyTextBox();
    virtual void _DrawLeft(float x, float y);
    virtual void _DrawRight(float x, float y);
    // The bubble for a hero drawn at (x, y) on a side (kSideLeft or
    // kSideRight), at the talk's own alpha, text in black.
    virtual void draw(float x, float y, int32_t side);
    // alpha steps toward dAlpha by 0.05 per 60-fps frame.
    virtual void update();
    virtual void Reset();
    // Fades in with a click sound; once per run of its part.
    virtual void Start();
    virtual void Hide();
    virtual int32_t isShowed() const;        // alpha == 1
    virtual int32_t isHideFinished() const;  // started and alpha == 0
};
using TDialogTalkPtr = std::shared_ptr<TDialogTalk>;

// A talk with its text box made (style 0 unless told otherwise).
TDialogTalkPtr NewDialogTalk(const std::string& text, int32_t bubbleN = 0);

// ---------------------------------------------------------------- dialogs

class TDialogPart;
class TDialog;
using TDialogPartPtr = std::shared_ptr<TDialogPart>;
using TDialogPtr = std::shared_ptr<TDialog>;

// When a dialog plays: on a level, on a screen, at a moment.
class TDialogCondition {
public:
    int32_t level = 0;         // 0: never
    std::string screen;        // screen name as written; resolved by ScreenByName when checked
    std::string when;          // "BEGIN" or "END", upper case

    virtual ~TDialogCondition() = default;
    virtual bool Check(const TEkran* host, int32_t levelId, const std::string& moment) const;
};

// One command of a part's script.
class TDialCom {
public:
    std::string typ;           // command name, upper case
    int32_t time = 0;          // delay in ms after it becomes current
    int32_t waitTime = 0;      // clock value after which it fires
    int32_t isFinisher = 0;    // 1: completes by itself; 0: waits for a click

    virtual ~TDialCom() = default;
    // True for a name the script knows.
    static bool IsKnown(const std::string& name);
    virtual void Run(TDialogPart& part);
    virtual bool CheckEnd(const TDialogPart& part) const;
    // Fires the effect once its delay has passed (every frame after, too);
    // true when a finisher has completed.
    virtual bool Finished(TDialogPart& part);
};
using TDialComPtr = std::shared_ptr<TDialCom>;

// Parses a command script: upper case, pieces split at " :: ", each piece
// "NAME|finisher|delay". The last command always completes by itself.
std::vector<TDialComPtr> ParseDialogCommands(const std::string& script);

class TDialogPart {
public:
    TDialogHeroPtr leftHero, rightHero;
    std::string leftText, rightText;
    float leftPer = 0, rightPer = 0;
    float dLeftPer = 0, dRightPer = 0;
    int32_t CurrCommand = 0;
    std::vector<TDialComPtr> Commands;
    TDialComPtr waitCommand;
    TDialogTalkPtr leftTalk, rightTalk;
    int32_t blowTime = 0;
    // Where the explosion goes; none: the default package.
    TParticlePackagePtr package;

    virtual ~TDialogPart() = default;
    virtual void CreateCommands(const std::string& script);
    virtual void InitTalks();
    static float CountPos(float from, float to, float t) { return from + (to - from) * t; }
    virtual void _updatePers();
    virtual void _updateTalks();
    // One frame; 1 when the part is over.
    virtual int32_t update();
    // Makes the command at CurrCommand current; 1 when none is left.
    virtual int32_t RunCommand();
    virtual void _drawLeftHero();
    virtual void _drawRightHero();
    virtual void draw();
    virtual void reset();
};

class TDialog {
public:
    int32_t id = 0;
    TDialogCondition cond;
    TDialogPartPtr CurrPart;
    std::vector<TDialogPartPtr> parts;

    virtual ~TDialog() = default;
    virtual void draw();
    // One frame; 1 when the last part is over.
    virtual int32_t update();
    virtual void Reset();
    virtual int32_t GetNextPart();
};

// ---------------------------------------------------------------- program-wide

extern std::vector<TDialogHeroPtr> DialogHeroes;
extern std::vector<TDialogPtr> Dialogs;

TDialogPtr GetDialog(int32_t id);
TDialogHeroPtr GetDialogHero(int32_t id);

// Loaders. Each reports what it could not use (debug output, once) and
// keeps what it could; a missing or broken file leaves its list empty.
// Paths are full paths (callers pass DataRoot + ...).
bool LoadDialogHeroes(const std::string& path);
bool LoadDialogs(const std::string& path, const std::string& textPath);
// Writes the hero table back, heroes renumbered 1..N in list order.
bool SaveDialogHeroes(const std::string& path);

// Everything the dialogs and the tips need, from DataRoot: heroes, bubbles,
// dialogs with their texts. Called once by the loading sequence.
void LoadDialogData();
