/*
 * Turns a recorded event into text by walking its kind's field layout, copying plain characters
 * and filling the % codes from the event's words and numbers, each taken in order by its own
 * counter.
 */
#include "record/flight_line.h"

#include <cinttypes>
#include <cstdio>

namespace lanxi {

std::string FlightLine(const FlightEvent& event) {
  std::string line = FlightKindName(event.kind);
  line += '\t';
  std::size_t word = 0, number = 0;
  const auto next = [&] { return number < event.numbers.size() ? event.numbers[number++] : 0; };
  for (const char* f = FlightKindFields(event.kind); *f; ++f) {
    if (*f != '%' || f[1] == '\0') {
      line += *f;
      continue;
    }
    switch (*++f) {
      case 'w': {
        const char* w = word < event.words.size() ? event.words[word++] : nullptr;
        line += w && *w ? w : "-";
        break;
      }
      case 'n':
        line += std::to_string(next());
        break;
      case 'p': {
        // Read in a statement of its own: the operands of + have no fixed evaluation order, so x
        // and y could swap.
        const std::int32_t x = next();
        line += std::to_string(x) + "," + std::to_string(next());
        break;
      }
      case 'c': {
        const std::int32_t column = next();
        line += "c" + std::to_string(column) + "r" + std::to_string(next());
        break;
      }
      case 'h': {
        const std::uint64_t high = std::uint32_t(next());
        // The unsigned cast keeps a negative low half from spreading its sign bits over the high
        // half.
        const std::uint64_t fingerprint = high << 32 | std::uint32_t(next());
        char text[24];
        std::snprintf(text, sizeof(text), "%016" PRIx64, fingerprint);
        line += text;
        break;
      }
      default:
        line += *f;
    }
  }
  while (line.ends_with("\t-")) line.resize(line.size() - 2);
  return line;
}

}  // namespace lanxi
