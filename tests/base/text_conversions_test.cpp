#include "base/text_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace lanxi {
namespace {

struct NumberCase {
  const char* text;
  std::int32_t integer;
  double real;
};

// Texts as they reach the program: typed, pasted, or typed with a Chinese input method.
const NumberCase kNumberCases[] = {
    {"1000", 1000, 1000.0},
    {"", 0, 0.0},
    {"abc", 0, 0.0},
    {"-", 0, 0.0},
    {"+", 0, 0.0},
    {"--5", 0, 0.0},
    {"+-5", 0, 0.0},
    {"  \t\r\n42", 42, 42.0},
    {"+17", 17, 17.0},
    {"-250", -250, -250.0},
    {"12ab34", 12, 12.0},
    {"0042", 42, 42.0},
    {"2.5", 2, 2.5},
    {".5", 0, 0.5},
    {"5.", 5, 5.0},
    {".", 0, 0.0},
    {"-.25", 0, -0.25},
    {"1e3", 1, 1000.0},
    {"1E+2", 1, 100.0},
    {"25e-1", 25, 2.5},
    {"3e", 3, 3.0},  // an exponent without digits is not part of the number
    {"3e+x", 3, 3.0},
    {"0x10", 0, 0.0},  // no hexadecimal
    {"inf", 0, 0.0},   // no infinities or NaNs by name
    {"nan", 0, 0.0},
    {"1,5", 1, 1.0},  // the point is always "." whatever the locale
    {"4 2", 4, 4.0},
    // Full-width digits, signs, point and exponent (U+FF10.., U+FF0D, U+FF0B, U+FF0E, U+FF45).
    {"１２３", 123, 123.0},
    {"－１５", -15, -15.0},
    {"＋７", 7, 7.0},
    {"２．５", 2, 2.5},
    {"１ｅ２", 1, 100.0},
    {"１2３", 123, 123.0},  // mixed widths
    // The ideographic space U+3000 counts as white space.
    {"\xE3\x80\x80\xE3\x80\x80"
     "88",
     88, 88.0},
    // A character that merely looks like a digit stays a stop.
    {"\xE2\x91\xA0", 0, 0.0},  // U+2460 circled one
    // Overflow of the 32-bit range clamps instead of wrapping.
    {"2147483647", 2147483647, 2147483647.0},
    {"2147483648", 2147483647, 2147483648.0},
    {"99999999999999999999", 2147483647, 1e20},
    {"-2147483648", -2147483647 - 1, -2147483648.0},
    {"-99999999999", -2147483647 - 1, -99999999999.0},
};

TEST(TextConversions, LeadingNumberOfATextAsIntegerAndReal) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    EXPECT_EQ(IntegerValue(c.text), c.integer);
    EXPECT_DOUBLE_EQ(RealValue(c.text), c.real);
  }
}

TEST(TextConversions, RealValuesBeyondTheDoubleRange) {
  EXPECT_EQ(RealValue("1e400"), HUGE_VAL);
  EXPECT_EQ(RealValue("-1e400"), -HUGE_VAL);
  EXPECT_EQ(RealValue("1e-400"), 0.0);
  EXPECT_EQ(RealValue("0.000001e-400"), 0.0);
  EXPECT_EQ(RealValue("1e99999999999999999999"), HUGE_VAL);
  EXPECT_EQ(RealValue(std::string(400, '9') + "e-5"), HUGE_VAL);
  EXPECT_EQ(RealValue("0e99999"), 0.0);
}

TEST(TextConversions, FoldFullWidthMapsTheWholeFullWidthAsciiBlock) {
  // U+FF01 "！" .. U+FF5E "～" map onto "!" .. "~", in order.
  std::string fullWidth;
  std::string ascii;
  for (char32_t u = 0xFF01; u <= 0xFF5E; ++u) {
    fullWidth += static_cast<char>(0xE0 | (u >> 12));
    fullWidth += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    fullWidth += static_cast<char>(0x80 | (u & 0x3F));
    ascii += static_cast<char>(u - 0xFF01 + 0x21);
  }
  EXPECT_EQ(FoldFullWidth(fullWidth), ascii);
  // Neighbours of the block, other Chinese text and broken sequences stay as they are.
  for (const char* kept : {"\xEF\xBC\x80", "\xEF\xBD\x9F", "秒消一对", "\xEF\xBC", "\xE3\x80"})
    EXPECT_EQ(FoldFullWidth(kept), kept);
  EXPECT_EQ(FoldFullWidth("a\xE3\x80\x80"
                          "b"),
            "a b");
}

TEST(TextConversions, NumberTexts) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(-1), "-1");
  EXPECT_EQ(IntegerText(-2147483647 - 1), "-2147483648");
  const std::pair<double, const char*> reals[] = {
      {1.0, "1"},       {0.001, "0.001"},
      {0.5, "0.5"},     {2.5, "2.5"},
      {9.999, "9.999"}, {0.0, "0"},
      {-0.25, "-0.25"}, {1.0 / 3, "0.3333333333333"},
      {1e13, "1e+13"},  {1234567890123.0, "1234567890123"},
      {1e-5, "1e-05"},  {HUGE_VAL, "inf"},
  };
  for (const auto& [value, text] : reals) EXPECT_EQ(RealText(value), text) << value;
}

}  // namespace
}  // namespace lanxi
