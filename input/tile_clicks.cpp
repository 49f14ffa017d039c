#include "input/tile_clicks.h"

#include <array>
#include <optional>

#include "game/game_profile.h"
#include "input/input_primitives.h"
#include "os/dpi_scope.h"

namespace lanxi {

ScreenPoint TileClickPoint(const ScreenRect& rect, CellPos position) {
  // Formed in 64 bits so that an absurd rectangle wraps instead of overflowing.
  const std::int64_t x = std::int64_t{kClickColumnPitch} * position.column + kClickLeft + rect.left;
  const std::int64_t y = std::int64_t{kClickRowPitch} * position.row + kClickTop + rect.top;
  return ScreenPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

namespace {

// A press and release at the point where the cursor stands.
bool PressAndRelease(Os& os, ScreenPoint point) {
  // The press and release carry the point themselves: a pointer warp may reach the system
  // after the buttons, and a click at the cursor's stale place lands beside the tile.
  static constexpr std::array<std::uint32_t, 2> kLeftClick = {mouse_flag::kLeftDown,
                                                              mouse_flag::kLeftUp};
  return os.SendMouseButtons(kLeftClick, point) == kLeftClick.size();
}

}  // namespace

bool ClickAtScreenPoint(Os& os, std::int32_t x, std::int32_t y) {
  const ScreenPoint point{x, y};
  os.SetCursorPos(point);
  return PressAndRelease(os, point);
}

namespace {

// A click made or kept from the game, into the flight recorder.
ClickBlock Recorded(Os& os, GameWindowState& game, ClickBlock block, const char* which,
                    ScreenPoint point, CellPos place, ClickRoute route) {
  const bool made = block == ClickBlock::kNone;
  game.recorder.Add({os.NowMicros(),
                     made ? FlightKind::kClick : FlightKind::kClickRefused,
                     {which, made ? ClickRouteName(route) : ClickBlockName(block)},
                     {point.x, point.y, place.column, place.row}});
  return block;
}

// Whether a window has come over a place since its check, which may lie a pair's 10 ms
// back: the game's own message shows at any moment. Posted clicks go to the window anyway.
bool CoveredSinceChecked(Os& os, WindowHandle window, ScreenPoint point, ClickRoute route) {
  return route != ClickRoute::kPosted && window != 0 && os.RootWindowAt(point) != window;
}

// A click at a point already checked, inside the game's DPI scope.
ClickBlock ClickCheckedPoint(Os& os, WindowHandle window, ScreenPoint point, ClickRoute route) {
  if (CoveredSinceChecked(os, window, point, route)) return ClickBlock::kCovered;
  const bool made = route == ClickRoute::kPosted ? PostLeftClick(os, window, point)
                                                 : ClickAtScreenPoint(os, point.x, point.y);
  return made ? ClickBlock::kNone : ClickBlock::kInputRejected;
}

// How long before a click is due its `goOn` is asked, so that its own reads do not delay it.
constexpr std::int64_t kGoOnBeforeDueUs = 1000;

// A click at a point already checked, once `dueUs` has come (0: at once). The cursor goes
// there before the pause, so that only the button events are left for a pair's second click
// when it is due: under Wine a warp costs a third of a millisecond, which would otherwise add
// to every pair.
// None: `goOn`, asked just before it is due, kept it back.
std::optional<ClickBlock> ClickCheckedPointWhenDue(Os& os, WindowHandle window, ScreenPoint point,
                                                   std::int64_t dueUs, ClickRoute route,
                                                   const GoOn& goOn = {}) {
  if (route != ClickRoute::kPosted) os.SetCursorPos(point);
  if (goOn) {
    os.SleepUntilMicros(dueUs - kGoOnBeforeDueUs);
    if (!goOn()) return std::nullopt;
  }
  os.SleepUntilMicros(dueUs);
  if (route == ClickRoute::kPosted) return ClickCheckedPoint(os, window, point, route);
  if (CoveredSinceChecked(os, window, point, route)) return ClickBlock::kCovered;
  return PressAndRelease(os, point) ? ClickBlock::kNone : ClickBlock::kInputRejected;
}

// One checked click on a board place, not before `dueUs` (0: at once).
ClickBlock ClickTileWhenDue(Os& os, GameWindowState& game, CellPos position, std::int64_t dueUs,
                            ClickRoute route, const char* which) {
  // The rectangle, the check and the point are in the game's own pixels, whatever the display
  // scaling.
  const WindowHandle window = game.Window();
  DpiScope scope(os, window);
  // One copy of the rectangle per click, so left and top come from one refresh.
  const ScreenPoint point = TileClickPoint(game.Rect(), position);
  if (const ClickBlock block = CheckTileClicks(os, game, {&point, 1}, route);
      block != ClickBlock::kNone) {
    return Recorded(os, game, block, which, point, position, route);
  }
  return Recorded(os, game, *ClickCheckedPointWhenDue(os, window, point, dueUs, route), which,
                  point, position, route);
}

}  // namespace

ClickBlock ClickTile(Os& os, GameWindowState& game, CellPos position, ClickRoute route) {
  return ClickTileWhenDue(os, game, position, 0, route, "tile");
}

JoinedClicks ClickSecondThenFirst(Os& os, GameWindowState& game, CellPos second, CellPos nextFirst,
                                  CellPos nextSecond, std::int64_t secondDueUs, ClickRoute route,
                                  const GoOn& goOn) {
  const WindowHandle window = game.Window();
  DpiScope scope(os, window);
  const ScreenRect rect = game.Rect();
  const std::array<ScreenPoint, 3> points = {TileClickPoint(rect, second),
                                             TileClickPoint(rect, nextFirst),
                                             TileClickPoint(rect, nextSecond)};
  JoinedClicks made;
  made.block = CheckTileClicks(os, game, points, route);
  if (made.block != ClickBlock::kNone) {
    Recorded(os, game, made.block, "second", points[0], second, route);
    return made;
  }
  const std::optional<ClickBlock> secondBlock =
      ClickCheckedPointWhenDue(os, window, points[0], secondDueUs, route, goOn);
  if (!secondBlock) {
    made.heldBack = true;
    return made;
  }
  made.block = Recorded(os, game, *secondBlock, "second", points[0], second, route);
  if (made.block != ClickBlock::kNone) return made;
  made.secondMade = true;
  made.block = Recorded(os, game, ClickCheckedPoint(os, window, points[1], route), "first",
                        points[1], nextFirst, route);
  return made;
}

ClickBlock ClickSecondOfPair(Os& os, GameWindowState& game, CellPos second, std::int64_t dueUs,
                             ClickRoute route) {
  return ClickTileWhenDue(os, game, second, dueUs, route, "second");
}

ClickBlock ClickFirstOfPair(Os& os, GameWindowState& game, CellPos first, CellPos second,
                            ClickRoute route) {
  DpiScope scope(os, game.Window());
  const ScreenRect rect = game.Rect();
  const std::array<ScreenPoint, 2> points = {TileClickPoint(rect, first),
                                             TileClickPoint(rect, second)};
  if (const ClickBlock block = CheckTileClicks(os, game, points, route);
      block != ClickBlock::kNone) {
    return Recorded(os, game, block, "first", points[0], first, route);
  }
  return Recorded(os, game, ClickCheckedPoint(os, game.Window(), points[0], route), "first",
                  points[0], first, route);
}

ClickBlock ClickTilePair(Os& os, GameWindowState& game, CellPos first, CellPos second,
                         ClickRoute route) {
  if (const ClickBlock block = ClickFirstOfPair(os, game, first, second, route);
      block != ClickBlock::kNone)
    return block;
  os.Sleep(10);  // a plain pause: no events are served in the middle of a tick
  return ClickTileWhenDue(os, game, second, 0, route, "second");
}

}  // namespace lanxi
