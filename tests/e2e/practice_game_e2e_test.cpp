// The practice game on its own under Wine: the window the player looks for, the pixels it
// probes, and clicks that remove tiles and show in the log.
#include <gtest/gtest.h>

#include "practice/layouts.h"
#include "practice/probe_stamps.h"
#include "practice/screens.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::e2e {
namespace {

using practice::Place;
using practice::Point;

constexpr int kTimeoutMs = 15000;

bool Shows(const practice::Canvas& screen, const practice::ProbeStamp& stamp) {
  for (int y = 0; y < stamp.comparedHeight; ++y) {
    for (int x = 0; x < stamp.comparedWidth; ++x) {
      if (screen.At(stamp.at.x + x, stamp.at.y + y) != stamp.At(x, y)) return false;
    }
  }
  return true;
}

bool ShowsReady(const practice::Canvas& screen) {
  return Shows(screen, practice::ReadyStamp1()) && Shows(screen, practice::ReadyStamp2());
}
bool ShowsPlaying(const practice::Canvas& screen) {
  return Shows(screen, practice::PlayingStamp1()) && Shows(screen, practice::PlayingStamp2());
}

bool PlaceLooksEmpty(const practice::Canvas& screen, Place p) {
  const practice::Rect s = practice::SampleRect(p);
  for (int y = s.y; y < s.y + s.height; ++y) {
    for (int x = s.x; x < s.x + s.width; ++x) {
      if (screen.At(x, y) != practice::kEmptyColour) return false;
    }
  }
  return true;
}

TEST(PracticeGameE2e, ReadyScreenAtItsPlaceWithTheGamesTitleAndProbeImages) {
  std::string error;
  auto game = PracticeGame::Launch({"--pos=300,340"}, &error);
  ASSERT_TRUE(game) << error;
  EXPECT_EQ(game->Title(), "QQ游戏 - 连连看角色版");
  EXPECT_EQ(game->Rect(), (WindowRect{300, 340, 1100, 940}));
  const auto start = game->WaitForEvent("start", kTimeoutMs);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->Number("pid"), game->ProcessId());
  EXPECT_EQ(start->Text("screen"), "ready");

  ASSERT_TRUE(game->WaitForScreen(ShowsReady, kTimeoutMs));
  EXPECT_FALSE(ShowsPlaying(game->ScreenPixels()));

  game->Click(practice::kStartPoint);
  ASSERT_TRUE(game->WaitForEvent("deal", kTimeoutMs));
  ASSERT_TRUE(game->WaitUntil(
      [](const auto& log) { return !log.empty() && log.back().Text("screen") == "playing"; },
      kTimeoutMs));
  ASSERT_TRUE(game->WaitForScreen(ShowsPlaying, kTimeoutMs));
  EXPECT_FALSE(ShowsReady(game->ScreenPixels()));
}

TEST(PracticeGameE2e, AClickedPairIsRemovedAndLogged) {
  std::string error;
  auto game = PracticeGame::Launch({"--layout=clearable", "--start=play", "--seed=3"}, &error);
  ASSERT_TRUE(game) << error;
  const WindowRect r = game->Rect();
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
  EXPECT_FALSE(r.left == 0 && r.top == 0);  // not in the screen's corner

  const auto deal = game->WaitForEvent("deal", kTimeoutMs);
  ASSERT_TRUE(deal);
  const auto board = deal->BoardOf();
  ASSERT_TRUE(board);
  EXPECT_EQ(board->TileCount(), 208);
  const auto pair = practice::PlayerOrderPair(*board);
  ASSERT_TRUE(pair);
  ASSERT_TRUE(game->WaitForScreen(ShowsPlaying, kTimeoutMs));
  EXPECT_FALSE(PlaceLooksEmpty(game->ScreenPixels(), pair->first));

  game->Click(practice::ClickPoint(pair->first));
  game->Click(practice::ClickPoint(pair->second));
  const auto removed = game->WaitForEvent("pair", kTimeoutMs);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->PlaceOf("first"), pair->first);
  EXPECT_EQ(removed->PlaceOf("second"), pair->second);
  EXPECT_TRUE(game->WaitForScreen(
      [&](const practice::Canvas& screen) {
        return PlaceLooksEmpty(screen, pair->first) && PlaceLooksEmpty(screen, pair->second);
      },
      kTimeoutMs));
  const auto log = game->Log();
  EXPECT_EQ(CountEvents(log, "refused"), 0);
  EXPECT_EQ(CountEvents(log, "no_tile"), 0);

  // The reshuffle control and its confirmation keep the game in progress.
  game->Click(practice::kReshufflePoint);
  ASSERT_TRUE(game->WaitForEvent("reshuffle_asked", kTimeoutMs));
  EXPECT_TRUE(game->WaitForScreen(ShowsPlaying, kTimeoutMs));
  game->Click(practice::kConfirmPoint);
  const auto reshuffle = game->WaitForEvent("reshuffle", kTimeoutMs);
  ASSERT_TRUE(reshuffle);
  EXPECT_EQ(reshuffle->Number("tiles"), 206);
  EXPECT_TRUE(game->WaitForScreen(ShowsPlaying, kTimeoutMs));
}

