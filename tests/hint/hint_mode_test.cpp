#include "hint/hint_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_profile.h"
#include "state/shared_state.h"
#include "tests/board/board_picture.h"
#include "tests/fake/fake_clock.h"
#include "tests/fake/fake_os.h"

namespace lanxi {
namespace {

using fake::FakeClock;
using fake::FakeEventLoop;
using fake::FakeOs;
using fake::FakeWindow;

// Plans what the test says, counting the requests.
class ScriptedPlanner : public PlanWorker {
 public:
  explicit ScriptedPlanner(int* requests) : requests_(requests) {}
  void Request(const BoardGrid&) override {
    ++*requests_;
    due_ = true;
  }
  std::optional<BoardPlan> Take() override {
    if (!std::exchange(due_, false)) return std::nullopt;
    return plan;
  }
  BoardPlan plan;

 private:
  int* requests_;
  bool due_ = false;
};

// Rows drawn as text ('.' an empty place, any other character a tile of its own picture);
// rows not given are empty.
board_picture::Layout LayoutOf(const std::vector<std::string>& rows) {
  board_picture::Layout layout{};
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (rows[r][c] != '.') layout[r * kColumns + c] = static_cast<unsigned char>(rows[r][c]);
  return layout;
}

constexpr int kLink = 999;  // the picture of a link being drawn over a place

class HintModeTest : public ::testing::Test {
 protected:
  HintModeTest() {
    os.areaReadsRunDueWork = false;  // the looks run on the event-loop thread
    FakeWindow window;
    window.title = std::string(kGameWindowTitle);
    window.rect = {100, 50, 900, 650};
    window.clientOrigin = {100, 50};
    window.processId = 77;
    game = os.AddWindow(window);
    Draw();
  }
  ~HintModeTest() override {
    hint.Stop();
    EXPECT_TRUE(os.input.empty()) << "the hint clicked or pressed something";
  }

  void Draw() { os.Window(game).picture = board_picture::DrawBoard(layout, 800, 600); }
  void Set(CellPos p, int picture) { layout[CellIndex(p) - 1] = picture; }
  // The game takes the pair: its link shows for a while, then the places are empty.
  void GameTakes(CellPos a, CellPos b, const std::vector<CellPos>& linkOver = {}) {
    Set(a, kLink);
    Set(b, kLink);
    for (CellPos p : linkOver) Set(p, kLink);
    Draw();
    clock.AdvanceMs(100);
    Set(a, 0);
    Set(b, 0);
    for (CellPos p : linkOver) Set(p, 0);
    Draw();
  }
  // The screen rectangle of the first tile's frame's top bar.
  ScreenRect TopBarOf(CellPos p) {
    const ScreenRect window = os.Window(game).rect;
    const MarkRect s = SampleArea(p);
    return {window.left + s.x - kFrameThickness, window.top + s.y - kFrameThickness,
            window.left + s.x + s.width + kFrameThickness, window.top + s.y};
  }
  void ExpectMarked(CellPos a, CellPos b) {
    ASSERT_TRUE(hint.Marked().has_value());
    EXPECT_EQ(hint.Marked()->first, a);
    EXPECT_EQ(hint.Marked()->second, b);
    EXPECT_TRUE(os.overlay.shown);
    ASSERT_EQ(os.overlay.frames.size(), 8u);
    EXPECT_EQ(os.overlay.frames[0], TopBarOf(a));
    EXPECT_EQ(os.overlay.frames[4], TopBarOf(b));
  }

