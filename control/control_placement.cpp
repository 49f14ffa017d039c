#include "control/control_placement.h"

#include <algorithm>
#include <array>

#include "game/game_profile.h"

namespace lanxi {

namespace {

constexpr int kLastColumn = 19;
constexpr int kLastRow = 11;

// The board's extent from the window's outer corner.
constexpr int kBoardLeft = std::min(kSampleLeft, kClickColumnPitch + kClickLeft);
constexpr int kBoardTop = std::min(kSampleTop, kClickRowPitch + kClickTop);
constexpr int kBoardRight =
    std::max((kLastColumn - 1) * kSampleColumnPitch + kSampleLeft + kSampleWidth,
             kLastColumn* kClickColumnPitch + kClickLeft + 1);
constexpr int kBoardBottom = std::max((kLastRow - 1) * kSampleRowPitch + kSampleTop + kSampleHeight,
                                      kLastRow* kClickRowPitch + kClickTop + 1);

std::int64_t Width(const ScreenRect& r) { return std::int64_t{r.right} - r.left; }
std::int64_t Height(const ScreenRect& r) { return std::int64_t{r.bottom} - r.top; }

ScreenRect At(std::int64_t left, std::int64_t top, const ScreenRect& size) {
  return ScreenRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                    static_cast<std::int32_t>(left + Width(size)),
                    static_cast<std::int32_t>(top + Height(size))};
}

bool Inside(const ScreenRect& r, const ScreenRect& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
         r.bottom <= area.bottom;
}

// The start that puts an extent of `length` inside [low, high) as near `want` as it can; the
// low edge wins when it cannot fit at all.
std::int64_t Fit(std::int64_t want, std::int64_t length, std::int64_t low, std::int64_t high) {
  return std::max(low, std::min(want, high - length));
}

}  // namespace

ScreenRect BoardRectOf(const ScreenRect& gameWindow) {
  return ScreenRect{gameWindow.left + kBoardLeft, gameWindow.top + kBoardTop,
                    gameWindow.left + kBoardRight, gameWindow.top + kBoardBottom};
}

std::int64_t OverlapArea(const ScreenRect& a, const ScreenRect& b) {
  const std::int64_t w = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
  const std::int64_t h = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

std::optional<ScreenPoint> PlaceControlWindow(const ScreenRect& control,
                                              const ScreenRect& gameWindow,
                                              const ScreenRect& workArea) {
  const ScreenRect board = BoardRectOf(gameWindow);
  if (OverlapArea(control, board) == 0) return std::nullopt;
  const std::int64_t w = Width(control);
  const std::int64_t h = Height(control);
  const std::int64_t besideTop = Fit(gameWindow.top, h, workArea.top, workArea.bottom);
  const std::int64_t besideLeft = Fit(gameWindow.left, w, workArea.left, workArea.right);
  const std::array<ScreenRect, 4> sides = {
      At(gameWindow.right, besideTop, control),     // right
      At(gameWindow.left - w, besideTop, control),  // left
      At(besideLeft, gameWindow.bottom, control),   // below
      At(besideLeft, gameWindow.top - h, control),  // above
  };
  for (const ScreenRect& place : sides)
    if (Inside(place, workArea) && OverlapArea(place, board) == 0)
      return ScreenPoint{place.left, place.top};

  // No side fits: each side pushed into the work area, and the work area's corners.
  std::array<ScreenRect, 8> tries{};
  for (std::size_t i = 0; i < sides.size(); ++i) {
    tries[i] = At(Fit(sides[i].left, w, workArea.left, workArea.right),
                  Fit(sides[i].top, h, workArea.top, workArea.bottom), control);
  }
  const std::int64_t right = Fit(workArea.right, w, workArea.left, workArea.right);
  const std::int64_t bottom = Fit(workArea.bottom, h, workArea.top, workArea.bottom);
  tries[4] = At(right, workArea.top, control);
  tries[5] = At(workArea.left, workArea.top, control);
  tries[6] = At(right, bottom, control);
  tries[7] = At(workArea.left, bottom, control);
  const ScreenRect* best = &tries[0];
  for (const ScreenRect& place : tries)
    if (OverlapArea(place, board) < OverlapArea(*best, board)) best = &place;
  return ScreenPoint{best->left, best->top};
}

}  // namespace lanxi
