/*
 * Shows the credits as a modal screen over its caller and closes on a click or a key. setup loads
 * the credit lines, the three fonts and the pictures once per instance. update scrolls the hero
 * row, and draw paints the background, then the heroes, then the centred lines. mainloop fades in,
 * lets input start the fade-out, and returns when that fade has finished. The loaded state, the
 * scroll offset and the hero order are kept between visits.
 */
#include "story/screen/credits.h"

#include <cstdlib>

#include "core/globals.h"
#include "core/program_state.h"
#include "core/screen_loop.h"
#include "core/textfile.h"
#include "core/timing.h"
#include "platform/platform.h"
#include "ui/modal.h"
#include "ui/text.h"

std::shared_ptr<TCredits> Credits;

namespace {
const TStateReset kStateReset{StateLayer::Screens, [] { Credits.reset(); }};
}  // namespace

// A leading '#' or '$' is removed, so "#Cast" shows "Cast" with kind 0 and "$Art" shows "Art" with
// kind 1. An empty or unmarked line is shown whole with kind 2, and the kind indexes font[].
int CreditLineKind(const std::string& line, std::string& shown) {
    if (!line.empty() && (line[0] == '#' || line[0] == '$')) {
        shown = line.substr(1);
        return line[0] == '#' ? 0 : 1;
    }
    shown = line;
    return 2;
}

void TCredits::setup() {
    // The flag is set before loading, so a failed load is not tried again on later visits.
    if (AllReadyLoaded) return;
    AllReadyLoaded = 1;
    texts.clear();
    const std::string path = DataRoot + "txt/#LANG#/credits.txt";
    auto file = LoadTxtFile(path);
    // Loading goes on after an empty file, so the hero row and background still load.
    if (file->lines() == 0) plat::DebugLog("credits: no lines in " + ReplaceLang(path) + "; the credits show the heroes only");
    const int sizes[3] = {70, 46, 32};
    for (int i = 0; i < 3; i++) font[size_t(i)] = GetFont(DataRoot + "gfx/fonts/font.ttf", sizes[i]);
    // Text lines are numbered from 1.
    for (int n = 1; n <= file->lines(); n++) {
        auto e = std::make_shared<TCreditEntry>();
        e->font = font[size_t(CreditLineKind(GetTxtLine(file, n), e->txt))];
        texts.push_back(e);
    }
    back = plat::LoadImage(DataRoot + "gfx/gui/credits/gradient.png");
    for (size_t i = 0; i < hero.size(); i++) {
        hero[i] = plat::LoadImage(DataRoot + "gfx/gui/credits/image-" + std::to_string(i) + ".png");
        // The handle is the bottom-centre, so drawing at y 768 stands each hero on the bottom
        // edge.
        plat::SetImageHandle(hero[i], plat::ImageWidth(hero[i]) * 0.5f, float(plat::ImageHeight(hero[i])));
    }
    // Entries "0" to "4" are hero indices, and their order is rotated by _updateScroll.
    for (int i = 0; i < 5; i++) drawList.push_back(std::to_string(i));
}

void TCredits::_updateScroll() {
    // Each time the row passes one step, the front hero moves to the back. For example, ofx -359
    // with FrameDelta 3 becomes -362, then -2, and "0" goes to the end of the list.
    ofx -= 1 * FrameDelta;
    // A long frame may carry the row past more than one hero.
    while (ofx < -kHeroStep) {
        ofx += kHeroStep;
        if (!drawList.empty()) {
            drawList.push_back(drawList.front());
            drawList.erase(drawList.begin());
        }
    }
}

void TCredits::update() {
    frameUpdate();
    _updateAlpha();
    _updateScroll();
}

void TCredits::_drawBack() {
    // The caller shows through only while the credits fade in or out.
    if (alpha < 1 && ekran) ekran->draw();
    SetDrawDefaults();
    plat::SetAlpha(alpha);
    if (back) {
        // The gradient is stretched 1366 wide and starts at -171, so it reaches 1195 and covers
        // the 1024-wide view with 171 pixels to spare on each side.
        plat::SetScale(1366, 1);
        plat::DrawImage(back, -171, 0);
    } else {
        // No gradient: a dark dusk, so the lines still read.
        plat::SetColor(40, 28, 22);
        plat::DrawRect(-171, 0, 1366, 768);
        plat::SetColor(255, 255, 255);
    }
    plat::SetScale(1, 1);
}

void TCredits::_drawHeroes() {
    for (size_t i = 0; i < drawList.size(); i++) {
        const int which = std::atoi(drawList[i].c_str());
        if (which >= 0 && which < int(hero.size()))
            plat::DrawImage(hero[size_t(which)], float(i) * kHeroStep + ofx, 768);
    }
}

void TCredits::_drawTexts() {
    plat::SetColor(0, 0, 0);
    plat::SetBlend(plat::ALPHABLEND);
    plat::SetRotation(0);
    plat::SetScale(1, 1);
    plat::SetAlpha(alpha);
    // Lines start at y 64, and each line moves down by its font height plus 8. Each line is
    // centred on x 512.
    float y = 64;
    for (const auto& e : texts) {
        plat::SetFont(e->font);
        const int w = int(plat::TextWidth(e->txt));
        plat::DrawText(e->txt, float(512 - w / 2), y);
        y += plat::FontHeight(e->font) + 8;
    }
    plat::SetColor(255, 255, 255);
}

void TCredits::draw() {
    _drawBack();
    _drawHeroes();
    _drawTexts();
}

void TCredits::prepare(TEkran* caller) {
    ekran = caller;
    alpha = 0;
    dAlpha = 1;
    setup();
    _prepareDraw();
    _prepareDelta();
    // Input left over from before the credits is flushed, so it cannot close them at once.
    plat::FlushKeys();
    plat::FlushMouse();
    if (Mouse) Mouse->clear();
}

int32_t TCredits::mainloop(TEkran* caller) {
    prepare(caller);
    RunModalFrames(
        *this,
        [this] {
            const bool key = ReadAnswerKey() != NoAnswerKey;
            // Setting dAlpha to 0 starts the fade-out, and the loop ends once alpha reaches 0.
            if ((Mouse && Mouse->leftPressed) || key) dAlpha = 0;
        },
        [this] { return alpha == 0 && dAlpha == 0; });
    // After this, _drawBack draws no caller until the next prepare.
    ekran = nullptr;
    return 0;
}
