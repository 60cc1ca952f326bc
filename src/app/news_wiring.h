// The story's newspaper and credits screens: their singletons, what the
// profile and the options ask of them, and the newspaper's place in the
// screen loop.
#pragma once

// Creates the singletons (start-up, before the loading sequence).
void CreateNewsScreens();
// Points the profile's story hooks and the options' Credits button at them.
void ConnectNewsScreens();
// Screen id 11: the newspaper.
void RegisterNewsScreens();
