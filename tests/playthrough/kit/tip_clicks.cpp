/*
 * Clicks a tutorial tip's current bubble only when the tip is past its start time, not locked, and
 * both tip and bubble are fully faded in.
 */
#include "tip_clicks.h"

#include "platform/platform.h"
#include "story/dialogs.h"
#include "story/screen/tips.h"

namespace playthrough {

bool ClickThroughTip(TActions& hands, const TTip& tip, TPoint spot) {
    if (plat::Millisecs() < tip.Time || tip.lockClicking || tip.Talk.empty()) return false;
    // An out-of-range or empty current talk leaves the tip alone.
    if (tip.ActTalk < 0 || std::size_t(tip.ActTalk) >= tip.Talk.size() || !tip.Talk[std::size_t(tip.ActTalk)])
        return false;
    const auto& talk = *tip.Talk[std::size_t(tip.ActTalk)];
    if (tip.alpha != 1 || talk.alpha != 1 || talk.dAlpha != 1) return false;
    hands.click(spot.x, spot.y);
    // The next bubble fades in before it takes a click.
    hands.wait(3);
    return true;
}

}  // namespace playthrough
