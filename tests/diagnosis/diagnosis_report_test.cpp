// A diagnosis gathered from a fake desk: the report names everything a developer needs (the
// system, the game window at 100 % and 150 %, the options, the read, the counts, the captions)
// in Notepad's form, and the read follows the run's model past the pairs it cleared.
#include "diagnosis/diagnosis_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/game_profile.h"
#include "player/clearing_run.h"
#include "state/shared_state.h"
#include "tests/board/board_picture.h"
#include "tests/fake/watcher_fixture.h"

namespace lanxi {
namespace {

// Left, top, right, bottom: 1000 - 200 by 700 - 100 gives the 800 x 600 of the picture drawn for
// this window.
constexpr ScreenRect kGameRect{200, 100, 1000, 700};  // the game's own pixels
constexpr ScreenRect kControlRect{50, 50, 485, 314};

// The members are built in the order they stand here, and each is handed the ones above it: the OS
// and the F4 key take the clock, the run takes the state, the OS and the key. Moving a member up
// past one it is given would pass on an object not yet built.
struct Desk {
  fake::FakeClock clock;
  fake::FakeOs os{clock};
  std::unique_ptr<ProgramState> state = InitSharedState();
  fake::FakeOwnF4 ownF4{clock};
  ClearingRun run{*state, os, ownF4};
  WindowHandle game = 0;

  explicit Desk(int scalePercent) {
    os.scalePercent = scalePercent;
    // The caption history takes its times from the fake clock, which is what fixes the ages in the
    // report. The lambda holds this Desk's address, so a Desk has to stay where it was built.
    state->controls.SetClock([this] { return clock.NowMicros(); });
    board_picture::Layout layout{};
    // CellIndex counts from 1 and the layout from 0. The first pair lies side by side, the second
    // has empty places between its tiles; the report numbers the kinds it finds 1 and 2, not 11
    // and 12.
    layout[CellIndex({1, 1}) - 1] = 11;
    layout[CellIndex({2, 1}) - 1] = 11;
    layout[CellIndex({5, 5}) - 1] = 12;
    layout[CellIndex({9, 5}) - 1] = 12;
    fake::FakeWindow w;
    w.title = std::string(kGameWindowTitle);
    w.rect = kGameRect;
    // Set apart from the window's corner by 3 and 26 pixels, so that clicks counted from the
    // client area would show: column 5 has to come out at 200 + 153 = 353, not 203 + 153 = 356.
    w.clientOrigin = {203, 126};
    w.dpiUnaware = true;
    // The same id stands in the process list below; through it the report can name the game's
    // process.
    w.processId = 4242;
    w.picture = board_picture::DrawBoard(layout, 800, 600);
    game = os.AddWindow(std::move(w));
    *os.processes = {{4, "System"}, {4242, std::string(kGameProcessName)}};
  }

