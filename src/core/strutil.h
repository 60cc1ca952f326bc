// Small string helpers the data files and the screens share. All texts are
// UTF-8; case mapping covers a-z and the Latin-1 letters only, because names
// in our data are compared that way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// a-z and à..þ (not ÷) to their capitals; every other character unchanged.
std::string UpperCase(std::string_view text);
// A-Z and À..Þ (not ×) to their small forms; every other character unchanged.
std::string LowerCase(std::string_view text);
// Same text after UpperCase on both sides; no copies made.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Removes leading and trailing characters of code 32 or less (spaces, tabs,
// line ends, other control characters).
std::string TrimCtl(std::string_view text);
std::string_view TrimCtlView(std::string_view text);

// Cuts `text` at every `separator` in one pass. With both quote strings given,
// an opening quote character starts a quoted run in which separators do not
// cut; the quote characters themselves are dropped. Empty pieces between two
// separators are kept, an empty last piece is not (so "" gives no piece and
// "a,b," gives two). An empty separator never cuts.
std::vector<std::string> SplitString(std::string_view text, std::string_view separator,
                                     std::string_view openQuote = {},
                                     std::string_view closeQuote = {});

// The C format "%#.9g": nine significant digits, decimal point always present
// (1 -> "1.00000000", 0.5 -> "0.500000000").
std::string FormatG9(float value);

// Reads the number at the start of `text`: leading characters of code 32 or
// less are skipped, then an optional sign, digits with an optional decimal
// point and an optional exponent; reading stops at the first character that
// cannot continue the number. No number gives 0. Values beyond the float range
// are clamped to the largest float, never infinity.
double ParseNumberPrefix(std::string_view text);
float ParseFloatPrefix(std::string_view text);
// The integer at the start of `text` (same skipping and sign; stops at the
// first non-digit, so " 2.5" gives 2). Clamped to the int range.
int ParseIntPrefix(std::string_view text);

// Truncates toward zero like a cast, but NaN gives 0 and values beyond the int
// range are clamped, so numbers read from a data file can never cause
// undefined behaviour when a caller needs an integer.
int TruncToInt(double value);
