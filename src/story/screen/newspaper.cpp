/*
 * Shows one newspaper page over a story backdrop until the player goes on, then returns the next
 * screen id. On each visit, prepare composes page SetNewspaper into a single picture. The page is
 * built from a layout file, which places pictures and text lines, and a per-language text file,
 * which supplies the words. Once the entrance fade ends, the page grows with the square of per and
 * turns four times. A Continue button, a key, or a click when the screen has no buttons starts the
 * fade-out. Each problem found while loading is logged only once, using said_.
 */
#include "story/screen/newspaper.h"

#include "core/globals.h"
#include "core/mathutil.h"
#include "core/program_state.h"
#include "core/rcm.h"
#include "core/screen_loop.h"
#include "core/sound.h"
#include "core/strutil.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "platform/platform.h"
#include "platform/render_target.h"
#include "progression/profile.h"

std::shared_ptr<TNewspaper> Newspaper;

namespace {

const TStateReset kStateReset{StateLayer::Screens, [] { Newspaper.reset(); }};

// The ink of the page's texts.
constexpr int kInkR = 92, kInkG = 75, kInkB = 66;

// Layout numbers are read as floats and truncated to int.
int Int(const TRCMFile& f, const std::string& path, int index = 0) { return TruncToInt(f.getFloat(path, index)); }

bool FileExists(const std::string& path) { return plat::FileType(plat::ResolvePath(path)) == 1; }

}  // namespace

void TNewsObj::Draw() {
    if (isPicture) {
        plat::SetColor(255, 255, 255);
        plat::DrawImage(img, float(x), float(y));
    } else if (ft) {
        plat::SetColor(kInkR, kInkG, kInkB);
        ft->Draw(float(x), float(y), align);
    }
}

void TNewspaper::sayOnce(const std::string& problem) {
    // insert reports false for a message already logged, so each distinct message appears once per
    // instance.
    if (said_.insert(problem).second) plat::DebugLog(problem);
}

void TNewspaper::setup() {
    paperFrame = LoadImg(DataRoot + "gfx/newspaper/frame.png", -1, 1, 1);
    paperMiddle = LoadImg(DataRoot + "gfx/newspaper/middle.png", -1, 1, 1);
    SetImgHandle(paperFrame, 416, 329);
    LoadScreenElements("gfx/newspaper/Newspaper-Elements.dat", 1, 1);
}

std::vector<TNewsObjPtr> TNewspaper::LoadNewsObjects(int32_t n) {
    // Page 0 is treated as page 1.
    if (n == 0) n = 1;
    const std::string layoutPath = DataRoot + "data/newspapers/Newspaper-" + std::to_string(n) + ".txt";
    const std::string textPath = DataRoot + "txt/#LANG#/newspaper-" + std::to_string(n) + ".txt";
    std::vector<TNewsObjPtr> objs;
    if (!FileExists(layoutPath)) {
        sayOnce("newspaper " + std::to_string(n) + ": no page layout " + layoutPath + "; the paper shows blank");
        return objs;
    }
    const bool haveTexts = FileExists(ReplaceLang(textPath));
    if (!haveTexts)
        sayOnce("newspaper " + std::to_string(n) + ": no texts " + ReplaceLang(textPath) +
                "; the page shows its pictures only");
    auto layout = LoadRCMFile(layoutPath);
    auto texts = haveTexts ? LoadTxtFile(textPath) : nullptr;
    // The objects are the groups obj1 to objN, with N read from "newspaper::objects".
    const int count = Int(*layout, "newspaper::objects");
    for (int k = 1; k <= count; k++) {
        const std::string g = "newspaper::obj" + std::to_string(k);
        auto o = std::make_shared<TNewsObj>();
        // Position fields 0 and 1 are x and y. Text objects also read field 2 as the width and
        // field 3 as the alignment.
        o->x = Int(*layout, g + "::position", 0);
        o->y = Int(*layout, g + "::position", 1);
        const std::string imgPath = layout->getString(g + "::img");
        if (!imgPath.empty()) {
            o->isPicture = true;
            o->img = plat::LoadImage(DataRoot + imgPath);
            // A picture that fails to load still stays in the list; the problem is only logged.
            if (!o->img) sayOnce("newspaper " + std::to_string(n) + ": picture " + DataRoot + imgPath + " is missing");
        } else {
            // Without a text file, text objects are left out entirely.
            if (!texts) continue;
            o->txt = GetTxtLine(texts, Int(*layout, g + "::txt"));
            o->width = Int(*layout, g + "::position", 2);
            o->align = Int(*layout, g + "::position", 3);
            o->font = GetFont(DataRoot + "gfx/fonts/font.ttf", Int(*layout, g + "::font"));
            // The text is laid out once here at its width and font, and Draw only places it.
            o->ft = FormatText(o->txt, o->font, o->width);
        }
        objs.push_back(o);
    }
    return objs;
}