// The top-left corner of a place's sample shows what it showed before: clear of the link line,
// which runs through the tile's middle.
bool CornerAsBefore(const practice::Canvas& before, const practice::Canvas& now, Place p) {
  const practice::Rect s = practice::SampleRect(p);
  for (int y = s.y; y < s.y + 5; ++y) {
    for (int x = s.x; x < s.x + 8; ++x) {
      if (now.At(x, y) != before.At(x, y)) return false;
    }
  }
  return true;
}

Point AtOf(const LogRecord& record) {
  const Place p = record.PlaceOf("at");
  return {p.column, p.row};
}

bool ShowsLinkAt(const practice::Canvas& screen, Place p) {
  const Point at = practice::LinkPoint(p);
  return screen.At(at.x, at.y) == practice::kLinkColour;
}

TEST(PracticeGameE2e, WithLinkTimeAPairStaysDrawnWithItsLinkAndClicksWait) {
  constexpr int kLinkMs = 4000;  // long enough for a loaded machine to look and click meanwhile
  std::string error;
  auto game = PracticeGame::Launch(
      {"--layout=clearable", "--start=play", "--seed=3", "--link-ms=" + std::to_string(kLinkMs)},
      &error);
  ASSERT_TRUE(game) << error;
  const auto start = game->WaitForEvent("start", kTimeoutMs);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->Number("link_ms"), kLinkMs);
  const auto deal = game->WaitForEvent("deal", kTimeoutMs);
  ASSERT_TRUE(deal);
  practice::Board board = *deal->BoardOf();
  const auto pair = practice::PlayerOrderPair(board);
  ASSERT_TRUE(pair);
  board.At(pair->first) = board.At(pair->second) = 0;
  const auto next = practice::PlayerOrderPair(board);
  ASSERT_TRUE(next);
  ASSERT_TRUE(game->WaitForScreen(ShowsPlaying, kTimeoutMs));
  const practice::Canvas before = game->ScreenPixels();
  ASSERT_FALSE(PlaceLooksEmpty(before, pair->first));

  game->Click(practice::ClickPoint(pair->first));
  game->Click(practice::ClickPoint(pair->second));
  const auto linked = game->WaitForEvent("pair", kTimeoutMs);
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->Number("link_ms"), kLinkMs);
  // Both tiles still there, joined by the line: only a pair being removed looks like this.
  EXPECT_TRUE(game->WaitForScreen(
      [&](const practice::Canvas& screen) {
        return CornerAsBefore(before, screen, pair->first) &&
               CornerAsBefore(before, screen, pair->second) && ShowsLinkAt(screen, pair->first) &&
               ShowsLinkAt(screen, pair->second);
      },
      kTimeoutMs));

  game->Click(practice::ClickPoint(next->first));
  const auto ignored = game->WaitForEvent("ignored", kTimeoutMs);
  ASSERT_TRUE(ignored);
  EXPECT_EQ(ignored->Text("reason"), "linking");
  EXPECT_EQ(AtOf(*ignored), practice::ClickPoint(next->first));

  const auto removed = game->WaitForEvent("removed", kTimeoutMs);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->PlaceOf("first"), pair->first);
  EXPECT_EQ(removed->Number("tiles"), 206);
  EXPECT_GE(removed->t - linked->t, kLinkMs);
  EXPECT_TRUE(game->WaitForScreen(
      [&](const practice::Canvas& screen) {
        return PlaceLooksEmpty(screen, pair->first) && PlaceLooksEmpty(screen, pair->second) &&
               !ShowsLinkAt(screen, pair->first);
      },
      kTimeoutMs));

  // Clicks count again.
  game->Click(practice::ClickPoint(next->first));
  EXPECT_TRUE(game->WaitUntil([](const auto& log) { return CountEvents(log, "selected") == 2; },
                              kTimeoutMs));
  EXPECT_EQ(CountEvents(game->Log(), "ignored"), 1);
}

TEST(PracticeGameE2e, LostClicksAreLoggedAndDoNothing) {
  std::string error;
  auto game = PracticeGame::Launch(
      {"--layout=clearable", "--start=play", "--seed=3", "--lose-clicks=100"}, &error);
  ASSERT_TRUE(game) << error;
  const auto start = game->WaitForEvent("start", kTimeoutMs);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->Number("lost_clicks"), 100);
  ASSERT_TRUE(game->WaitForScreen(ShowsPlaying, kTimeoutMs));

  const Point tile = practice::ClickPoint({1, 1});
  game->Click(tile);
  const auto lost = game->WaitForEvent("lost", kTimeoutMs);
  ASSERT_TRUE(lost);
  EXPECT_EQ(AtOf(*lost), tile);
  // Controls still answer, and by then the lost click has shown it did nothing else.
  game->Click(practice::kReshufflePoint);
  ASSERT_TRUE(game->WaitForEvent("reshuffle_asked", kTimeoutMs));
  const auto log = game->Log();
  EXPECT_EQ(CountEvents(log, "selected"), 0);
  EXPECT_EQ(CountEvents(log, "lost"), 1);
}

}  // namespace
}  // namespace lanxi::e2e
