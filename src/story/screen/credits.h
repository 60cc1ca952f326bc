// The credits: a modal screen over its caller (the options) or over black
// (the end of the story). Centred lines in three sizes over a gradient and
// an endless row of five heroes walking along the bottom edge; a click,
// Escape or Enter closes them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/screen.h"

class TCreditEntry {
public:
    plat::Font font;
    std::string txt;
};
using TCreditEntryPtr = std::shared_ptr<TCreditEntry>;

// Which of the three fonts a credits line uses (0 heading "#", 1 sub-heading
// "$", 2 anything else) and the text it shows.
int CreditLineKind(const std::string& line, std::string& shown);

class TCredits : public TEkran {
public:
    // Distance between two heroes of the row, in pixels.
    static constexpr float kHeroStep = 360;

    plat::Image back;
    std::array<plat::Image, 5> hero{};
    TEkran* ekran = nullptr;        // the caller drawn behind; none at the story end
    float ofx = 0;                  // scroll of the hero row, 0 .. -360, kept between visits
    int32_t AllReadyLoaded = 0;
    std::vector<std::string> drawList;   // hero indices left to right, kept between visits
    std::vector<TCreditEntryPtr> texts;
    std::array<plat::Font, 3> font{};

    void setup() override;
    void draw() override;
    void update() override;
    virtual void _drawBack();
    virtual void _drawHeroes();
    virtual void _drawTexts();
    virtual void _updateScroll();
    virtual void prepare(TEkran* caller);
    // Runs until closed; always 0.
    virtual int32_t mainloop(TEkran* caller);
};
extern std::shared_ptr<TCredits> Credits;
