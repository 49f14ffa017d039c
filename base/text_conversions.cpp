#include "base/text_conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace lanxi {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Position just past leading white space and an optional sign; *negative tells the sign.
std::size_t SkipSpaceAndSign(std::string_view s, bool* negative) {
  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  *negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    *negative = s[i] == '-';
    ++i;
  }
  return i;
}

}  // namespace

std::string FoldFullWidth(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (i + 3 <= text.size()) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      const auto b2 = static_cast<unsigned char>(text[i + 2]);
      // U+FF01..U+FF3F: EF BC 81..BF; U+FF40..U+FF5E: EF BD 80..9E.
      if (b0 == 0xEF && b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) {
        out.push_back(static_cast<char>(b2 - 0x81 + 0x21));
        i += 3;
        continue;
      }
      if (b0 == 0xEF && b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E) {
        out.push_back(static_cast<char>(b2 - 0x80 + 0x60));
        i += 3;
        continue;
      }
      if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) {  // U+3000
        out.push_back(' ');
        i += 3;
        continue;
      }
    }
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

std::int32_t IntegerValue(std::string_view text) {
  const std::string s = FoldFullWidth(text);
  bool negative = false;
  std::size_t i = SkipSpaceAndSign(s, &negative);
  // Accumulate the magnitude, saturating just past the range so long inputs cannot overflow.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    magnitude = magnitude * 10 + (s[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-magnitude);  // -2^31 at the most
  return static_cast<std::int32_t>(std::min(magnitude, kLimit - 1));
}

double RealValue(std::string_view text) {
  const std::string s = FoldFullWidth(text);
  bool negative = false;
  const std::size_t start = SkipSpaceAndSign(s, &negative);
  // Only a decimal number counts: a digit, or a point followed by a digit (never inf, nan, hex).
  std::size_t i = start;
  std::int64_t integerDigits = 0;  // significant ones, leading zeros left out
  for (; i < s.size() && IsDigit(s[i]); ++i)
    if (integerDigits > 0 || s[i] != '0') ++integerDigits;
  const bool hasIntegerPart = i > start;
  std::int64_t fractionZeros = 0;  // zeros right after the point, before the first other digit
  bool hasFraction = false;
  if (i < s.size() && s[i] == '.') {
    bool leading = true;
    for (++i; i < s.size() && IsDigit(s[i]); ++i) {
      hasFraction = true;
      if (leading && s[i] == '0')
        ++fractionZeros;
      else
        leading = false;
    }
  }
  if (!hasIntegerPart && !hasFraction) return 0.0;

  double value = 0.0;
  const char* first = s.data() + start;
  const char* last = s.data() + s.size();
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Decide overflow or underflow by the decimal magnitude: the exponent plus the place of
    // the first significant digit.
    std::int64_t exponent = 0;
    bool exponentNegative = false;
    std::size_t e = i;
    if (e < s.size() && (s[e] == 'e' || s[e] == 'E')) {
      ++e;
      if (e < s.size() && (s[e] == '+' || s[e] == '-')) exponentNegative = s[e++] == '-';
      for (; e < s.size() && IsDigit(s[e]); ++e)
        exponent = std::min<std::int64_t>(exponent * 10 + (s[e] - '0'), 1'000'000'000);
    }
    if (exponentNegative) exponent = -exponent;
    const std::int64_t magnitude = (integerDigits > 0 ? integerDigits : -fractionZeros) + exponent;
    value = magnitude > 0 ? HUGE_VAL : 0.0;
  } else if (ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

std::string IntegerText(std::int32_t value) { return std::to_string(value); }

std::string RealText(double value) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
  if (ec != std::errc()) return {};
  return std::string(buffer, end);
}

}  // namespace lanxi
