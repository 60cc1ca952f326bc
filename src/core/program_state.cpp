#include "core/program_state.h"

#include <algorithm>
#include <vector>

namespace {

struct TRegistration {
    StateLayer layer;
    std::function<void()> reset;
};

// Built on first use: registrations run during static initialisation, in
// whatever order the units are initialised.
std::vector<TRegistration>& Registrations() {
    static std::vector<TRegistration> all;
    return all;
}

}  // namespace

TStateReset::TStateReset(StateLayer layer, std::function<void()> reset) {
    Registrations().push_back({layer, std::move(reset)});
}

void ResetProgramState() {
    std::vector<TRegistration> order = Registrations();
    std::stable_sort(order.begin(), order.end(),
                     [](const TRegistration& a, const TRegistration& b) { return a.layer > b.layer; });
    for (const auto& r : order) r.reset();
}
