// The small modal screens any screen may open: name entry, a yes/no
// question and the in-game pause. Each runs its own frame
// loop inside its caller, draws the caller frozen behind a black veil and
// hands a result back.
//
// Shared look: the veil is half the screen's show level; the question,
// continue and pause panels rise from below the screen together with their
// buttons (20 frames at 60 fps), the name-entry panel fades in.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/img.h"
#include "ui/modal.h"
#include "ui/screen.h"

// Name entry for new and renamed players. Letters are upper-cased, at most
// 15 characters, punctuation and spaces refused; a name that another player
// already has is refused with a warning.
class TEnterText : public TEkran {
public:
    static constexpr int kMaxChars = 15;
    // The name box of the panel, in screen x: the name (centred on x 500)
    // and the cursor after it stay inside it.
    static constexpr float kFieldLeft = 268, kFieldRight = 756;

    TEkran* ekran = nullptr;       // "screen": the caller, drawn behind
    TImgPtr panel;                 // handle at its centre
    std::string entry;             // the text typed so far; also the result
    int time = 0;                  // clock of the next cursor blink
    int switch_ = 0;               // cursor shown (1) or hidden (0)
    plat::Font font;               // the entry
    plat::Font font2;              // the warning
    std::vector<std::string> forbiddenChars;
    std::string txtAlready;
    int exists = 0;                // 1 while entry names an existing player
    // The text the entry opened with: when renaming, the player's own name,
    // which is never "taken" by that player.
    std::string ownName;

    void setup() override;
    // This screen's text has a soft shadow and the screen's alpha.
    void _drawMyText(const std::string& text, float x, float y, int r, int g, int b) override;
    void draw() override;
    void update() override;
    virtual void _drawBack();
    virtual void _drawEntry();
    virtual void _updateEntry();
    virtual void prepare(TEkran* caller, const std::string& initial, const std::string& spare, int cancelFlag);
    // The accepted name, or "" when cancelled. `spare` is not used; a
    // non-zero cancelFlag hides Cancel when the screen opens.
    virtual std::string mainloop(TEkran* caller, const std::string& initial, const std::string& spare,
                                 int cancelFlag);
    virtual void _controlGUI();
    virtual void _controlKeyboard();
    virtual void goOk();
    virtual void goCancel();
    // 1 when an existing player has the entry's name (trimmed, ignoring case).
    virtual int checkEntry();
    virtual int checkEntry1();

    // One typed character: appended (upper-cased), or dropped when it is
    // forbidden, a control code, or the entry is full (by count or by width).
    void TypeChar(int c);
    // Does `text`, with the cursor after it, fit on the name line in `font`?
    bool FitsField(const std::string& text) const;
};
using TEnterTextPtr = std::shared_ptr<TEnterText>;
extern TEnterTextPtr EnterText;

// A question with Ok and Cancel.
class TPopUp : public TModalScreen {
public:
    TEkran* ekran = nullptr;       // "screen": the caller, drawn behind
    TImgPtr panel;
    std::string text;
    int drawY = 0;                 // top of the question when shown
    plat::Font font;
    int odpowiedz = 1;             // "answer": 1 Ok, 0 Cancel

    void setup() override;
    void draw() override;
    void update() override;
    virtual void CountTextSizes();
    virtual void _drawBack();
    virtual void _drawPanel();
    virtual void prepare();
    virtual int mainloop();
    virtual void goOk();
    virtual void goCancel();

private:
    // Slides away with the answer (1 OK, 0 Cancel).
    void answer(int a);
};
using TPopUpPtr = std::shared_ptr<TPopUp>;
extern TPopUpPtr PopUp;

// Asks `question` over `caller` (may be null): 1 Ok, 0 Cancel.
int PopUpAsk(TEkran* caller, const std::string& question);

// The in-game menu of the three level screens. Opening it saves every player.
class TPauseGame : public TModalScreen {
public:
    TImgPtr panel;
    TEkran* ekran = nullptr;       // "screen": the paused one

    void setup() override;
    void draw() override;
    void update() override;
    virtual void _drawBack();
    virtual void _drawPanel();
    virtual void _prepareSelf();
    virtual void prepare();
    // 0 resume, 1 main menu, 4 map, 105 restart the level.
    virtual int mainLoop(TEkran* paused);
    virtual void goResume();
    virtual void goOptions();
    virtual void goMap();
    virtual void goMenu();
    virtual void goRestart();
};
using TPauseGamePtr = std::shared_ptr<TPauseGame>;
extern TPauseGamePtr PauseGame;
// Pauses a level: the pause screen runs over it, and its answer may leave the
// level (TEkran::LeaveOnPauseAnswer). Without the pause screen (logged under
// `kind`) the level simply goes on.
void PauseLevel(TEkran& level, const std::string& kind);
