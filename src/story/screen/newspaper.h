// The newspaper screen (screen id 11): one page of the town paper, composed
// once per visit into a single picture that spins and grows over a story
// backdrop until the player presses Continue. The opening paper leads into
// level 1, the closing one to the credits and the main menu.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "effects/background.h"
#include "ui/img.h"
#include "ui/screen.h"
#include "ui/text.h"

// Size of a newspaper page in page pixels.
constexpr int kNewsPageW = 768;
constexpr int kNewsPageH = 612;

// One text or picture of a page; lives only while the page is composed.
class TNewsObj {
public:
    plat::Font font;
    int32_t x = 0, y = 0;
    int32_t width = 0;
    int32_t align = 0;       // 0 left, 1 centred, 2 right, 3 justified
    TFormatedTextPtr ft;     // text objects only
    plat::Image img;         // picture objects only (may be missing)
    std::string txt;
    bool isPicture = false;

    virtual ~TNewsObj() = default;
    virtual void Draw();
};
using TNewsObjPtr = std::shared_ptr<TNewsObj>;

class TNewspaper : public TEkran {
public:
    TImgPtr paperFrame;
    TImgPtr paperMiddle;
    plat::Image tresc;                 // the composed page of this visit, centre handle
    TBackgroundPtr backGround;
    int32_t SetNewspaper = 1;          // 1 opening paper, 2 closing paper
    int32_t OutToOutro = 0;            // leaving finishes the story instead of starting a level

    void setup() override;
    void draw() override;
    void update() override;
    // Composes page n (0 means 1) and returns it as one picture.
    virtual plat::Image LoadNewsPaper(int32_t n);
    virtual void _updateNews();
    virtual void _prepareSelf();
    virtual void _prepareNewsPaper();
    virtual void prepare();
    // Runs the visit; the next screen id.
    virtual int32_t mainloop();

    // The objects of page n as the page lays them out, in file order. A
    // missing layout gives none; a missing text file leaves out the texts;
    // each problem is said once per run.
    std::vector<TNewsObjPtr> LoadNewsObjects(int32_t n);

private:
    void sayOnce(const std::string& problem);
    std::set<std::string> said_;
};
extern std::shared_ptr<TNewspaper> Newspaper;