  std::string Report() {
    return DiagnosisReport(GatherDiagnosis(os, *state, "1.2.3", kControlRect).facts);
  }
};

// The report's lines, each checked to end with CRLF; the BOM is taken off the first.
std::vector<std::string> Lines(const std::string& report) {
  std::vector<std::string> lines;
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(report.rfind("\xEF\xBB\xBF", 0), 0u) << "no UTF-8 byte-order mark";
  std::size_t at = 3;
  while (at < report.size()) {
    const std::size_t end = report.find('\n', at);
    if (end == std::string::npos) {
      // ADD_FAILURE does not leave the loop. Without the break, npos + 1 would wrap to 0 and the
      // report would be read from its start again, without end.
      ADD_FAILURE() << "the last line has no line end";
      break;
    }
    // The test of end > at comes first: on an empty line with a bare LF, end - 1 would be a
    // character of the line before.
    EXPECT_TRUE(end > at && report[end - 1] == '\r')
        << "a bare LF after: " << report.substr(at, end - at);
    // Takes the CR off as well: with at 10 and the LF at 12, one character is kept. Where end
    // equals at nothing is subtracted, as the unsigned length would wrap.
    lines.push_back(report.substr(at, end - at - (end > at ? 1 : 0)));
    at = end + 1;
  }
  return lines;
}

// Compares whole lines, so the leading spaces of the board's rows count too.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Goes on after a missing line, so one run names all that are missing. The order of the lines is
// not checked.
void ExpectEach(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  for (const std::string& line : expected) EXPECT_TRUE(Has(lines, line)) << line;
}

TEST(DiagnosisReport, NamesTheSystemTheGameAndItsScalingAt100And150Percent) {
  struct Case {
    int scale;
    const char* outside;
    const char* scaling;
  };
  // The window is DPI unaware, so its own rectangle stays the same at both scales and only the
  // outside one grows: at 150 %, 200 becomes 300, 1000 becomes 1500, and 96 DPI becomes 144.
  const Case cases[] = {
      {100, "(200, 100) - (1000, 700), 800 x 600", "100 % (96 DPI)"},
      {150, "(300, 150) - (1500, 1050), 1200 x 900", "150 % (144 DPI)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Desk desk(c.scale);
    const std::vector<std::string> lines = Lines(desk.Report());
    ExpectEach(lines,
               {
                   "Saved: 2026-12-17 09:05:03.250 (local time)",
                   "Program version: 1.2.3",
                   "Windows: Windows 10.0 build 19045",
                   "Title: QQ游戏 - 连连看角色版",
                   "Process: kyodaiRPG.exe, id 4242",
                   "Rectangle in its own DPI context (the pixels the player reads and clicks): "
                   "(200, 100) - (1000, 700), 800 x 600",
                   std::string("Rectangle outside it (this per-monitor aware program's pixels): ") +
                       c.outside,
                   "DPI awareness: unaware",
                   "DPI it is drawn at: 96",
                   std::string("Monitor scaling: ") + c.scaling,
                   "Visible: yes",
                   "Minimised: no",
                   "Place: (50, 50) - (485, 314), 435 x 264",
               });
  }
}

// A player's folder shows whether their desktop gave the program the clock it asked for.
TEST(DiagnosisReport, NamesTheTimerResolutionInForceAndTheOneAskedFor) {
  Desk desk(100);
  desk.clock.windowsClock = true;
  EXPECT_TRUE(Has(Lines(desk.Report()), "Timer resolution: in force 15.625 ms, asked nothing"));
  // A named object, so that it still exists when the second report is gathered.
  const FineClockHold hold(desk.os);
  EXPECT_TRUE(Has(Lines(desk.Report()),
                  "Timer resolution: in force 1.000 ms, asked 1.000 ms "
                  "(last ask: timeBeginPeriod 0)"));
}

TEST(DiagnosisReport, TheOptionsCountsCaptionsAndTheReadOfARunInProgress) {
  Desk desk(100);
  desk.run.Toggle(true);  // F4: the board is read and the run starts
  // Past the default pace of 1000 ms a pair, so a pair is due at the tick.
  desk.clock.AdvanceMs(1500);
  desk.run.Tick();  // clicks the first pair
  // Brings the clock to 2000 ms after F4, the "-2.0 s" beside the start caption. No tick follows,
  // so the count stays at one pair, which is two places cleared, while the picture still shows all
  // four tiles.
  desk.clock.AdvanceMs(500);
  const std::vector<std::string> lines = Lines(desk.Report());
  ExpectEach(
      lines,
      {
          "防止断链: on",
          "随机速度 (開啟隨機速度): off",
          "整盘规划（减少重组）: off",
          "后台模式（不占用鼠标）: off",
          "只提示（不点击）: off",
          "消完后自动停止: off",
          "Pace typed (毫秒消一对): 1000",
          "Clearing run: going, a pair every 1000 ms",
          "Automatic mode: off",
          "Picture: the last board read, 800 x 600",
          "Places: 4 tiles of 2 kinds, 205 empty, 0 covered by another window",
          "Places the run has cleared since this picture: 2",
          // The first pair is gone from the model: the run's next click is the second.
          "Next pair (first-pair order): column 5, row 5 and column 9, row 5",
          // 31 * column - 2, 34 * row + 163 from the corner of the game at (200, 100).
          "Its clicks: (153, 333) in the picture, (353, 433) on the screen; (277, 333) in the "
          "picture, (477, 433) on the screen",
          "Probe R1 (ready screen): (647, 563) 3 x 2: does not match",
          "Probe P2 (game in progress): (627, 199) 5 x 3: does not match",
          "  1   1   .   .   .   .   .   .   .   .   .   .   .   .   .   .   .   .   .",
          "  .   .   .   .   2   .   .   .   2   .   .   .   .   .   .   .   .   .   .",
          "Clearing runs started: 1",
          "Pairs clicked: 1",
          "Board reads: 1 (by F4: 1, re-reads during runs: 0)",
          "Clicks blocked: 0",
          "Reshuffles: 0",
          "Tally: 0 games, 0 won, 0 reshuffles, 0.0 s a game; last F4 clear: none",
          "09:05:03.250  (-2.0 s)  已经开始自动点击",
          "End of report.",
      });
}

TEST(DiagnosisReport, WithoutAnEarlierReadAFreshPictureIsTakenAndNothingIsKept) {
  Desk desk(150);
  // Gathered directly rather than through Report(), which always passes a control window's place;
  // nullopt stands for a window that is not open.
  const Diagnosis d = GatherDiagnosis(desk.os, *desk.state, "1.2.3", std::nullopt);
  EXPECT_TRUE(d.facts.freshPicture);
  EXPECT_EQ(d.board.Width(), 800);  // the game's own pixels, inside its DPI context
  EXPECT_EQ(d.facts.read.next, (TilePair{{1, 1}, {2, 1}}));
  // Gathering must leave the shared state as it was: no kept picture, no read counted, and place 1
  // still of kind 0 although the picture has a tile there.
  EXPECT_TRUE(desk.state->captureBitmap.Empty());
  EXPECT_EQ(desk.state->grid.At(1).kind, 0);
  EXPECT_EQ(desk.state->game.counts.boardReads.load(), 0);
  const std::vector<std::string> lines = Lines(DiagnosisReport(d.facts));
  EXPECT_TRUE(Has(lines, "Picture: taken for this report (no board read before), 800 x 600"));
  EXPECT_TRUE(Has(lines, "Place: not open"));
  EXPECT_TRUE(Has(lines, "(none)"));  // no captions yet
}

TEST(DiagnosisReport, AMissingGameIsSaidPlainly) {
  Desk desk(100);
  // Only the window goes; the game's process stays in the list, so the process alone must not
  // count as a found game.
  desk.os.RemoveWindow(desk.game);
  const std::vector<std::string> lines = Lines(desk.Report());
  EXPECT_TRUE(Has(lines,
                  "Not found: no top-level window is titled exactly \"QQ游戏 - 连连看角色版\"; "
                  "the whole screen was read."));
  // Details of the game's window have to be left out, not filled with defaults.
  EXPECT_FALSE(Has(lines, "DPI awareness: unaware"));
}

TEST(DiagnosisReport, TheCaptionHistoryKeepsTheLast50AndFoldsRepeats) {
  ControlModel model;
  std::int64_t now = 0;
  // Captures by reference, so each assignment to now moves the model's clock.
  model.SetClock([&] { return now; });
  for (int i = 0; i < 60; ++i) {
    now = i * 1000;
    model.SetStatusCaption(std::to_string(i));
  }
  // Repeats the newest caption 11 ms later: it has to fold into that entry, which keeps its first
  // time of 59000 and takes 70000 as its last. As an entry of its own it would push out "10", the
  // oldest of the 50 left from 60.
  now = 70000;
  model.SetStatusCaption("59");
  const std::vector<CaptionEntry> history = model.CaptionHistory();
  // Stops the test on a wrong size, since front() and back() of an empty vector are undefined.
  ASSERT_EQ(history.size(), kCaptionHistorySize);
  EXPECT_EQ(history.front().text, "10");
  EXPECT_EQ(history.back().text, "59");
  EXPECT_EQ(history.back().times, 2);
  EXPECT_EQ(history.back().firstMicros, 59000);
  EXPECT_EQ(history.back().lastMicros, 70000);
}

TEST(DiagnosisReport, TheFolderIsNamedForTheLocalTime) {
  // One-digit parts are padded to two, and the milliseconds are cut off, not rounded: 9.999
  // seconds stays 09.
  EXPECT_EQ(DiagnosisFolderName({2026, 1, 7, 8, 5, 9, 999}), "澜犀诊断-20260107-080509");
}

}  // namespace
}  // namespace lanxi
