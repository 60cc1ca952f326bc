// Tutorial tips over a screen a brain plays: the guide's bubbles are clicked
// on, one by one, as a player reads them.
#pragma once

#include "actions.h"

class TTip;

namespace playthrough {

// Clicks `spot` (a place where a click does nothing else) when the tip's
// bubble stands fully shown and takes clicks; true when it clicked. A tip
// still fading in or out, or one that goes by itself, is left alone.
bool ClickThroughTip(TActions& hands, const TTip& tip, TPoint spot);

}  // namespace playthrough
