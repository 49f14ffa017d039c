// lanxi.exe --hint against the practice game under Wine: a player who clicks exactly the pairs
// the marks show, found on the screen as a player sees them, wins the game, and lanxi.exe
// clicks nothing meanwhile. The marks leave every tile sample as it was, and move on to the
// next pair soon after the player's second click (timed and printed).
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/practice_game.h"
#include "tests/e2e/support/screenshot.h"

namespace lanxi::e2e {
namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kMarksTimeoutMs = 15000;  // generous: Wine on a shared machine
// The frame's colour as the screen shows it (0x00RRGGBB), drawn 2 pixels round each sample.
constexpr std::uint32_t kFrameColour = 0xFF3030;

// The places whose tile has the marks' frame round it on the screen now.
std::vector<practice::Place> FramedPlaces(const practice::Canvas& screen) {
  std::vector<practice::Place> framed;
  for (int row = 1; row <= practice::kRows; ++row) {
    for (int column = 1; column <= practice::kColumns; ++column) {
      const practice::Rect s = practice::SampleRect({column, row});
      const int midY = s.y + s.height / 2;
      if (screen.At(s.x - 1, midY) == kFrameColour &&
          screen.At(s.x + s.width, midY) == kFrameColour &&
          screen.At(s.x + s.width / 2, s.y - 1) == kFrameColour) {
        framed.push_back({column, row});
      }
    }
  }
  return framed;
}

// Whether every tile sample shows the same pixels on both screens.
bool SamplesEqual(const practice::Canvas& a, const practice::Canvas& b, std::string* where) {
  for (int row = 1; row <= practice::kRows; ++row) {
    for (int column = 1; column <= practice::kColumns; ++column) {
      const practice::Rect s = practice::SampleRect({column, row});
      for (int y = s.y; y < s.y + s.height; ++y) {
        for (int x = s.x; x < s.x + s.width; ++x) {
          if (a.At(x, y) != b.At(x, y)) {
            *where = "column " + std::to_string(column) + ", row " + std::to_string(row);
            return false;
          }
        }
      }
    }
  }
  return true;
}

// The clicks the game saw, whatever became of them.
int ClicksIn(const std::vector<LogRecord>& log) {
  int clicks = 0;
  // A refused pair's click is logged "selected" as well: the new selection.
  for (const char* event : {"selected", "deselected", "pair", "no_tile", "ignored", "lost",
                            "reshuffle_asked", "reshuffle_cancelled"}) {
    clicks += CountEvents(log, event);
  }
  return clicks;
}

struct HintModeE2e : testing::Test {
  std::unique_ptr<PracticeGame> game;
  LanxiProgram lanxi;

