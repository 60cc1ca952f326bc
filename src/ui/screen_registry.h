// The screen objects by screen id, so that data naming a screen ("HO",
// "GM", ...) can find the very object without the lower layers including the
// screens. app/ registers every screen at start-up.
#pragma once

#include <memory>
#include <string>

class TEkran;

// Registers (or with null, forgets) the screen object for a screen id.
void RegisterScreenObject(int id, const std::shared_ptr<TEkran>& screen);
// The registered screen for an id; null when none is (or it is gone).
TEkran* ScreenObject(int id);
// The screen a name gives (ScreenIdByName: "HO", "M3", "GM" ...); null for
// "MAP" and every name that is not a playing screen.
TEkran* ScreenByName(const std::string& name);
