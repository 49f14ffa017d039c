#include "tests/e2e/support/player_order.h"

#include "player/clearing_tick.h"
#include "practice/geometry.h"
#include "tests/fake/fake_os.h"

namespace lanxi::e2e {

std::vector<practice::Pair> PlayerTickOrder(const practice::Board& board) {
  BoardGrid grid;
  for (int i = 0; i < practice::kPlaces; ++i) grid.At(i + 1).kind = board.kinds[i];
  fake::FakeClock clock;
  fake::FakeOs os(clock);
  // A game window at the origin: click points are window points, and every one shows it.
  const ScreenRect rect{0, 0, practice::kWindowWidth, practice::kWindowHeight};
  GameWindowState game;
  game.SetWindow(os.AddWindow({"game", rect, {}, {}}));
  game.SetRect(rect);
  ControlModel controls;
  std::vector<practice::Pair> pairs;
  auto placeOf = [](ScreenPoint p) { return practice::Place{(p.x + 2) / 31, (p.y - 163) / 34}; };
  for (int tick = 0; tick <= practice::kPlaces; ++tick) {
    os.input.clear();
    EliminationTick(grid, game, controls, os);
    std::vector<practice::Place> clicked;
    for (const fake::InputEvent& e : os.input) {
      if (e.kind == fake::InputEvent::kCursor) clicked.push_back(placeOf(e.point));
    }
    if (clicked.size() != 2) break;  // a tick without a pair
    pairs.push_back({clicked[0], clicked[1]});
  }
  return pairs;
}

}  // namespace lanxi::e2e
