#include "hint/hint_mode.h"

#include <algorithm>
#include <utility>

#include "game/game_profile.h"
#include "input/click_guard.h"
#include "input/tile_clicks.h"
#include "os/dpi_scope.h"
#include "solver/link_path.h"
#include "solver/pair_finder.h"

namespace lanxi {

namespace {

std::vector<ScreenRect> OnScreen(const std::vector<MarkRect>& marks, const ScreenRect& window) {
  std::vector<ScreenRect> rects;
  rects.reserve(marks.size());
  for (const MarkRect& m : marks) {
    rects.push_back({window.left + m.x, window.top + m.y, window.left + m.x + m.width,
                     window.top + m.y + m.height});
  }
  return rects;
}

bool HasTiles(const BoardGrid& grid) {
  return std::any_of(grid.cells.begin(), grid.cells.end(),
                     [](const BoardCell& c) { return c.kind > 0; });
}

}  // namespace

HintMode::HintMode(ProgramState& state, Os& os, EventLoop& loop,
                   std::unique_ptr<PlanWorker> planner)
    : state_(state), os_(os), loop_(loop), plans_(PlanSetup{std::move(planner)}) {}

HintMode::~HintMode() { Stop(); }

void HintMode::Toggle() {
  if (on_) {
    Stop();
    return;
  }
  on_ = true;
  needRead_ = true;
  away_ = covered_ = lookFailed_ = false;
  loop_.SetTimer(kHintTimerId, kHintTickMs, [this] { Tick(); });
  Tick();
}

void HintMode::Stop() {
  if (!on_) return;
  on_ = false;
  loop_.SetTimer(kHintTimerId, 0, nullptr);
  HideMarks();
  SayNoPair(false);
  marked_.reset();
  markedCells_.clear();
  watched_.clear();
  planWaiting_ = false;
}

bool HintMode::GameInView() {
  WindowHandle window = state_.game.Window();
  if (window == 0 || !os_.IsWindow(window)) {
    HideMarks();
    away_ = true;
    if (NowMs() - lookedForGameAtMs_ < kLookForGameMs) return false;
    lookedForGameAtMs_ = NowMs();
    window = os_.FindTopLevelWindow(kGameWindowTitle);
    state_.game.SetWindow(window);
    if (window == 0) return false;
  }
  if (!os_.IsWindowVisible(window) || os_.IsMinimized(window)) {
    HideMarks();
    away_ = true;
    return false;
  }
  // Whatever happened to the board meanwhile, it is read afresh.
  if (std::exchange(away_, false)) needRead_ = true;
  return true;
}

void HintMode::Tick() {
  if (!on_) return;
  ++ticks_;
  // While nothing moves on the board, most ticks only look at the cells.
  const bool quiet =
      !needRead_ && !planWaiting_ && !away_ && watched_.empty() && state_.game.Window() != 0;
  if (quiet && ticks_ % kWindowCheckTicks != 0) {
    {
      DpiScope scope(os_, state_.game.Window());
      LookAtCells();
    }
    if (!std::exchange(lookFailed_, false)) return;
  }
  lookFailed_ = false;
  if (!GameInView()) return;
  const WindowHandle window = state_.game.Window();
  DpiScope scope(os_, window);  // rectangles, reads and marks in the game's own pixels
  ScreenRect rect;
  if (!os_.GetWindowRect(window, &rect)) return;
  const bool moved = !(rect == rect_);
  rect_ = rect;
  if (std::exchange(needRead_, false)) {
    ReadBoard();
    return;
  }
  if (planWaiting_) {
    ChooseAndShow();
    return;
  }
  if (marked_ && (moved || ticks_ % kCoverCheckTicks == 0)) {
    const bool covered = CoveredAt(markedCells_);
    if (covered) HideMarks();
    if (std::exchange(covered_, covered) != covered || (moved && !covered)) ShowMarks();
  }
  LookAtCells();
}

void HintMode::ReadBoard() {
  ++figures_.boardReads;
  GameWindowState& game = state_.game;
  boardReader_.Read(os_, game, BoardReadFor::kHint, state_.captureBitmap, state_.grid);
  if (game.Window() == 0) {
    HideMarks();
    return;
  }
  watched_.clear();
  if (state_.planBoards) {
    plans_.Request(state_.grid, NowMs());
    planWaiting_ = true;
    HideMarks();
    return;
  }
  plans_.Drop();
  ChooseAndShow();
}

void HintMode::ChooseAndShow() {
  const BoardGrid& grid = state_.grid;
  const PlanStep step = plans_.Next(grid, NowMs());
  planWaiting_ = step.kind == PlanStep::kWait;
  if (planWaiting_) {
    HideMarks();  // the old marks may show a pair the plan does not take
    return;
  }
  markedByPlan_ = step.kind == PlanStep::kPair;
  marked_ = markedByPlan_ ? step.pair : FindFirstPair(grid).pair;
  const std::optional<LinkPath> path =
      marked_ ? FindLinkPath(grid, marked_->first, marked_->second) : std::nullopt;
  if (!path) {
    marked_.reset();
    markedCells_.clear();
    HideMarks();
    SayNoPair(HasTiles(grid));
    return;
  }
  SayNoPair(false);
  markedCells_ = path->points;
  Note("marks", *marked_);
  marks_ = MarksFor(*marked_, *path);
  covered_ = CoveredAt(markedCells_);
  ShowMarks();
}

bool HintMode::CoveredAt(const std::vector<CellPos>& cells) {
  const std::uint32_t process = ClickTargetProcess(os_, state_.game);
  return std::any_of(cells.begin(), cells.end(), [&](CellPos p) {
    return !PointShowsProcess(os_, TileClickPoint(rect_, p), process);
  });
}

bool HintMode::Differs(CellPos p, CellLook look) const {
  const std::int32_t kind = state_.grid.At(p).kind;
  if (kind == 0) return look == CellLook::kChanged;
  return look != CellLook::kAsAnalysed;
}

void HintMode::TakeFromModel(CellPos p) {
  BoardCell& cell = state_.grid.At(p);
  cell.kind = 0;
  cell.sample = state_.grid.emptyReference;  // what the place shows once the pair has gone
}

void HintMode::LookAtCells() {
  if (!reader_) reader_ = os_.NewAreaReader();
  const WindowHandle window = state_.game.Window();
  const std::int64_t now = NowMs();
  // A cell of one flat colour is as good as any other change here: the hint clicks nothing.
  const auto look = [&](CellPos p) {
    const CellLook l = LookAtCell(*reader_, window, state_.grid, p);
    return l == CellLook::kBlank ? CellLook::kChanged : l;
  };

  if (marked_ && !covered_) {
    const TilePair pair = *marked_;
    const CellLook first = look(pair.first), second = look(pair.second);
    if (first == CellLook::kUnreadable || second == CellLook::kUnreadable) {
      lookFailed_ = true;
      return;
    }
    if (first != CellLook::kAsAnalysed && second != CellLook::kAsAnalysed) {
      // Both tiles changed: the game takes the pair (it may still draw its link). A window
      // that came over them meanwhile is no move of the player.
      if (CoveredAt({pair.first, pair.second})) {
        covered_ = true;
        HideMarks();
        return;
      }
      Note("player took", pair);
      TakeFromModel(pair.first);
      TakeFromModel(pair.second);
      // Their places show the link, then the empty place: watched until they settle.
      watched_[CellIndex(pair.first)] = {now, first};
      watched_[CellIndex(pair.second)] = {now, second};
      ++figures_.pairsFollowed;
      if (markedByPlan_) plans_.Clicked();
      ChooseAndShow();
      return;
    }
    // One marked tile gone while the other stays: the player took it with another partner.
    // (A tile that only changed may just be selected.)
    for (const auto& [p, l] : {std::pair{pair.first, first}, std::pair{pair.second, second}}) {
      if (l == CellLook::kEmpty) watched_.try_emplace(CellIndex(p), Watched{now, l});
    }
  }

  std::vector<int> cells;
  for (const auto& [index, w] : watched_) cells.push_back(index);
  for (int i = 0; i < kSweepCellsPerTick; ++i) {
    sweepNext_ = sweepNext_ % kCellCount + 1;
    if (!watched_.count(sweepNext_)) cells.push_back(sweepNext_);
  }
  for (const int index : cells) {
    const CellPos p = CellPosOf(index);
    const CellLook l = look(p);
    if (l == CellLook::kUnreadable) {  // the window is going: the check finds out
      lookFailed_ = true;
      return;
    }
    if (!Differs(p, l)) {
      watched_.erase(index);
      continue;
    }
    auto [it, added] = watched_.try_emplace(index, Watched{now, l});
    it->second.look = l;
  }
  if (watched_.empty()) return;
  // Read again once something has settled as other than the model holds (a tile gone, or a
  // change that outlasts any link) and no link is still being drawn.
  bool settled = false;
  for (const auto& [index, w] : watched_) {
    const bool old = now - w.sinceMs >= kSettleMs;
    if (w.look == CellLook::kChanged && !old) return;
    settled = settled || old || (w.look == CellLook::kEmpty && state_.grid.At(index).kind != 0);
  }
  if (settled) ReadBoard();
}

void HintMode::Note(const char* what, const TilePair& pair) {
  state_.game.recorder.Add(
      {os_.NowMicros(),
       FlightKind::kHint,
       {what, nullptr},
       {pair.first.column, pair.first.row, pair.second.column, pair.second.row}});
}

void HintMode::ShowMarks() {
  if (!marked_ || covered_) return;
  if (!overlay_) overlay_ = os_.NewMarksOverlay();
  if (!overlay_) return;
  overlay_->Show(OnScreen({MarksArea()}, rect_).front(), OnScreen(marks_.frames, rect_),
                 OnScreen(marks_.path, rect_));
  shown_ = true;
}

void HintMode::HideMarks() {
  if (overlay_ && shown_) overlay_->Hide();
  shown_ = false;
}

void HintMode::SayNoPair(bool none) {
  ControlModel& controls = state_.controls;
  if (none) {
    controls.SetText(Control::状态条1, std::string(kStatusNoPairLeft));
  } else if (controls.Text(Control::状态条1) == kStatusNoPairLeft) {
    controls.SetText(Control::状态条1, "");
  }
}

}  // namespace lanxi
