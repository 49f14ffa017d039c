// The practice game behind a window of the live desktop: its rules (practice_core) decide
// what a click does, its screens are drawn for every snapshot and area read, and the won
// screen gives way to the ready screen after a delay, as the game's window does. Every call
// takes the game's lock, whichever thread makes it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "practice/canvas.h"
#include "practice/game.h"
#include "practice/geometry.h"
#include "tests/fake/fake_os.h"  // Picture
#include "tests/fake/live_os.h"

namespace lanxi::threads {

struct LoggedEvent {
  std::int64_t atMs = 0;  // since the game was made
  practice::GameEvent event;
};

class LiveGame : public fake::WindowContent {
 public:
  LiveGame(practice::GameSettings settings, int wonDelayMs);

  // A new board in play at once, as the game's own start in play does.
  void StartInPlay();
  // The board of a later start click: the queued deals are used in turn, then the game's own
  // sequence goes on from the last one.
  void QueueDeal(practice::Layout layout, std::uint64_t seed);
  // A later start click deals this board instead.
  void QueueBoard(const practice::Board& board);

  practice::Screen CurrentScreen();
  practice::Board CurrentBoard();
  std::vector<LoggedEvent> Log();

  // --- fake::WindowContent ---
  Bytes Snapshot() override;
  Bytes ReadArea(int x, int y, int width, int height) override;
  void OnButton(std::uint32_t flag, ScreenPoint clientPoint) override;

 private:
  // What time has done to the game since the last call (the won screen's delay). Locked.
  void Catch();
  void Take(practice::Events events);
  // The screen as it stands where the area lies (locked). Like a window's repaint, only a
  // change that touched the area (or anything, for the whole window) draws it again.
  const practice::Canvas& Screen(const practice::Rect& area);
  std::int64_t NowMs() const;

  const std::chrono::steady_clock::time_point start_;
  const int wonDelayMs_;
  std::mutex mutex_;
  practice::Game game_;
  std::vector<LoggedEvent> log_;
  struct Deal {
    practice::Layout layout = practice::Layout::kSparse;
    std::uint64_t seed = 0;
    std::optional<practice::Board> board;
  };
  std::deque<Deal> deals_;
  std::optional<std::int64_t> wonAtMs_;
  bool drawn_ = false;       // false: the whole screen changed since it was drawn
  bool boardStale_ = false;  // only the board changed since (tiles, their selection frames)
  practice::Canvas canvas_{practice::kWindowWidth, practice::kWindowHeight};
  bool snapshotTaken_ = false;  // snapshot_ shows canvas_
  Bytes snapshot_;
};

// Removed pairs, refused pairs and so on, counted in a log.
int Count(const std::vector<LoggedEvent>& log, practice::GameEvent::Type type);
// The removed pairs of the log from record `from` on.
std::vector<practice::Pair> PairsIn(const std::vector<LoggedEvent>& log, std::size_t from = 0);
// The pairs the player's ticks take, in order, until the board is stuck.
std::vector<practice::Pair> PlayerOrder(practice::Board board);

}  // namespace lanxi::threads
