// What the menus need from the players: the player profile and the player
// list screen, which are built on top of the menus. Their module fills these
// in when it starts; until then an unset hook behaves as if there were no
// players yet (no names, nothing to continue, nothing to save).
#pragma once

#include <functional>
#include <string>
#include <vector>

class TEkran;

struct TMenuProfileHooks {
    // Every player's name, in list order; the name entry refuses these.
    std::function<std::vector<std::string>()> ProfileNames;
    // The current player's name (ActProfile); empty when there is none.
    std::function<std::string()> CurrentName;
    // Makes a start profile named `name`, makes it current and saves the list.
    std::function<void(const std::string& name)> CreateStartProfile;
    // Has the current player a story to resume?
    std::function<bool()> CanContinue;
    // Saves every player and the list file.
    std::function<void()> SaveProfiles;
    // Runs the player list modally over `caller`.
    std::function<void(TEkran& caller)> RunProfileManager;
    // Writes the current player's export file (developer key).
    std::function<void()> ExportProfile;
};
extern TMenuProfileHooks MenuProfileHooks;

// The hooks' answers, with the defaults of an unset hook.
std::vector<std::string> MenuProfileNames();
std::string MenuCurrentProfileName();
bool MenuCanContinue();
void MenuSaveProfiles();
