// The dialog screen: plays one story dialog over the screen that asked for
// it. That screen stays visible behind, frozen (drawn every frame, never
// updated), and the explosion a script may set off is drawn above it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "story/dialogs.h"
#include "ui/screen.h"

class TDialogScreen : public TEkran {
public:
    TEkran* ekran = nullptr;        // the host, drawn behind the dialog
    TDialogPtr currDialog;
    TParticlePackagePtr package;    // the explosion's particles

    // Loads the heroes, bubbles and dialogs, and makes the particle package.
    void setup() override;
    void draw() override;
    void update() override;
    // Draws the host and every hero once, unseen, so all textures are up
    // before the first visible frame.
    void _prepareDraw() override;

    // Writes the hero table back to DataRoot + "data/heroes.txt" (edit mode).
    virtual void SAVE_Heroes();
    virtual void _drawBack();
    virtual void _drawDialog();
    virtual void _updateDialog();
    // Edit mode: S saves the hero table.
    virtual void _updateDebug();
    virtual void _prepareSelf(TEkran* screen);
    virtual void prepare(TEkran* screen);
    // Plays the current dialog to its end over `screen`.
    virtual void mainloop(TEkran* screen);
    virtual void SetDialog(const TDialogPtr& dialog);
};
using TDialogScreenPtr = std::shared_ptr<TDialogScreen>;

extern TDialogScreenPtr DialogScreen;

// Plays the first dialog, in file order, that the current player has not
// seen and whose condition holds for this screen, level and moment ("BEGIN"
// or "END"); returns when it has ended and records it in the profile. At
// most one dialog per call; returns whether one played.
bool TryShowDialog(TEkran& screen, int32_t levelId, const std::string& when);
