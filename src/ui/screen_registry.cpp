/*
 * Maps screen ids to screen objects through weak pointers. Registering null forgets an id, an
 * expired entry reads as null, and a name is resolved through ScreenIdByName, where 0 means no
 * screen.
 */
#include "ui/screen_registry.h"

#include <map>

#include "core/program_state.h"
#include "core/screen_loop.h"
#include "ui/screen.h"

namespace {

// Weak: the registry never keeps a screen alive after its owner lets go.
std::map<int, std::weak_ptr<TEkran>> Registry;

const TStateReset kStateReset{StateLayer::Ui, [] { Registry.clear(); }};

}  // namespace

void RegisterScreenObject(int id, const std::shared_ptr<TEkran>& screen) {
    if (screen)
        Registry[id] = screen;
    else
        Registry.erase(id);
}

TEkran* ScreenObject(int id) {
    auto it = Registry.find(id);
    if (it == Registry.end()) return nullptr;
    // If the owner has released the screen, lock() gives an empty pointer and this returns null.
    // The entry itself stays in the map.
    return it->second.lock().get();
}

TEkran* ScreenByName(const std::string& name) {
    const int id = ScreenIdByName(name);
    return id ? ScreenObject(id) : nullptr;
}
