/*
 * Turns the leading number of a data field into an integer.
 */
#include "match3/m3util.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/strutil.h"

int32_t M3ParseInt(std::string_view text) { return TruncToInt(ParseNumberPrefix(text)); }

