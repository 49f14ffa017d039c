#include "input/click_guard.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "game/game_detection.h"
#include "game/game_profile.h"
#include "input/tile_clicks.h"

namespace lanxi {

const char* ClickBlockName(ClickBlock block) {
  switch (block) {
    case ClickBlock::kNone:
      return "none";
    case ClickBlock::kGameNotFound:
      return "no game";
    case ClickBlock::kGameMinimized:
      return "minimised";
    case ClickBlock::kGameHidden:
      return "hidden";
    case ClickBlock::kGameMoved:
      return "moved";
    case ClickBlock::kCovered:
      return "covered";
    case ClickBlock::kInputRejected:
      return "input rejected";
  }
  return "?";
}

namespace {

ClickBlock CheckWindow(Os& os, WindowHandle window) {
  if (!os.IsWindow(window)) return ClickBlock::kGameNotFound;
  if (os.IsMinimized(window)) return ClickBlock::kGameMinimized;
  if (!os.IsWindowVisible(window)) return ClickBlock::kGameHidden;
  return ClickBlock::kNone;
}

// Whether a point shows the game's board: the game window itself there (a child of it has it
// for its root), or, with no game window known (the board read from the whole screen), any
// window of the game's process. Another top-level window of the game's process (its message,
// its invitation) covers the board as another program's would. Remembers the last window asked
// about: most points of one read hit the same window.
class BoardAtPoint {
 public:
  BoardAtPoint(Os& os, GameWindowState& game)
      : os_(os), window_(game.Window()), process_(ClickTargetProcess(os, game)) {}
  bool operator()(ScreenPoint point) {
    if (process_ == 0) return false;
    const WindowHandle root = os_.RootWindowAt(point);
    if (root == 0) return false;
    if (window_ != 0) return root == window_;
    if (root != lastWindow_) {
      lastWindow_ = root;
      lastShows_ = os_.WindowProcessId(root) == process_;
    }
    return lastShows_;
  }
  bool AnyProcess() const { return process_ != 0; }

 private:
  Os& os_;
  const WindowHandle window_;
  const std::uint32_t process_;
  WindowHandle lastWindow_ = 0;
  bool lastShows_ = false;
};

// Whether the point lies in the rectangle or within a couple of pixels of it: a rectangle and a
// point that the system scaled for a DPI-unaware game may each be rounded its own way.
bool NearRect(const ScreenRect& r, ScreenPoint p) {
  constexpr std::int64_t kSlack = 2;
  return p.x >= r.left - kSlack && p.x < r.right + kSlack && p.y >= r.top - kSlack &&
         p.y < r.bottom + kSlack;
}

ScreenPoint Offset(const ScreenRect& rect, std::int64_t x, std::int64_t y) {
  return ScreenPoint{static_cast<std::int32_t>(rect.left + x),
                     static_cast<std::int32_t>(rect.top + y)};
}

}  // namespace

std::uint32_t ClickTargetProcess(Os& os, GameWindowState& game) {
  if (const WindowHandle window = game.Window(); window != 0) return os.WindowProcessId(window);
  std::uint32_t process = game.ProcessId();
  if (process == 0) {
    process = FindProcessIdByName(os, kGameProcessName);
    game.SetProcessId(process);
  }
  return process;
}

ClickBlock CheckGameForClicks(Os& os, GameWindowState& game) {
  if (const WindowHandle window = game.Window(); window != 0) {
    if (const ClickBlock block = CheckWindow(os, window); block != ClickBlock::kNone) return block;
  }
  return ClickTargetProcess(os, game) == 0 ? ClickBlock::kGameNotFound : ClickBlock::kNone;
}

bool PointShowsProcess(Os& os, ScreenPoint point, std::uint32_t process) {
  if (process == 0) return false;
  const WindowHandle root = os.RootWindowAt(point);
  return root != 0 && os.WindowProcessId(root) == process;
}

ClickBlock CheckTileClicks(Os& os, GameWindowState& game, std::span<const ScreenPoint> points,
                           ClickRoute route) {
  if (const ClickBlock block = CheckGameForClicks(os, game); block != ClickBlock::kNone) {
    return block;
  }
  if (const WindowHandle window = game.Window(); window != 0) {
    ScreenRect now;
    if (!os.GetWindowRect(window, &now)) return ClickBlock::kGameNotFound;
    if (now != game.Rect()) return ClickBlock::kGameMoved;
  } else if (route == ClickRoute::kPosted) {
    return ClickBlock::kGameNotFound;  // messages need a window to go to
  }
  if (route == ClickRoute::kPosted) return ClickBlock::kNone;
  BoardAtPoint showsBoard(os, game);
  for (const ScreenPoint& point : points) {
    if (!showsBoard(point)) {
      // Without a game window the board was read from the whole screen: a point that shows
      // another program means the game is not where its board was read.
      return game.Window() == 0 ? ClickBlock::kGameNotFound : ClickBlock::kCovered;
    }
  }
  return ClickBlock::kNone;
}

ClickBlock CheckGameWindowClick(Os& os, WindowHandle window, ScreenPoint point, ClickRoute route) {
  if (window == 0) return ClickBlock::kGameNotFound;
  if (const ClickBlock block = CheckWindow(os, window); block != ClickBlock::kNone) return block;
  if (route == ClickRoute::kPosted) return ClickBlock::kNone;
  return PointShowsProcess(os, point, os.WindowProcessId(window)) ? ClickBlock::kNone
                                                                  : ClickBlock::kCovered;
}

CellMask CoveredCells(Os& os, GameWindowState& game, const ScreenRect& rect) {
  BoardAtPoint boardAt(os, game);
  // Asking the system about each of the board's thousand points cost an F4 about 100 ms under
  // Wine; only the points under a window above the game can show another one.
  const std::optional<std::vector<ScreenRect>> above =
      game.Window() != 0 ? os.WindowRectsAbove(game.Window()) : std::nullopt;
  const auto showsGame = [&](ScreenPoint point) {
    if (above && std::none_of(above->begin(), above->end(),
                              [&](const ScreenRect& r) { return NearRect(r, point); })) {
      return true;
    }
    return boardAt(point);
  };
  CellMask covered;
  for (int index = 1; index <= kCellCount; ++index) {
    const CellPos pos = CellPosOf(index);
    const std::int64_t left = std::int64_t{pos.column - 1} * kSampleColumnPitch + kSampleLeft;
    const std::int64_t top = std::int64_t{pos.row - 1} * kSampleRowPitch + kSampleTop;
    const std::int64_t right = left + kSampleWidth - 1;
    const std::int64_t bottom = top + kSampleHeight - 1;
    const std::array<ScreenPoint, 5> points = {TileClickPoint(rect, pos), Offset(rect, left, top),
                                               Offset(rect, right, top), Offset(rect, left, bottom),
                                               Offset(rect, right, bottom)};
    bool seen = boardAt.AnyProcess();
    for (const ScreenPoint& point : points) seen = seen && showsGame(point);
    if (!seen) covered.set(static_cast<std::size_t>(index - 1));
  }
  return covered;
}

}  // namespace lanxi
