// 只提示（不点击）: the player plays with their own hands, and the program marks over the game the
// pair to take next and the path that links it. It never clicks. After a full read of the
// board it follows the game with cheap looks at single cells: the two marked ones at every tick
// and a slow sweep of the rest; a marked pair that the game takes moves the marks on at once,
// any other change of the board reads it again once the picture has settled. Its timer keeps
// no fine clock: a look 31 ms apart on Windows' plain clock instead of 25 follows the player
// as well, and a 1 ms clock would wake every timer of the process more often for nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "board/cell_reads.h"
#include "hint/hint_marks.h"
#include "input/board_reader.h"
#include "os/event_loop.h"
#include "os/os.h"
#include "player/plan_following.h"
#include "solver/tile_pair.h"
#include "state/program_state.h"

namespace lanxi {

inline constexpr std::string_view kStatusNoPairLeft = "没有可消的对子了，用游戏的重组可以继续";
inline constexpr std::string_view kStatusNoAutoPlayInHint = "只提示模式下不能用自动模式";

// The event-loop timer of the hint's looks, and their period.
inline constexpr int kHintTimerId = 2002;
inline constexpr int kHintTickMs = 25;
// Cells of the sweep looked at per tick. Each look is a small capture of the screen: under
// Wine 20 ms ticks with 4 cells cost lanxi.exe 2.5 % of a core more than no hint at all, these
// about 1.5 %; 40 ms ticks saved little more.
inline constexpr int kSweepCellsPerTick = 2;
// How long the sweep takes over the whole board.
inline constexpr int kSweepMs =
    (kCellCount + kSweepCellsPerTick - 1) / kSweepCellsPerTick * kHintTickMs;
// A cell that still shows something else after this long is no link being drawn: the board
// has changed (a new deal, a reshuffle) and is read again.
inline constexpr std::int64_t kSettleMs = 500;
// Every this many ticks the game window is checked (there, shown, not minimised, where): four
// calls to the system that under Wine cost lanxi.exe more than the looks themselves (0.5 % of
// a core at every tick). While cells are watched, and at once after a look that failed, every
// tick checks it.
inline constexpr int kWindowCheckTicks = 4;
// Every this many ticks the marked places are checked for other windows over them (a multiple
// of the window's check, which it needs).
inline constexpr int kCoverCheckTicks = 8;
static_assert(kCoverCheckTicks % kWindowCheckTicks == 0);
// How often a gone game window is looked for again.
inline constexpr std::int64_t kLookForGameMs = 250;

class HintMode {
 public:
  // planner: where boards are planned when state.planBoards is on (null: a thread of its own,
  // made on first use). Made and used on the event-loop thread.
  HintMode(ProgramState& state, Os& os, EventLoop& loop,
           std::unique_ptr<PlanWorker> planner = nullptr);
  ~HintMode();
  HintMode(const HintMode&) = delete;
  HintMode& operator=(const HintMode&) = delete;

  // F4 in hint mode: shows the hint on a board read afresh, or hides it.
  void Toggle();
  // Hides the hint and stops looking (the option switched off).
  void Stop();
  bool On() const { return on_; }
  // The timer's look at the game.
  void Tick();

  // The pair marked now, if the marks are up or waiting to come back.
  const std::optional<TilePair>& Marked() const { return marked_; }
  bool MarksShown() const { return shown_; }

  struct Figures {
    int boardReads = 0;     // whole-board reads
    int pairsFollowed = 0;  // marked pairs the game took, followed without a read
  };
  const Figures& figures() const { return figures_; }

 private:
  // Whether the game window is there, shown and not minimised; hides the marks when not, and
  // has the board read again when it comes back.
  bool GameInView();
  void ReadBoard();
  // Marks the plan's next pair, or the first pair; says when none is left. Marks nothing while
  // the plan is being made.
  void ChooseAndShow();
  // Whether a window of another program lies over one of the cells' click points.
  bool CoveredAt(const std::vector<CellPos>& cells);
  void LookAtCells();
  bool Differs(CellPos p, CellLook look) const;
  void TakeFromModel(CellPos p);
  // What the hint showed or saw, into the flight recorder.
  void Note(const char* what, const TilePair& pair);
  void ShowMarks();
  void HideMarks();
  void SayNoPair(bool none);
  std::int64_t NowMs() { return os_.NowMicros() / 1000; }

  ProgramState& state_;
  Os& os_;
  EventLoop& loop_;
  BoardReader boardReader_;
  std::unique_ptr<AreaReader> reader_;
  std::unique_ptr<MarksOverlay> overlay_;
  bool on_ = false;

  bool needRead_ = false;    // the board is read at the next tick
  bool away_ = false;        // the game was gone, hidden or minimised
  bool covered_ = false;     // another window lies over a marked place
  bool shown_ = false;       // the overlay shows the marks
  bool lookFailed_ = false;  // a look found the window unreadable: it is checked at once
  int ticks_ = 0;
  std::int64_t lookedForGameAtMs_ = -kLookForGameMs;
  ScreenRect rect_;  // the game window's, in its own pixels
  std::optional<TilePair> marked_;
  std::vector<CellPos> markedCells_;  // the path's points: the tiles and the turns
  HintMarks marks_;
  int sweepNext_ = 0;  // the last cell index the sweep looked at
  // Cells seen differing from the model, with when first seen and how they looked last.
  struct Watched {
    std::int64_t sinceMs = 0;
    CellLook look = CellLook::kChanged;
  };
  std::map<int, Watched> watched_;
  // The plan of the last read, when 整盘规划 is on.
  PlanFollowing plans_;
  bool planWaiting_ = false;  // the plan is being made: nothing is marked meanwhile
  bool markedByPlan_ = false;
  Figures figures_;
};

}  // namespace lanxi
