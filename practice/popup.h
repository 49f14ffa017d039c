// A window of the game's own over part of its board for a while, as a real game shows its
// messages and invitations: where it shows, and its log lines.
#pragma once

#include <cstdint>
#include <string>

#include "practice/geometry.h"

namespace lanxi::practice {

// Where it shows, in the game window's pixels: 300 x 100 over the board's lower right, clear of
// the controls and the screens' probe points.
inline constexpr Rect kPopupPlace{kBoardArea.x + kBoardArea.width - 300,
                                  kBoardArea.y + kBoardArea.height - 100, 300, 100};

// The log's lines: it showed (its place on the screen and size), it went, and a click that
// landed in it (`at` in the game window's pixels, `sentMs` when the click was made by the
// log's clock, or below 0 when unknown).
std::string FormatPopupShown(std::int64_t ms, Point screenAt, Rect place);
std::string FormatPopupGone(std::int64_t ms);
std::string FormatPopupClick(std::int64_t ms, Point at, std::int64_t sentMs);

}  // namespace lanxi::practice
