/*
 * The single shared hook set; each callback starts empty until assigned.
 */
#include "match3/effect_hooks.h"

TM3EffectHooks M3Effects;
