// Where everything lies in the practice game's window, in pixels from its top-left corner.
// The window has no frame, so these are client and outer coordinates at once. The tile places
// follow the real game's grid: the player cuts its 26 x 30 samples at a pitch of 31 x 35 and
// clicks at a pitch of 31 x 34, so every tile covers both its sample and its click point.
#pragma once

#include <optional>

#include "practice/board.h"

namespace lanxi::practice {

inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 600;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  constexpr bool Contains(Point p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool Intersects(const Rect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The area the player cuts as the place's tile sample.
constexpr Rect SampleRect(Place p) {
  return {31 * (p.column - 1) + 14, 35 * (p.row - 1) + 185, 26, 30};
}
// Where the player clicks the place.
constexpr Point ClickPoint(Place p) { return {31 * p.column - 2, 34 * p.row + 163}; }

// The whole picture of a tile: its sample with a rim of 1 pixel left, 3 right, 2 above and
// 2 below, leaving a 1-pixel gap to the next tile. The rim carries the selection frame, so
// selecting a tile does not change its sample.
inline constexpr int kTileWidth = 30;
inline constexpr int kTileHeight = 34;
inline constexpr int kSampleInTileX = 1;
inline constexpr int kSampleInTileY = 2;
constexpr Rect TileRect(Place p) {
  return {31 * (p.column - 1) + 13, 35 * (p.row - 1) + 183, kTileWidth, kTileHeight};
}
inline constexpr Rect kBoardArea{13, 183, 31 * kColumns - 1, 35 * kRows - 1};

// The place whose tile picture holds the point, if any.
std::optional<Place> HitTile(Point p);

// Controls. Each contains the point at which the player clicks it.
inline constexpr Point kStartPoint{647, 563};
inline constexpr Point kReshufflePoint{652, 199};
inline constexpr Point kConfirmPoint{441, 346};
inline constexpr Rect kStartButton{590, 540, 130, 46};
inline constexpr Rect kReshuffleButton{612, 186, 100, 30};
inline constexpr Rect kConfirmDialog{240, 240, 320, 140};
inline constexpr Rect kConfirmButton{395, 330, 80, 32};
inline constexpr Rect kCancelButton{480, 330, 70, 32};
inline constexpr Rect kTitleBar{0, 0, kWindowWidth, 36};
inline constexpr Rect kCloseButton{kWindowWidth - 36, 4, 28, 28};

}  // namespace lanxi::practice
