#include "practice/popup.h"

namespace lanxi::practice {
namespace {

std::string Start(std::int64_t ms, const char* event) {
  return "{\"t\":" + std::to_string(ms) + ",\"event\":\"" + event + "\"";
}

std::string Numbers(int a, int b) {
  return "[" + std::to_string(a) + "," + std::to_string(b) + "]";
}

}  // namespace

std::string FormatPopupShown(std::int64_t ms, Point screenAt, Rect place) {
  return Start(ms, "popup_shown") + ",\"at\":" + Numbers(screenAt.x, screenAt.y) +
         ",\"size\":" + Numbers(place.width, place.height) + "}";
}

std::string FormatPopupGone(std::int64_t ms) { return Start(ms, "popup_gone") + "}"; }

std::string FormatPopupClick(std::int64_t ms, Point at, std::int64_t sentMs) {
  std::string line = Start(ms, "popup_click") + ",\"at\":" + Numbers(at.x, at.y);
  if (sentMs >= 0) line += ",\"sent\":" + std::to_string(sentMs);
  return line + "}";
}

}  // namespace lanxi::practice
