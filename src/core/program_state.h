// One owner for the program-wide state. Every module that keeps program-wide
// values (screen singletons, object lists, hooks, caches) registers how to
// put them back to where the program starts; ResetProgramState() runs every
// registration, the highest layer first, so screens let go of their pictures
// before the picture caches are emptied. Tests start and end each case with
// it, so a new module's state cannot leak into the next test.
#pragma once

#include <functional>
#include <utility>

// The order resets run in, highest first: the layer a module lives in
// (cmake/Layers.cmake), with the shared caches after everything that holds
// their entries.
enum class StateLayer : int {
    Caches = 0,
    Core,
    Ui,
    Effects,
    Rules,
    Story,
    Screens,
    LevelScreens,
    Menus,
    App,
};

// Registers a reset when the module's globals are made:
//   const TStateReset kReset{StateLayer::Ui, [] { Classes.clear(); }};
class TStateReset {
public:
    TStateReset(StateLayer layer, std::function<void()> reset);
};

// Runs every registered reset, from the highest layer down; within a layer
// in the order they registered.
void ResetProgramState();

// Gives a program-wide value for one scope and puts the old one back at its
// end (tests swap DataRoot, CheatsEnabled, GlobalSnd ... with it).
template <class T>
class TScopedValue {
public:
    TScopedValue(T& target, T value) : target_(target), saved_(std::move(target)) { target_ = std::move(value); }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;
    ~TScopedValue() { target_ = std::move(saved_); }

private:
    T& target_;
    T saved_;
};
