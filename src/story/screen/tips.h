// Tutorial tips: the first time something happens on a board, in a scene, on
// the map, in the store or in a gunfight, a guide slides in from the side
// with a speech bubble (the story dialogs' bubble) and, where it helps,
// bobbing arrows at the thing explained; the player clicks through the
// bubbles. Each of the 27 tips is one object with a fixed id, made once at
// start-up; the profile remembers which it has seen (bylTutorial) and holds
// the one running now (ActTip). At most one runs at a time, and it belongs to
// the screen it started over: another screen asking for tips drops it.
//
// The host screens call CheckTips every update of their play state and
// DrawTip at the end of their drawing (through ProgressionTips, which app/
// points here). The tips reach the level screens they watch only through
// TipHosts, which app/ fills.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/textfile.h"
#include "ui/img.h"

class TEkran;
class TDialogHero;
class TDialogTalk;
class TM3Game;
class TM3Level;

// The screens a tip may start over.
enum class TipHost : int32_t { None = 0, Map, Shop, Match3, HiddenObject, Gunfight };

// What the tips need from the level screens, which sit above them.
struct TTipHosts {
    // The screen object of that kind, or null.
    std::function<TEkran*(TipHost)> screen;
    // The match-3 screen's board game and level (null while none is loaded),
    // and how many moves the player has made on this visit.
    std::function<std::shared_ptr<TM3Game>()> board;
    std::function<std::shared_ptr<TM3Level>()> m3Level;
    std::function<int32_t()> inGameMoves;
    // Shows the match-3 hint on these cells, given as (row, column).
    std::function<void(const std::vector<std::pair<int32_t, int32_t>>& cells)> forceHint;
};
extern TTipHosts TipHosts;

class TArrow {
public:
    int32_t x = 0, y = 0;  // anchor
    float per = 0, dPer = 1;
    float rot = 0;  // degrees; the arrow bobs along rot + 90

    virtual ~TArrow() = default;
    // Draws the arrow where its bob stands, and its shadow, with opacity a.
    virtual void draw(float a);
    virtual void update();
};
using TArrowPtr = std::shared_ptr<TArrow>;

class TTip {
public:
    int32_t id = 0;
    std::vector<TArrowPtr> arrows;
    std::string Text;  // unused
    std::shared_ptr<TDialogHero> Hero;
    int32_t heroId = 0;  // the hero asked for, for messages
    std::vector<std::shared_ptr<TDialogTalk>> Talk;
    int32_t AtLeft = 1;
    int32_t OnLevel = 0;  // 0: any level
    TipHost OnScreen = TipHost::None;
    int32_t OnTime = 0;  // ms from starting to the first visible frame
    int32_t lockClicking = 0;
    float alpha = 0, dAlpha = 0;
    int32_t Time = 0;
    int32_t ActTalk = 0;
    int32_t Started = 0;
    bool reported = false;  // its problem has been written to the log

    TTip(int32_t tipId, int32_t hero, TipHost screen, int32_t level);
    virtual ~TTip() = default;

    virtual void _drawArrows();
    virtual void _drawAtLeft();
    virtual void _drawAtRight();
    virtual void _drawHero();
    virtual void draw(TEkran& screen);
    virtual void _updateAlpha();
    virtual void _updateTalks();
    virtual void update(TEkran& screen);
    virtual bool CheckShowConditions();
    virtual bool CheckShow(TEkran& screen);
    virtual bool CheckHide();
    virtual void NextTalk();
    virtual void Hide();
    virtual void Action();
    virtual void ShowMy();
    virtual void Show();
    virtual void EndTip();
    virtual void Reset();
    virtual void AddArrow(int32_t ax, int32_t ay, float rotation);
    virtual void AddTalk(int32_t line);
    static float CountPos(float from, float to, float t) { return from + (to - from) * t; }
    // Why the tip cannot be shown (a hero or picture is missing), or "".
    virtual std::string Problem() const;
    // False, after one message in the log, when it cannot be shown; such a
    // tip is passed over and play goes on.
    bool CanShow();
};
using TTipPtr = std::shared_ptr<TTip>;

// Tip 23: forced by too many random clicks in a scene; clicks cannot close
// it, it goes by itself.
class TWrongClicksTip : public TTip {
public:
    int32_t WaitTime = 0;
    TWrongClicksTip();
    bool CheckShowConditions() override { return false; }
    bool CheckHide() override;
    void ShowMy() override;
};

inline constexpr int32_t kTipSlots = 30;
inline constexpr int32_t kTipCount = 27;

extern TTxtFilePtr TutorialTexts;
extern TImgPtr ArrowImage;
extern std::array<TTipPtr, kTipSlots> Tips;
// The screen the running tip belongs to (it started, was updated or drawn over it).
extern TEkran* TipScreen;

// Loads the tip texts and the arrow and makes the 27 tips (after the dialog
// heroes and bubbles are loaded); reports, once, each tip that cannot show.
void SetupTips();
// Runs the running tip, or starts the first unseen tip due on this screen.
void CheckTips(TEkran& screen);
bool TryStartTip(int32_t id, TEkran& screen);
// Starts tip n now, seen before or not.
void ForceTip(int32_t n, TEkran& screen);
// Draws the running tip if it belongs to this screen.
void DrawTip(TEkran& screen);
// Is `screen` the host screen of that kind?
bool IsTipHost(TipHost kind, const TEkran& screen);
