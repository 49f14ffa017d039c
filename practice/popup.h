// A window of the game's own over part of its board for a while, as a real game shows its
// messages and invitations: when it shows in each game, for how long, where, and its log lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "practice/geometry.h"

namespace lanxi::practice {

// When a game's popup shows: atMs after the game enters play, for durationMs.
struct PopupTimes {
  int atMs = 0;
  int durationMs = 0;
  friend bool operator==(const PopupTimes&, const PopupTimes&) = default;
};

// Where it shows by default, in the game window's pixels: 300 x 100 over the board's lower
// right (columns 10..19, rows 9..11), clear of the controls and the screens' probe points.
inline constexpr Rect kPopupPlace{289, 467, 300, 100};

// "AT_MS:DURATION_MS", both whole numbers, the duration above 0; nullopt otherwise.
std::optional<PopupTimes> ParsePopupTimes(std::string_view text);

// The log's lines: it showed (its place on the screen and size), it went, and a click that
// landed in it (`at` in the game window's pixels, `sentMs` when the click was made by the
// log's clock, or below 0 when unknown).
std::string FormatPopupShown(std::int64_t ms, Point screenAt, Rect place);
std::string FormatPopupGone(std::int64_t ms);
std::string FormatPopupClick(std::int64_t ms, Point at, std::int64_t sentMs);

}  // namespace lanxi::practice
