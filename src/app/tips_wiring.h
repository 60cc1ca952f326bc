// The tutorial tips' place in the game: the host screens call them through
// ProgressionTips, and they see the level screens through TipHosts.
#pragma once

// Points both at the screen singletons (start-up, after the screens exist).
void ConnectTips();
// Loads the tips' texts and pictures and makes them (loading, after the
// dialog heroes and bubbles they use).
void LoadTips();