  FakeClock clock;
  FakeOs os{clock};
  FakeEventLoop loop{clock};
  std::unique_ptr<ProgramState> state = InitSharedState();
  int planRequests = 0;
  ScriptedPlanner* planner = new ScriptedPlanner(&planRequests);
  HintMode hint{*state, os, loop, std::unique_ptr<PlanWorker>(planner)};
  WindowHandle game = 0;
  // A, B and C each link straight; D sits apart.
  board_picture::Layout layout =
      LayoutOf({"A.A.B.B.C.C........", "...................", "D.................D"});
};

TEST_F(HintModeTest, MarksTheFirstPairAndItsPathOnF4) {
  hint.Toggle();
  ExpectMarked({1, 1}, {3, 1});
  EXPECT_EQ(os.overlay.path.size(), 1u);  // straight along row 1
  EXPECT_EQ(hint.figures().boardReads, 1);
  EXPECT_EQ(loop.Period(kHintTimerId), kHintTickMs);
  hint.Toggle();
  EXPECT_FALSE(os.overlay.shown);
  EXPECT_EQ(loop.Period(kHintTimerId), 0);
}

TEST_F(HintModeTest, FollowsThePlayersPairsWithCellLooksAlone) {
  hint.Toggle();
  const int snapshots = os.snapshotCount;
  const ScreenRect area = os.overlay.area;
  GameTakes({1, 1}, {3, 1}, {{2, 1}});
  // Moved on while the link was still drawn: within a tick of the game's answer.
  ExpectMarked({5, 1}, {7, 1});
  EXPECT_EQ(os.overlay.area, area) << "the overlay moves only with the game";
  EXPECT_EQ(hint.figures().pairsFollowed, 1);
  GameTakes({5, 1}, {7, 1}, {{6, 1}});
  clock.AdvanceMs(kSweepMs + kSettleMs);  // the sweep goes over the whole board
  ExpectMarked({9, 1}, {11, 1});
  EXPECT_EQ(os.snapshotCount, snapshots) << "no whole snapshot for a followed pair";
  EXPECT_EQ(hint.figures().boardReads, 1);
}

// On a board where nothing happens every tick still looks at the marked cells and the sweep's,
// but the window is asked where it is only at every kWindowCheckTicks-th, and the watch keeps
// no fine clock.
TEST_F(HintModeTest, OnAStillBoardTheWindowIsCheckedOnlyNowAndThen) {
  hint.Toggle();
  const int rects = os.windowRectQueries, reads = os.areaReadCount;
  constexpr int kTicks = kWindowCheckTicks * 10;
  clock.AdvanceMs(kHintTickMs * kTicks);
  EXPECT_EQ(os.areaReadCount - reads, kTicks * (2 + kSweepCellsPerTick));
  EXPECT_LE(os.windowRectQueries - rects, kTicks / kWindowCheckTicks);
  EXPECT_GE(os.windowRectQueries - rects, kTicks / kWindowCheckTicks - 1);
  EXPECT_EQ(os.FineClockHolds(), 0);
  ExpectMarked({1, 1}, {3, 1});
}

TEST_F(HintModeTest, ReadsTheBoardAgainAfterAChangeItDidNotMark) {
  hint.Toggle();
  GameTakes({9, 1}, {11, 1}, {{10, 1}});  // the player takes C, not the marked A
  clock.AdvanceMs(kSweepMs + kSettleMs);  // the sweep comes by
  EXPECT_EQ(hint.figures().boardReads, 2);
  EXPECT_EQ(state->grid.At(CellPos{9, 1}).kind, 0);
  ExpectMarked({1, 1}, {3, 1});
  // A new deal changes tiles into others: read again once the change has lasted.
  layout = LayoutOf({"E.E.F.F............"});
  Draw();
  clock.AdvanceMs(kSweepMs + kSettleMs);
  EXPECT_EQ(hint.figures().boardReads, 3);
  ExpectMarked({1, 1}, {3, 1});
  EXPECT_EQ(state->grid.At(CellPos{1, 3}).kind, 0);  // D's gone
}

TEST_F(HintModeTest, ShowsThePlansPairsAndPlansAgainWhenThePlayerLeavesIt) {
  state->planBoards = true;
  planner->plan.pairs = {{{9, 1}, {11, 1}}, {{5, 1}, {7, 1}}, {{1, 1}, {3, 1}}};
  hint.Toggle();
  EXPECT_FALSE(os.overlay.shown) << "nothing marked before the plan is there";
  clock.AdvanceMs(kHintTickMs);
  ExpectMarked({9, 1}, {11, 1});
  GameTakes({9, 1}, {11, 1}, {{10, 1}});
  ExpectMarked({5, 1}, {7, 1});
  EXPECT_EQ(planRequests, 1);
  // The player takes A instead of the plan's B.
  planner->plan.pairs = {{{5, 1}, {7, 1}}};
  GameTakes({1, 1}, {3, 1}, {{2, 1}});
  clock.AdvanceMs(kSweepMs + kSettleMs);
  EXPECT_EQ(planRequests, 2);
  EXPECT_EQ(hint.figures().boardReads, 2);
  ExpectMarked({5, 1}, {7, 1});
}

// A plan whose next pair the model does not hold is made again for the model, as a run's is;
// the marks wait for it rather than show a pair the new plan may not take.
TEST_F(HintModeTest, APlanThatDoesNotFitTheModelIsMadeAgain) {
  state->planBoards = true;
  planner->plan.pairs = {{{1, 1}, {5, 1}}};  // A and B: no pair
  hint.Toggle();
  clock.AdvanceMs(kHintTickMs);
  EXPECT_EQ(planRequests, 2);
  EXPECT_FALSE(os.overlay.shown);
  planner->plan.pairs = {{{5, 1}, {7, 1}}};
  clock.AdvanceMs(kHintTickMs);
  ExpectMarked({5, 1}, {7, 1});
}

TEST_F(HintModeTest, SaysSoWhenNoPairIsLeftAndGoesWithTheTiles) {
  layout = LayoutOf({"AB.................", "BA................."});
  Draw();
  hint.Toggle();
  EXPECT_FALSE(hint.Marked().has_value());
  EXPECT_FALSE(os.overlay.shown);
  EXPECT_EQ(state->controls.Text(Control::状态条1), kStatusNoPairLeft);
  // The game's reshuffle: a pair again.
  layout = LayoutOf({"AA.................", "BB................."});
  Draw();
  clock.AdvanceMs(kSweepMs + kSettleMs);
  ExpectMarked({1, 1}, {2, 1});
  EXPECT_EQ(state->controls.Text(Control::状态条1), "");
  // The last pairs go: no marks and nothing to say.
  GameTakes({1, 1}, {2, 1});
  GameTakes({1, 2}, {2, 2});
  clock.AdvanceMs(100);
  EXPECT_FALSE(os.overlay.shown);
  EXPECT_EQ(state->controls.Text(Control::状态条1), "");
}

TEST_F(HintModeTest, MarksFollowTheWindowAndHideWhileItIsAwayOrCovered) {
  hint.Toggle();
  // Moved: the marks go with it at the window's next check, the board is not read again.
  FakeWindow& window = os.Window(game);
  window.rect = {300, 120, 1100, 720};
  window.clientOrigin = {300, 120};
  clock.AdvanceMs(kHintTickMs * kWindowCheckTicks);
  ExpectMarked({1, 1}, {3, 1});
  EXPECT_EQ(hint.figures().boardReads, 1);

  // Covered at a marked tile by another program's window.
  FakeWindow cover;
  cover.rect = {300, 300, 400, 400};  // over A's first tile
  cover.picture = fake::Picture(100, 100, 0xFFFFFF);
  const WindowHandle other = os.AddWindow(cover);
  clock.AdvanceMs(kHintTickMs * kCoverCheckTicks);
  EXPECT_FALSE(os.overlay.shown);
  os.RemoveWindow(other);
  clock.AdvanceMs(kHintTickMs * kCoverCheckTicks);
  ExpectMarked({1, 1}, {3, 1});

  // Minimised, then shown again: read afresh.
  os.Window(game).minimized = true;
  clock.AdvanceMs(kHintTickMs * kWindowCheckTicks);
  EXPECT_FALSE(os.overlay.shown);
  os.Window(game).minimized = false;
  clock.AdvanceMs(kHintTickMs);
  ExpectMarked({1, 1}, {3, 1});
  EXPECT_EQ(hint.figures().boardReads, 2);

  // Gone, then a new game window.
  FakeWindow again = os.Window(game);
  os.RemoveWindow(game);
  clock.AdvanceMs(kHintTickMs);
  EXPECT_FALSE(os.overlay.shown);
  game = os.AddWindow(again);
  clock.AdvanceMs(kLookForGameMs + kHintTickMs);
  ExpectMarked({1, 1}, {3, 1});
}

}  // namespace
}  // namespace lanxi
