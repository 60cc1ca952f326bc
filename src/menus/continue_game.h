// The continue choice the main menu's Play offers when the player has a
// story to resume: the panel rises over the menu like the other modal
// screens (modals/modals.h).
#pragma once

#include <memory>
#include <string>

#include "ui/img.h"
#include "ui/modal.h"
#include "ui/screen.h"

// Offered by the main menu's Play when the player has a story to resume.
class TContinueGame : public TModalScreen {
public:
    TImgPtr panel;
    std::string txtAreYouSure;

    void setup() override;
    void draw() override;
    void update() override;
    virtual void _drawBack();
    virtual void _drawPanel();
    void _updateShow() override;
    virtual void prepare();
    // 104 resume, 101 new story (confirmed), 0 back to the menu.
    virtual int mainloop();
    virtual void goNew();
    virtual void goContinue();
    virtual void goBack();
};
using TContinueGamePtr = std::shared_ptr<TContinueGame>;
extern TContinueGamePtr ContinueGame;