plat::Image TNewspaper::LoadNewsPaper(int32_t n) {
    const auto objs = LoadNewsObjects(n);
    // A paper picture of width 0 counts as missing.
    const bool havePaper = paperMiddle && ImgWidth(paperMiddle) > 0;
    if (!havePaper) sayOnce("newspaper: the paper picture gfx/newspaper/middle.png is missing; plain paper instead");
    auto page = plat::RenderToImage(kNewsPageW, kNewsPageH, [&] {
        // Magenta under the paper, so a hole in the paper picture shows at
        // once; without the paper, a plain sheet the text can still be read on.
        SetDrawDefaults();
        if (havePaper)
            plat::SetColor(255, 0, 255);
        else
            plat::SetColor(232, 220, 192);
        // The rectangle is larger than the 768x612 page, so it fills the whole page.
        plat::DrawRect(0, 0, 1024, 768);
        plat::SetColor(255, 255, 255);
        if (havePaper) DrawImg(paperMiddle, 0, 0);
        for (const auto& o : objs) o->Draw();
    });
    // A missing page is returned as it is; draw still paints the frame over it.
    if (!page) sayOnce("newspaper: the page could not be composed; only its frame shows");
    return page;
}

void TNewspaper::_prepareSelf() {
    // With per at 0 the page stays invisible until _updateNews starts it after the entrance fade.
    fade = 1;
    dFade = 0;
    per = 0;
    dPer = 0;
}

void TNewspaper::_prepareNewsPaper() {
    tresc = LoadNewsPaper(SetNewspaper);
    if (tresc) plat::MidHandleImage(tresc);
    // Page 1 shows only Continue, and page 2 shows only Continue2. Any other value changes neither
    // button nor backGround.
    if (SetNewspaper == 1) {
        SetELState("Continue", 1, 1);
        SetELState("Continue2", 0, 0);
        backGround = GetTown1Background();
    } else if (SetNewspaper == 2) {
        SetELState("Continue2", 1, 1);
        SetELState("Continue", 0, 0);
        backGround = GetForestBackground();
    }
}

void TNewspaper::prepare() {
    wynik = 0;
    _prepareSelf();
    _prepareNewsPaper();
    _prepareEntrance();
    if (GlobalSnd) GlobalSnd->newspapersound();
}

void TNewspaper::_updateNews() {
    // The page starts growing only once fade has reached 0. Once per is clamped at 1, this returns
    // at once, so the mapShow sound plays once per visit.
    if (fade != 0 || per == 1) return;
    // At FrameDelta 1 the page takes 100 frames to reach full size.
    per += 0.01f * FrameDelta;
    if (per > 1) {
        per = 1;
        if (GlobalSnd) GlobalSnd->mapShow();
    }
}

void TNewspaper::update() {
    frameUpdate();
    _updateAlpha();
    _updateGui();
    _updateFade();
    _updateNews();
}

void TNewspaper::draw() {
    if (backGround) backGround->Draw();
    SetDrawDefaults();
    // Scale is per squared, so at per 0.5 the page is a quarter size. The rotation of per*1440 is
    // four full turns, and it ends upright at per 1.
    plat::SetScale(per * per, per * per);
    plat::SetRotation(per * 1440);
    plat::DrawImage(tresc, 512, 384);
    DrawImg(paperFrame, 512, 384);
    SetDrawDefaults();
    _drawElementsLayer(0, 0);
    _drawFade();
}

int32_t TNewspaper::mainloop() {
    prepare();
    // Without its buttons (a broken element file) a click anywhere goes on,
    // so the story never stalls on the paper.
    const bool hasButtons = GetElementByName("Continue") || GetElementByName("Continue2");
    runUntilLeft([this, hasButtons] {
        const bool key = ReadAnswerKey() != NoAnswerKey;
        const bool click = !hasButtons && Mouse && Mouse->leftReleased;
        // Setting dFade to 1 starts the fade-out that ends runUntilLeft.
        if (isButtonClicked("continue") || isButtonClicked("continue2") || key || click) dFade = 1;
    });
    // Two visits a story, far apart: the page and the backdrop (full-screen
    // pictures) are not kept in between.
    backGround.reset();
    tresc = nullptr;
    // Without a profile there is no level to go to.
    if (!ActProfile) return ScreenMainMenu;
    // The flag is consumed, so the next visit starts a level again unless it is set anew.
    if (OutToOutro != 0) {
        OutToOutro = 0;
        return ActProfile->QUEST_FinishGame();
    }
    return ActProfile->QUEST_PlayCurrentLevel();
}
