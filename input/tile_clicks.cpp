#include "input/tile_clicks.h"

#include <array>

#include "game/game_profile.h"
#include "os/dpi_scope.h"

namespace lanxi {

ScreenPoint TileClickPoint(const ScreenRect& rect, CellPos position) {
  // Formed in 64 bits so that an absurd rectangle wraps instead of overflowing.
  const std::int64_t x = std::int64_t{kClickColumnPitch} * position.column + kClickLeft + rect.left;
  const std::int64_t y = std::int64_t{kClickRowPitch} * position.row + kClickTop + rect.top;
  return ScreenPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

void ClickAtScreenPoint(Os& os, std::int32_t x, std::int32_t y) {
  // The press and release carry the point themselves: a pointer warp may reach the system
  // after the buttons, and a click at the cursor's stale place lands beside the tile.
  static constexpr std::array<std::uint32_t, 2> kLeftClick = {mouse_flag::kLeftDown,
                                                              mouse_flag::kLeftUp};
  const ScreenPoint point{x, y};
  os.SetCursorPos(point);
  os.SendMouseButtons(kLeftClick, point);
}

void ClickTile(Os& os, const GameWindowState& game, CellPos position) {
  // The rectangle and the point are in the game's own pixels, whatever the display scaling.
  DpiScope scope(os, game.Window());
  // One copy of the rectangle per click, so left and top come from one refresh.
  const ScreenPoint point = TileClickPoint(game.Rect(), position);
  ClickAtScreenPoint(os, point.x, point.y);
}

void ClickTilePair(Os& os, const GameWindowState& game, CellPos first, CellPos second) {
  ClickTile(os, game, first);
  os.Sleep(10);  // a plain pause: no events are served in the middle of a tick
  ClickTile(os, game, second);
}

}  // namespace lanxi
