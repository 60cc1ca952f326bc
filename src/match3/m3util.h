// Small helpers the match-3 files share (not part of any class).
#pragma once

#include <cstdint>
#include <string_view>

// A number field of a data record as an integer (read as a float and
// truncated, like every number in our data files); text that is not a number reads 0.
int32_t M3ParseInt(std::string_view text);
