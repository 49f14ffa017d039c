#include "practice/popup.h"

#include <charconv>

namespace lanxi::practice {
namespace {

bool ParseWhole(std::string_view text, int* out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  return !text.empty() && ec == std::errc() && ptr == end && *out >= 0;
}

std::string Pair(int a, int b) { return "[" + std::to_string(a) + "," + std::to_string(b) + "]"; }

std::string Line(std::int64_t ms, std::string_view event) {
  return "{\"t\":" + std::to_string(ms) + ",\"event\":\"" + std::string(event) + "\"";
}

}  // namespace

std::optional<PopupTimes> ParsePopupTimes(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  PopupTimes times;
  if (!ParseWhole(text.substr(0, colon), &times.atMs) ||
      !ParseWhole(text.substr(colon + 1), &times.durationMs) || times.durationMs == 0) {
    return std::nullopt;
  }
  return times;
}

std::string FormatPopupShown(std::int64_t ms, Point screenAt, Rect place) {
  return Line(ms, "popup_shown") + ",\"at\":" + Pair(screenAt.x, screenAt.y) +
         ",\"size\":" + Pair(place.width, place.height) + "}";
}

std::string FormatPopupGone(std::int64_t ms) { return Line(ms, "popup_gone") + "}"; }

std::string FormatPopupClick(std::int64_t ms, Point at, std::int64_t sentMs) {
  std::string line = Line(ms, "popup_click") + ",\"at\":" + Pair(at.x, at.y);
  if (sentMs >= 0) line += ",\"sent\":" + std::to_string(sentMs);
  return line + "}";
}

}  // namespace lanxi::practice