  void TearDown() override { EndPlayerAndGame(lanxi, game, HasFailure()); }
};

TEST_F(HintModeE2e, APlayerWhoClicksTheMarkedPairsWinsAndTheProgramClicksNothing) {
  std::string error;
  game = PracticeGame::Launch({"--layout=clearable", "--seed=11", "--start=play", "--pos=460,330"},
                              &error);
  ASSERT_TRUE(game) << error;
  ASSERT_TRUE(game->WaitForEvent("deal", kStartTimeoutMs));
  ASSERT_TRUE(lanxi.Start(kLanxiStartTimeoutMs, L"--plan --hint --background"))
      << "lanxi.exe did not come up";

  // The board in view and settled: every tile's click point shows the game (a window of an
  // earlier test may still be on its way out), and two screens in a row agree.
  const HWND gameWindow = reinterpret_cast<HWND>(game->Window());
  ASSERT_TRUE(WaitUntil(
      [&] {
        const WindowRect r = game->Rect();
        for (int row = 1; row <= practice::kRows; ++row) {
          for (int column = 1; column <= practice::kColumns; ++column) {
            const practice::Point at = practice::ClickPoint({column, row});
            const HWND shown = ::WindowFromPoint(POINT{r.left + at.x, r.top + at.y});
            if (!shown || ::GetAncestor(shown, GA_ROOT) != gameWindow) return false;
          }
        }
        return true;
      },
      kStartTimeoutMs))
      << "another window lies over the board";
  practice::Canvas before = game->ScreenPixels();
  ASSERT_TRUE(game->WaitForScreen(
      [&](const practice::Canvas& now) {
        const bool same = now.pixels == before.pixels;
        before = now;
        return same;
      },
      kStartTimeoutMs));
  PressAndReleaseKey(VK_F4);
  std::vector<practice::Place> marked;
  ASSERT_TRUE(game->WaitForScreen(
      [&](const practice::Canvas& screen) { return FramedPlaces(screen).size() == 2; },
      kMarksTimeoutMs))
      << "no marks; caption " << lanxi.Caption();
  // The marks are up over an unchanged board: every sample as it was without them.
  const practice::Canvas with = game->ScreenPixels();
  std::string where;
  EXPECT_TRUE(SamplesEqual(before, with, &where)) << "a mark over the sample of " << where;
  if (const char* shots = std::getenv("LANXI_HINT_SCREENSHOTS")) {
    SaveScreenshotPng(nullptr, std::wstring(shots, shots + std::strlen(shots)) + L"\\hint.png");
  }

  std::vector<practice::Pair> clicked;
  std::vector<std::int64_t> moveMs;
  while (!CountEvents(game->Log(), "won")) {
    // The same two frames on two screens in a row: not a moment of the overlay's move.
    std::vector<practice::Place> last;
    marked.clear();
    game->WaitForScreen(
        [&](const practice::Canvas& screen) {
          std::vector<practice::Place> now = FramedPlaces(screen);
          if (now.size() == 2 && now == last) marked = now;
          last = std::move(now);
          return !marked.empty();
        },
        kMarksTimeoutMs);
    ASSERT_EQ(marked.size(), 2u) << clicked.size() << " pairs; caption " << lanxi.Caption();
    ASSERT_LT(clicked.size(), 120u);
    for (const practice::Place p : marked) game->Click(practice::ClickPoint(p));
    const std::int64_t clickedAt = LogClockMs();
    clicked.push_back({marked[0], marked[1]});
    // The marks move to the next pair, or go with the last one.
    std::optional<std::int64_t> movedAt;
    ASSERT_TRUE(game->WaitForScreen(
        [&](const practice::Canvas& now) {
          const std::vector<practice::Place> next = FramedPlaces(now);
          if (next.size() == 2 && next != marked) movedAt = LogClockMs();
          return movedAt.has_value() || (next.empty() && CountEvents(game->Log(), "won"));
        },
        kMarksTimeoutMs))
        << "the marks stayed on the taken pair; caption " << lanxi.Caption();
    if (movedAt) moveMs.push_back(*movedAt - clickedAt);
  }

  const std::vector<LogRecord> log = game->Log();
  EXPECT_EQ(PairsIn(log).size(), clicked.size());
  EXPECT_EQ(CountEvents(log, "refused"), 0) << "a marked pair the game would not take";
  EXPECT_EQ(CountEvents(log, "reshuffle"), 0);
  EXPECT_EQ(ClicksIn(log), 2 * static_cast<int>(clicked.size()))
      << "clicks beyond the player's own";
  ASSERT_FALSE(moveMs.empty());
  std::sort(moveMs.begin(), moveMs.end());
  const std::int64_t median = moveMs[moveMs.size() / 2];
  std::printf(
      "[ hint     ] %zu pairs; marks on the next pair %lld ms after the second click "
      "(median; fastest %lld, slowest %lld)\n",
      clicked.size(), static_cast<long long>(median), static_cast<long long>(moveMs.front()),
      static_cast<long long>(moveMs.back()));
  // Loosely: the figure is printed; a loaded machine may be slow.
  EXPECT_LT(median, 1000);
}

}  // namespace
}  // namespace lanxi::e2e
