/*
 * Loads the hero table, the bubble styles and the dialog scripts into program-wide lists, and
 * plays a dialog one frame at a time. A TDialog steps through its parts. On each update a part
 * eases its heroes' show levels and its bubbles' alpha toward their targets, then asks its current
 * command whether it has finished, and moves on when it has or when the left button is pressed.
 * Commands set those targets, and a finisher ends only when the eased values equal exactly 0 or 1.
 * LoadDialogData runs the heroes first, because parts look heroes up by id while loading, and
 * SetupBubbles before any talk builds its text box.
 */
#include "story/dialogs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "effects/particles.h"
#include "platform/platform.h"
#include "ui/screen_registry.h"

std::array<TBubbleStyle, kBubbleStyleCount> BubbleStyles;
std::vector<plat::Font> BubbleFonts;
std::vector<TDialogHeroPtr> DialogHeroes;
std::vector<TDialogPtr> Dialogs;

namespace {

// On a reset of the Story state layer all four lists are emptied, so a later load starts from
// nothing; with BubbleStyles blank, MakeBubbleTextBox falls back to the 330 x 142 box.
const TStateReset kStateReset{StateLayer::Story, [] {
    BubbleStyles = {};
    BubbleFonts.clear();
    DialogHeroes.clear();
    Dialogs.clear();
}};

// Fade and slide steps per 60-fps frame.
constexpr float kStep = 0.05f;

void Log(const std::string& line) { plat::DebugLog(line); }

void PlaySound(const std::string& id) {
    if (GlobalSnd) GlobalSnd->playMySound(id);
}

// Table numbers are stored as floats and converted with TruncToInt; `index` picks one value of a
// multi-value entry, such as the x (0) or y (1) of handleNormal.
int GetInt(const TRCMFile& f, const std::string& path, int index = 0) { return TruncToInt(f.getFloat(path, index)); }

// Counts read from a data file are bounded, so a broken count cannot stall loading.
constexpr int kMaxHeroes = 500;
constexpr int kMaxDialogs = 2000;
constexpr int kMaxParts = 200;

// Reads the table file at `path` into `f` and its count of `things` into
// `count`. False, and logged with what the game does without it, when the
// file cannot be read or the count is not sane.
bool OpenTable(TRCMFile& f, const std::string& path, const std::string& things, int limit,
               const std::string& without, int& count) {
    if (!f.Load(path)) {
        Log("dialogs: " + path + " could not be read; " + without);
        return false;
    }
    // The count sits under "<things>::i", e.g. "heroes::i"; a missing entry reads as whatever
    // getFloat gives for it.
    count = GetInt(f, things + "::i");
    // Zero is accepted, so an empty table loads successfully with nothing in it; a count of 501
    // heroes or 2001 dialogs rejects the whole file.
    if (count < 0 || count > limit) {
        Log("dialogs: " + path + " claims " + std::to_string(count) + " " + things + "; none read");
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TDialogHero

void TDialogHero::DrawTemp() {
    if (!img) return;
    plat::SetColor(255, 255, 255);
    DrawImg(img, 0, 0);
}

float TDialogHero::PosX(int32_t side, float per) const {
    // Worked example at the left: per 0 gives leftX - 500, per 0.5 gives sin 45 deg ≈ 0.707 and so
    // leftX - 146, and per 1 gives leftX; the right side mirrors this from rightX + 500.
    const float s = EaseSin(per);
    if (side == kSideRight) return TDialogPart::CountPos(rightX + kHeroSlideDistance, rightX, s);
    return TDialogPart::CountPos(leftX - kHeroSlideDistance, leftX, s);
}

float TDialogHero::PosY(int32_t side) const { return side == kSideRight ? rightY : leftY; }

void TDialogHero::DrawAt(float x, float y, int32_t side, float a) const {
    plat::SetAlpha(a);
    plat::SetRotation(0);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetColor(255, 255, 255);
    if (img) {
        // One picture serves both sides, so the handle is set again on every draw; otherwise a
        // hero drawn mirrored would keep the reverse handle when it is next drawn at the left.
        if (side == kSideRight) {
            plat::SetScale(-1, 1);
            SetImgHandle(img, float(handleReverseX), float(handleReverseY));
        } else {
            plat::SetScale(1, 1);
            SetImgHandle(img, float(handleNormalX), float(handleNormalY));
        }
        DrawImg(img, x, y);
    }
    plat::SetScale(1, 1);
}

// ---------------------------------------------------------------- bubbles

void SetupBubbles() {
    static const TBubbleStyle kStyles[kBubbleStyleCount] = {
        {.url = "gfx/gui/dialogs/bubble-0.png", .img = nullptr, .handleX = 15, .handleY = 198, .boxWidth = 330, .boxHeight = 142,
         .textX = 250, .textY = -94},
        {.url = "gfx/gui/dialogs/bubble-1.png", .img = nullptr, .handleX = 7, .handleY = 95, .boxWidth = 176, .boxHeight = 90,
         .textX = 118, .textY = -46},
    };
    for (int n = 0; n < kBubbleStyleCount; ++n) {
        TBubbleStyle& s = BubbleStyles[size_t(n)];
        // Copying the template also resets img to null, so a second call reloads the pictures
        // rather than keeping stale ones.
        s = kStyles[n];
        const std::string path = DataRoot + s.url;
        // A missing picture is only logged; loading still runs, and the bubble's text is drawn
        // without a background.
        if (plat::FileType(path) != 1) Log("dialogs: bubble picture " + path + " is missing; the text shows without it");
        s.img = LoadImgHandled(path, s.handleX, s.handleY);
    }
    BubbleFonts.clear();
    const std::string font = DataRoot + "gfx/fonts/font.ttf";
    for (int size : kBubbleFontSizes) BubbleFonts.push_back(GetFont(font, size));
}

TTextBoxPtr MakeBubbleTextBox(const std::string& text, int32_t bubbleN) {
    // Out-of-range styles are clamped, so 5 uses style 1 and -2 uses style 0.
    const TBubbleStyle& s = BubbleStyles[size_t(std::clamp(bubbleN, 0, kBubbleStyleCount - 1))];
    // Before the bubbles are set up (tools, tests) style 0's own box (330 x 142) still applies.
    const float w = s.boxWidth > 0 ? s.boxWidth : 330;
    const float h = s.boxHeight > 0 ? s.boxHeight : 142;
    return FitTextBox(text, BubbleFonts, w, h);
}

// ---------------------------------------------------------------- TDialogTalk

void TDialogTalk::CreateMyTextBox() { TextBox = MakeBubbleTextBox(text, bubbleN); }

void TDialogTalk::_DrawLeft(float x, float y) {
    const TBubbleStyle& s = BubbleStyles[size_t(std::clamp(bubbleN, 0, kBubbleStyleCount - 1))];
    if (s.img) DrawImg(s.img, x, y);
    plat::SetColor(0, 0, 0);
    if (TextBox) TextBox->Draw(x + s.textX, y + s.textY, 2);
    plat::SetColor(255, 255, 255);
}

void TDialogTalk::_DrawRight(float x, float y) {
    // Scale -1 mirrors the bubble around its handle, so the text offset is subtracted: with textX
    // 250 the text centre lies 250 units left of the hero. Scale is restored before the text so
    // the text is not mirrored.
    const TBubbleStyle& s = BubbleStyles[size_t(std::clamp(bubbleN, 0, kBubbleStyleCount - 1))];
    plat::SetScale(-1, 1);
    if (s.img) DrawImg(s.img, x, y);
    plat::SetScale(1, 1);
    plat::SetColor(0, 0, 0);
    if (TextBox) TextBox->Draw(x - s.textX, y + s.textY, 2);
    plat::SetColor(255, 255, 255);
}

void TDialogTalk::draw(float x, float y, int32_t side) {
    // A bubble at zero alpha draws nothing. Otherwise all render state is set here, because the
    // hero drawn just before may have changed it.
    if (alpha <= 0) return;
    plat::SetAlpha(alpha);
    plat::SetColor(255, 255, 255);
    plat::SetScale(1, 1);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(0);
    if (side == kSideRight)
        _DrawRight(x, y);
    else
        _DrawLeft(x, y);
}

// At 0.05 per 60-fps frame a full fade takes 20 frames, about a third of a second; FrameDelta
// scales the step to the real frame time.
void TDialogTalk::update() { ApproachValue(alpha, dAlpha, kStep * FrameDelta); }

void TDialogTalk::Reset() {
    isStarted = 0;
    alpha = dAlpha = 0;
}

void TDialogTalk::Start() {
    // TDialCom::Run calls this every frame once its delay has passed, so this guard keeps the fade
    // from restarting and the click from repeating.
    if (isStarted) return;
    if (GlobalSnd) GlobalSnd->click();
    isStarted = 1;
    alpha = 0;
    dAlpha = 1;
}

void TDialogTalk::Hide() { dAlpha = 0; }

// Exact equality, so a finisher waiting on it relies on the alpha landing on 1 itself.
int32_t TDialogTalk::isShowed() const { return alpha == 1 ? 1 : 0; }

// A talk that was never started also sits at alpha 0 but does not count as hidden.
int32_t TDialogTalk::isHideFinished() const { return isStarted && alpha == 0 ? 1 : 0; }

TDialogTalkPtr NewDialogTalk(const std::string& text, int32_t bubbleN) {
    auto t = std::make_shared<TDialogTalk>();
    t->text = text;
    t->bubbleN = bubbleN;
    t->CreateMyTextBox();
    return t;
}

// ---------------------------------------------------------------- conditions

bool TDialogCondition::Check(const TEkran* host, int32_t levelId, const std::string& moment) const {
    // Level 0 never plays. `moment` is upper-cased here because `when` was stored upper case when
    // loading.
    if (level == 0 || level != levelId) return false;
    if (UpperCase(moment) != when) return false;
    // An unknown screen name resolves to null, and then the condition is false.
    const TEkran* mine = ScreenByName(screen);
    return mine && mine == host;
}

// ---------------------------------------------------------------- commands

namespace {

enum class Cmd {
    Unknown,
    HeroShowBoth,
    HeroHideBoth,
    HeroShowLeft,
    HeroHideLeft,
    HeroShowRight,
    HeroHideRight,
    HeroShowedLeft,
    HeroShowedRight,
    HeroShowedBoth,
    TalkShowBoth,
    TalkHideBoth,
    TalkShowLeft,
    TalkHideLeft,
    TalkShowRight,
    TalkHideRight,
    Blow,
};

// An exact, case-sensitive match; script text is upper-cased before parsing, so file spelling does
// not matter.
Cmd CommandOf(const std::string& name) {
    static const std::pair<const char*, Cmd> kNames[] = {
        {"HERO-SHOW-BOTH", Cmd::HeroShowBoth},     {"HERO-HIDE-BOTH", Cmd::HeroHideBoth},
        {"HERO-SHOW-LEFT", Cmd::HeroShowLeft},     {"HERO-HIDE-LEFT", Cmd::HeroHideLeft},
        {"HERO-SHOW-RIGHT", Cmd::HeroShowRight},   {"HERO-HIDE-RIGHT", Cmd::HeroHideRight},
        {"HERO-SHOWED-LEFT", Cmd::HeroShowedLeft}, {"HERO-SHOWED-RIGHT", Cmd::HeroShowedRight},
        {"HERO-SHOWED-BOTH", Cmd::HeroShowedBoth}, {"TALK-SHOW-BOTH", Cmd::TalkShowBoth},
        {"TALK-HIDE-BOTH", Cmd::TalkHideBoth},     {"TALK-SHOW-LEFT", Cmd::TalkShowLeft},
        {"TALK-HIDE-LEFT", Cmd::TalkHideLeft},     {"TALK-SHOW-RIGHT", Cmd::TalkShowRight},
        {"TALK-HIDE-RIGHT", Cmd::TalkHideRight},   {"BLOW", Cmd::Blow},
    };
    for (const auto& [n, c] : kNames)
        if (name == n) return c;
    return Cmd::Unknown;
}

void StartTalk(const TDialogTalkPtr& t) {
    if (t) t->Start();
}
void HideTalk(const TDialogTalkPtr& t) {
    if (t) t->Hide();
}
bool TalkShown(const TDialogTalkPtr& t) { return t && t->isShowed(); }
bool TalkHidden(const TDialogTalkPtr& t) { return t && t->isHideFinished(); }

// Sends the heroes whose targets are `sides` in (to = 1) or out (to = 0).
// The sound plays only when the move is news: showing when none of them was
// on its way in, hiding when any of them was.
void SendHeroes(std::initializer_list<float*> sides, float to) {
    // Only the targets are checked, not the current show levels. Example: showing both while the
    // left target is already 1 plays no sound.
    bool anyIn = false;
    for (float* s : sides) anyIn = anyIn || *s != 0;
    if (to != 0 && !anyIn) PlaySound("HeroShow");
    if (to == 0 && anyIn) PlaySound("HeroHide");
    for (float* s : sides) *s = to;
}

}  // namespace

bool TDialCom::IsKnown(const std::string& name) { return CommandOf(name) != Cmd::Unknown; }

// Once its delay has passed, Finished calls this every frame, so each case tolerates repeats.
// SendHeroes plays its sound only on the first call, because by then the targets already match,
// and Blow is guarded by blowTime.
void TDialCom::Run(TDialogPart& p) {
    switch (CommandOf(typ)) {
        case Cmd::HeroShowBoth: SendHeroes({&p.dLeftPer, &p.dRightPer}, 1); break;
        case Cmd::HeroHideBoth: SendHeroes({&p.dLeftPer, &p.dRightPer}, 0); break;
        case Cmd::HeroShowLeft: SendHeroes({&p.dLeftPer}, 1); break;
        case Cmd::HeroHideLeft: SendHeroes({&p.dLeftPer}, 0); break;
        case Cmd::HeroShowRight: SendHeroes({&p.dRightPer}, 1); break;
        case Cmd::HeroHideRight: SendHeroes({&p.dRightPer}, 0); break;
        // Jumps straight to fully shown, with no slide and no sound.
        case Cmd::HeroShowedLeft: p.dLeftPer = p.leftPer = 1; break;
        case Cmd::HeroShowedRight: p.dRightPer = p.rightPer = 1; break;
        case Cmd::HeroShowedBoth:
            p.dLeftPer = p.leftPer = 1;
            p.dRightPer = p.rightPer = 1;
            break;
        case Cmd::TalkShowBoth:
            StartTalk(p.leftTalk);
            StartTalk(p.rightTalk);
            break;
        case Cmd::TalkHideBoth:
            HideTalk(p.leftTalk);
            HideTalk(p.rightTalk);
            break;
        case Cmd::TalkShowLeft: StartTalk(p.leftTalk); break;
        case Cmd::TalkHideLeft: HideTalk(p.leftTalk); break;
        case Cmd::TalkShowRight: StartTalk(p.rightTalk); break;
        case Cmd::TalkHideRight: HideTalk(p.rightTalk); break;
        case Cmd::Blow:
            // blowTime 0 means the explosion has not gone off in this run of the part; reset
            // clears it. The explosion is centred at (512, 384) and the command completes 3000 ms
            // later.
            if (p.blowTime == 0) {
                p.blowTime = plat::Millisecs() + 3000;
                EmitBigExplosion(512, 384, p.package);
                PlaySound("TNT");
            }
            break;
        case Cmd::Unknown: break;
    }
}

bool TDialCom::CheckEnd(const TDialogPart& p) const {
    switch (CommandOf(typ)) {
        case Cmd::HeroShowBoth: return p.leftPer == 1 && p.rightPer == 1;
        case Cmd::HeroHideBoth: return p.leftPer == 0 && p.rightPer == 0;
        case Cmd::HeroShowLeft: return p.leftPer == 1;
        case Cmd::HeroHideLeft: return p.leftPer == 0;
        case Cmd::HeroShowRight: return p.rightPer == 1;
        case Cmd::HeroHideRight: return p.rightPer == 0;
        case Cmd::HeroShowedLeft:
        case Cmd::HeroShowedRight:
        case Cmd::HeroShowedBoth: return true;
        case Cmd::TalkShowBoth: return TalkShown(p.leftTalk) && TalkShown(p.rightTalk);
        case Cmd::TalkHideBoth: return TalkHidden(p.leftTalk) && TalkHidden(p.rightTalk);
        case Cmd::TalkShowLeft: return TalkShown(p.leftTalk);
        case Cmd::TalkHideLeft: return TalkHidden(p.leftTalk);
        case Cmd::TalkShowRight: return TalkShown(p.rightTalk);
        case Cmd::TalkHideRight: return TalkHidden(p.rightTalk);
        case Cmd::Blow: return plat::Millisecs() > p.blowTime;
        // An unknown command never completes by itself, so its part waits for a click.
        case Cmd::Unknown: return false;
    }
    return false;
}

bool TDialCom::Finished(TDialogPart& p) {
    // Before its delay is due nothing runs; after it, the effect is applied again on every call.
    if (plat::Millisecs() > waitTime) Run(p);
    // A command that is not a finisher always reports false here, so only a click moves past it.
    return isFinisher == 1 && CheckEnd(p);
}

std::vector<TDialComPtr> ParseDialogCommands(const std::string& script) {
    std::vector<TDialComPtr> out;
    for (const std::string& piece : SplitString(UpperCase(script), " :: ")) {
        const std::vector<std::string> fields = SplitString(piece, "|");
        auto c = std::make_shared<TDialCom>();
        c->typ = fields.empty() ? std::string() : TrimCtl(fields[0]);
        // A missing finisher or delay field reads as 0: the command then waits for a click and has
        // no delay.
        c->isFinisher = fields.size() > 1 ? ParseIntPrefix(fields[1]) : 0;
        c->time = fields.size() > 2 ? ParseIntPrefix(fields[2]) : 0;
        out.push_back(c);
    }
    // Without this, a part whose commands all wait for clicks could end only through clicks.
    if (!out.empty()) out.back()->isFinisher = 1;
    return out;
}

// ---------------------------------------------------------------- TDialogPart

void TDialogPart::CreateCommands(const std::string& script) { Commands = ParseDialogCommands(script); }

void TDialogPart::InitTalks() {
    // An empty text gives no bubble on that side; TALK commands for that side then never complete
    // and wait for a click.
    leftTalk = leftText.empty() ? nullptr : NewDialogTalk(leftText);
    rightTalk = rightText.empty() ? nullptr : NewDialogTalk(rightText);
}

void TDialogPart::_updatePers() {
    ApproachValue(leftPer, dLeftPer, kStep * FrameDelta);
    ApproachValue(rightPer, dRightPer, kStep * FrameDelta);
}

void TDialogPart::_updateTalks() {
    if (leftTalk) leftTalk->update();
    if (rightTalk) rightTalk->update();
}

// Past the last command the part is over. The command's clock starts here, not when the part
// starts.
int32_t TDialogPart::RunCommand() {
    if (CurrCommand < 0 || CurrCommand >= int32_t(Commands.size())) return 1;
    waitCommand = Commands[size_t(CurrCommand)];
    // The -1 lets a zero delay fire at the first check, since the clock already exceeds now - 1.
    // Example: a delay of 500 set at clock 10000 gives waitTime 10499, and the command fires at
    // 10500.
    waitCommand->waitTime = plat::Millisecs() + waitCommand->time - 1;
    return 0;
}

int32_t TDialogPart::update() {
    // Easing runs before the command check, so CheckEnd sees this frame's values.
    _updatePers();
    _updateTalks();
    // A finished command returns here before the mouse is read, so one frame cannot advance twice.
    if (waitCommand && waitCommand->Finished(*this)) {
        ++CurrCommand;
        return RunCommand();
    }
    // A click advances whether or not the current command is done; a click on the last command
    // ends the part.
    if (Mouse && Mouse->leftPressed) {
        ++CurrCommand;
        return RunCommand();
    }
    return 0;
}

void TDialogPart::_drawLeftHero() {
    if (!leftHero) return;
    // The bubble is drawn at the hero's eased position, so it slides with the hero; its opacity
    // follows its own alpha, not the hero's.
    const float x = leftHero->PosX(kSideLeft, leftPer), y = leftHero->PosY(kSideLeft);
    leftHero->DrawAt(x, y, kSideLeft, EaseSin(leftPer));
    if (leftTalk) leftTalk->draw(x, y, kSideLeft);
}

void TDialogPart::_drawRightHero() {
    if (!rightHero) return;
    const float x = rightHero->PosX(kSideRight, rightPer), y = rightHero->PosY(kSideRight);
    rightHero->DrawAt(x, y, kSideRight, EaseSin(rightPer));
    if (rightTalk) rightTalk->draw(x, y, kSideRight);
}

void TDialogPart::draw() {
    _drawLeftHero();
    _drawRightHero();
}

void TDialogPart::reset() {
    CurrCommand = 0;
    waitCommand = nullptr;
    // The targets dLeftPer and dRightPer are left as they were; only the current show levels
    // restart from 0.
    leftPer = rightPer = 0;
    blowTime = 0;
    if (leftTalk) leftTalk->Reset();
    if (rightTalk) rightTalk->Reset();
    // Makes command 0 current, and the update then runs one frame at once, so a zero-delay first
    // command takes effect before the first draw.
    RunCommand();
    update();
}

// ---------------------------------------------------------------- TDialog

void TDialog::draw() {
    if (CurrPart) CurrPart->draw();
}

int32_t TDialog::update() {
    // A dialog with no parts, or one that was never Reset, counts as finished.
    if (!CurrPart) return 1;
    if (CurrPart->update() == 1) return GetNextPart();
    return 0;
}

void TDialog::Reset() {
    CurrPart = parts.empty() ? nullptr : parts.front();
    if (CurrPart) CurrPart->reset();
}

int32_t TDialog::GetNextPart() {
    // The current part is found by pointer. A part not in the list, or the last part, ends the
    // dialog.
    auto it = std::find(parts.begin(), parts.end(), CurrPart);
    if (it == parts.end() || std::next(it) == parts.end()) return 1;
    CurrPart = *std::next(it);
    CurrPart->reset();
    return 0;
}

// ---------------------------------------------------------------- lookups

TDialogPtr GetDialog(int32_t id) {
    // A linear search that returns the first match, so a duplicated id (logged while loading)
    // always resolves to the earlier dialog.
    for (const auto& d : Dialogs)
        if (d->id == id) return d;
    return nullptr;
}

TDialogHeroPtr GetDialogHero(int32_t id) {
    for (const auto& h : DialogHeroes)
        if (h->id == id) return h;
    return nullptr;
}

// ---------------------------------------------------------------- loading

bool LoadDialogHeroes(const std::string& path) {
    // Cleared first, so a failed load leaves the list empty rather than holding an older table.
    DialogHeroes.clear();
    TRCMFile f;
    int count = 0;
    if (!OpenTable(f, path, "heroes", kMaxHeroes, "dialogs and tips show no heroes", count))
        return false;
    std::set<int32_t> seen;
    // Entries are numbered from 1: heroes::hero1 up to heroes::heroN.
    for (int n = 1; n <= count; ++n) {
        const std::string g = "heroes::hero" + std::to_string(n) + "::";
        auto h = std::make_shared<TDialogHero>();
        h->id = GetInt(f, g + "id");
        h->url = f.getString(g + "gfx");
        h->handleNormalX = GetInt(f, g + "handleNormal", 0);
        h->handleNormalY = GetInt(f, g + "handleNormal", 1);
        h->handleReverseX = GetInt(f, g + "handleReverse", 0);
        h->handleReverseY = GetInt(f, g + "handleReverse", 1);
        h->leftX = f.getFloat(g + "left", 0);
        h->leftY = f.getFloat(g + "left", 1);
        h->rightX = f.getFloat(g + "right", 0);
        h->rightY = f.getFloat(g + "right", 1);
        // A duplicate is still added, but GetDialogHero returns the first hero with that id, so
        // the later one is never found by id.
        if (!seen.insert(h->id).second)
            Log("dialogs: hero id " + std::to_string(h->id) + " is listed twice in " + path + "; the first one is used");
        // Only pictures inside the data folder: a path that climbs out is not ours to read.
        const bool inside = !h->url.empty() && h->url.find("..") == std::string::npos && h->url[0] != '/';
        const std::string pic = DataRoot + h->url;
        if (!inside || plat::FileType(pic) != 1) {
            Log("dialogs: picture '" + h->url + "' of hero " + std::to_string(h->id) + " is missing; the hero stands unseen");
            // The empty picture keeps img non-null, so drawing code needs no null check for a hero
            // with a missing picture.
            h->img = std::make_shared<TImg>();
        } else {
            h->img = LoadImg(pic);
        }
        // The normal handle is set here; DrawAt sets the right handle for each side anyway.
        SetImgHandle(h->img, float(h->handleNormalX), float(h->handleNormalY));
        DialogHeroes.push_back(h);
    }
    return true;
}

namespace {

// A side's hero: none for 0 or an id the table lacks (told once per id).
TDialogHeroPtr SideHero(int32_t id, int32_t dialogId, std::set<int32_t>& told) {
    // Id 0 means no hero on that side and is not logged. `told` holds one entry per missing id for
    // the whole load, so each is reported once.
    if (id == 0) return nullptr;
    auto h = GetDialogHero(id);
    if (!h && told.insert(id).second)
        Log("dialogs: dialog " + std::to_string(dialogId) + " names hero " + std::to_string(id) +
            ", who is not in the hero table; that side stays empty");
    return h;
}

}  // namespace

bool LoadDialogs(const std::string& path, const std::string& textPath) {
    Dialogs.clear();
    TRCMFile f;
    int count = 0;
    if (!OpenTable(f, path, "dialogs", kMaxDialogs, "the story goes on without dialogs", count))
        return false;
    const TTxtFilePtr texts = LoadTxtFile(textPath);
    std::set<int32_t> toldHeroes, toldCommands, ids;
    for (int d = 1; d <= count; ++d) {
        const std::string g = "dialogs::dialog" + std::to_string(d) + "::";
        auto dlg = std::make_shared<TDialog>();
        dlg->id = GetInt(f, g + "id");
        // Trimmed and upper-cased so Check can compare with its upper-cased moment directly.
        dlg->cond.when = UpperCase(TrimCtl(f.getString(g + "condition::when")));
        dlg->cond.level = GetInt(f, g + "condition::level");
        dlg->cond.screen = TrimCtl(f.getString(g + "condition::screen"));
        const int partCount = GetInt(f, g + "parts::i");
        if (partCount <= 0 || partCount > kMaxParts) {
            // Nothing to play: such a dialog is left out rather than shown empty.
            Log("dialogs: dialog " + std::to_string(dlg->id) + " in " + path + " has " + std::to_string(partCount) +
                " parts; left out");
            continue;
        }
        // The duplicate is kept in the list, but GetDialog always finds the first dialog with that
        // id.
        if (!ids.insert(dlg->id).second)
            Log("dialogs: dialog id " + std::to_string(dlg->id) + " is used twice in " + path +
                "; the profile remembers both as one");
        for (int p = 1; p <= partCount; ++p) {
            const std::string pg = g + "parts::part" + std::to_string(p) + "::";
            auto part = std::make_shared<TDialogPart>();
            part->leftHero = SideHero(GetInt(f, pg + "leftHero"), dlg->id, toldHeroes);
            part->rightHero = SideHero(GetInt(f, pg + "rightHero"), dlg->id, toldHeroes);
            const int lt = GetInt(f, pg + "leftText"), rt = GetInt(f, pg + "rightText");
            // A line is fetched only for a side that has a hero, since its bubble is drawn at that
            // hero's position.
            if (lt != 0 && part->leftHero) part->leftText = GetTxtLine(texts, lt);
            if (rt != 0 && part->rightHero) part->rightText = GetTxtLine(texts, rt);
            part->CreateCommands(f.getString(pg + "Commands"));
            // The set is keyed by dialog id, so only the first unknown command of each dialog is
            // logged.
            for (const auto& c : part->Commands)
                if (!TDialCom::IsKnown(c->typ) && toldCommands.insert(dlg->id).second)
                    Log("dialogs: dialog " + std::to_string(dlg->id) + " has the unknown command '" + c->typ +
                        "'; it waits for a click");
            // Needs the texts filled in above, and needs the bubble fonts to exist already
            // (SetupBubbles) so the text box gets a real font.
            part->InitTalks();
            dlg->parts.push_back(part);
        }
        Dialogs.push_back(dlg);
    }
    return true;
}

bool SaveDialogHeroes(const std::string& path) {
    TRCMFile f;
    // The count comes from the list size, and entries are renumbered hero1..heroN in list order;
    // the id fields themselves are written unchanged.
    f.setFloat("heroes::i", float(DialogHeroes.size()));
    int n = 0;
    for (const auto& h : DialogHeroes) {
        const std::string g = "heroes::hero" + std::to_string(++n) + "::";
        f.setFloat(g + "id", float(h->id));
        f.setString(g + "gfx", h->url);
        f.setFloat(g + "handleNormal", float(h->handleNormalX), 0);
        f.setFloat(g + "handleNormal", float(h->handleNormalY), 1);
        f.setFloat(g + "handleReverse", float(h->handleReverseX), 0);
        f.setFloat(g + "handleReverse", float(h->handleReverseY), 1);
        f.setFloat(g + "left", h->leftX, 0);
        f.setFloat(g + "left", h->leftY, 1);
        f.setFloat(g + "right", h->rightX, 0);
        f.setFloat(g + "right", h->rightY, 1);
    }
    if (!f.save(path)) {
        Log("dialogs: could not write the hero table to " + path);
        return false;
    }
    return true;
}

void LoadDialogData() {
    // Heroes must be loaded before dialogs, which look them up by id, and bubbles before dialogs,
    // whose talks build their text boxes while loading.
    LoadDialogHeroes(DataRoot + "data/heroes.txt");
    SetupBubbles();
    LoadDialogs(DataRoot + "data/dialogs.txt", DataRoot + "txt/#LANG#/dialogs.txt");
}
