// Numbers to and from the texts of the controls. Reading takes the leading decimal number of a
// text and gives 0 when there is none; full-width forms typed with a Chinese input method read
// as their ASCII counterparts. Independent of the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lanxi {

// The text with each full-width form U+FF01..U+FF5E replaced by ASCII 0x21..0x7E and the
// ideographic space U+3000 by a space; every other byte is kept.
std::string FoldFullWidth(std::string_view text);

// Leading white space, an optional sign and the decimal digits that follow; no digit gives 0.
// Values beyond the 32-bit range are clamped to it.
std::int32_t IntegerValue(std::string_view text);

// The same, extended by a decimal point with fraction digits and an exponent ("e" or "E",
// optional sign, digits); no number gives 0.0. Too large a magnitude gives +-HUGE_VAL.
double RealValue(std::string_view text);

std::string IntegerText(std::int32_t value);  // "%d"
std::string RealText(double value);           // "%.13g"

}  // namespace lanxi
