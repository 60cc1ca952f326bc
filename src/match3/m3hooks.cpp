/*
 * Defines the one shared set of effect callbacks that the match-3 cells call.
 */
#include "match3/m3hooks.h"

TM3EffectHooks M3Effects;
