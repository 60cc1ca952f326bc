// The hidden-object screen's place in the game: its singleton, the level
// loader and the profile's hooks it serves, and screen id 6.
#pragma once

// Creates HOGame (start-up, with the other screens).
void CreateHOScreen();
// Lets the level registry build scenes and the profile hand them over, save
// them while they are played and read them back on resume.
void ConnectHOScreen();
// Screen id 6 runs HOGame.
void RegisterHOScreen();
