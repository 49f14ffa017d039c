// The practice game on its own under Wine: the window the player looks for, the pixels it
// probes, and clicks that remove tiles and show in the log.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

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

// --- the ways a game says nothing ----------------------------------------------------------

// The first clicked pair of the clearable deal 3 and the pair after it, once the game shows it.
struct TwoPairs {
  practice::Pair pair;
  practice::Pair next;
};
std::optional<TwoPairs> FirstTwoPairs(PracticeGame& game) {
  const auto deal = game.WaitForEvent("deal", kTimeoutMs);
  if (!deal || !deal->BoardOf()) return std::nullopt;
  practice::Board board = *deal->BoardOf();
  const auto pair = practice::PlayerOrderPair(board);
  if (!pair) return std::nullopt;
  board.At(pair->first) = board.At(pair->second) = 0;
  const auto next = practice::PlayerOrderPair(board);
  if (!next || !game.WaitForScreen(ShowsPlaying, kTimeoutMs)) return std::nullopt;
  return TwoPairs{*pair, *next};
}

// The first record of `event` with this reason.
std::optional<LogRecord> WaitForReason(PracticeGame& game, const std::string& event,
                                       const std::string& reason) {
  std::optional<LogRecord> found;
  game.WaitUntil(
      [&](const std::vector<LogRecord>& log) {
        for (const LogRecord& r : log) {
          if (r.event == event && r.Text("reason") == reason) {
            found = r;
            return true;
          }
        }
        return false;
      },
      kTimeoutMs);
  return found;
}

bool SameInRect(const practice::Canvas& a, const practice::Canvas& b, const practice::Rect& r) {
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

// The pair's second click lost by its number: the first tile stays selected, over its whole
// face, and the same second click again makes the pair.
TEST(PracticeGameE2e, AListedClickIsLostAndItsPairsFirstTileStaysSelected) {
  std::string error;
  auto game = PracticeGame::Launch(
      {"--layout=clearable", "--start=play", "--seed=3", "--lose-click=2", "--selection-on-face"},
      &error);
  ASSERT_TRUE(game) << error;
  const auto pairs = FirstTwoPairs(*game);
  ASSERT_TRUE(pairs);
  const Place first = pairs->pair.first;
  const Place second = pairs->pair.second;
  const practice::Canvas before = game->ScreenPixels();

  game->Click(practice::ClickPoint(first));
  game->Click(practice::ClickPoint(second));
  const auto lost = game->WaitForEvent("lost", kTimeoutMs);
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->Number("click"), 2);
  EXPECT_EQ(AtOf(*lost), practice::ClickPoint(second));
  // Selected on its rim and over its sample; the second tile as it was.
  const practice::Rect tile = practice::TileRect(first);
  EXPECT_TRUE(game->WaitForScreen(
      [&](const practice::Canvas& screen) {
        return screen.At(tile.x, tile.y) != before.At(tile.x, tile.y) &&
               !SameInRect(screen, before, practice::SampleRect(first)) &&
               SameInRect(screen, before, practice::TileRect(second));
      },
      kTimeoutMs));
  EXPECT_EQ(CountEvents(game->Log(), "selected"), 1);

  game->Click(practice::ClickPoint(second));
  const auto pair = game->WaitForEvent("pair", kTimeoutMs);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->PlaceOf("first"), first);
  EXPECT_GT(pair->t, lost->t);
}

// A silent finish: after the second click both tiles look exactly as before the first, clicks
// are ignored, and the pair goes after its time.
TEST(PracticeGameE2e, ASilentFinishShowsThePairAsBeforeAndIgnoresClicksUntilItGoes) {
  constexpr int kSilentMs = 4000;  // long enough for a loaded machine to look and click
  std::string error;
  auto game = PracticeGame::Launch({"--layout=clearable", "--start=play", "--seed=3",
                                    "--silent-finish-ms=" + std::to_string(kSilentMs)},
                                   &error);
  ASSERT_TRUE(game) << error;
  const auto start = game->WaitForEvent("start", kTimeoutMs);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->Number("silent_finish_ms"), kSilentMs);
  const auto pairs = FirstTwoPairs(*game);
  ASSERT_TRUE(pairs);
  const Place first = pairs->pair.first;
  const Place second = pairs->pair.second;
  const practice::Canvas before = game->ScreenPixels();

  game->Click(practice::ClickPoint(first));
  ASSERT_TRUE(game->WaitForScreen(
      [&](const practice::Canvas& screen) {
        return !SameInRect(screen, before, practice::TileRect(first));
      },
      kTimeoutMs));
  game->Click(practice::ClickPoint(second));
  const auto taken = game->WaitForEvent("pair", kTimeoutMs);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Number("silent_ms"), kSilentMs);
  // Both tiles in place and the selection gone: only the pair's silence looks like this.
  EXPECT_TRUE(game->WaitForScreen(
      [&](const practice::Canvas& screen) {
        return SameInRect(screen, before, practice::TileRect(first)) &&
               SameInRect(screen, before, practice::TileRect(second)) &&
               !ShowsLinkAt(screen, first);
      },
      kTimeoutMs));

  game->Click(practice::ClickPoint(pairs->next.first));
  const auto ignored = WaitForReason(*game, "ignored", "silent");
  ASSERT_TRUE(ignored);
  EXPECT_EQ(AtOf(*ignored), practice::ClickPoint(pairs->next.first));

  const auto removed = game->WaitForEvent("removed", kTimeoutMs);
  ASSERT_TRUE(removed);
  EXPECT_GE(removed->t - taken->t, kSilentMs);
  EXPECT_GT(removed->t, ignored->t);
  EXPECT_TRUE(game->WaitForScreen(
      [&](const practice::Canvas& screen) {
        return PlaceLooksEmpty(screen, first) && PlaceLooksEmpty(screen, second);
      },
      kTimeoutMs));
  EXPECT_EQ(CountEvents(game->Log(), "selected"), 1);  // the ignored click selected nothing
}

bool AllBlack(const practice::Canvas& screen) {
  for (const std::uint32_t pixel : screen.pixels) {
    if (pixel != practice::kDarkColour) return false;
  }
  return true;
}

// The dark after the first pair: the window is black to its last pixel on the screen, takes
// no click, and then shows the game again.
TEST(PracticeGameE2e, AfterItsPairsTheWindowGoesBlackIgnoresClicksAndComesBack) {
  constexpr int kDarkMs = 4000;
  std::string error;
  auto game = PracticeGame::Launch({"--layout=clearable", "--start=play", "--seed=3",
                                    "--dark-after-pairs=1", "--dark-ms=" + std::to_string(kDarkMs)},
                                   &error);
  ASSERT_TRUE(game) << error;
  const auto pairs = FirstTwoPairs(*game);
  ASSERT_TRUE(pairs);
  game->Click(practice::ClickPoint(pairs->pair.first));
  game->Click(practice::ClickPoint(pairs->pair.second));
  const auto dark = game->WaitForEvent("dark", kTimeoutMs);
  ASSERT_TRUE(dark);
  EXPECT_EQ(dark->Number("pairs"), 1);
  EXPECT_EQ(dark->Number("dark_ms"), kDarkMs);
  EXPECT_TRUE(game->WaitForScreen(AllBlack, kTimeoutMs));

  game->Click(practice::ClickPoint(pairs->next.first));
  const auto ignored = WaitForReason(*game, "ignored", "dark");
  ASSERT_TRUE(ignored);

  const auto light = game->WaitForEvent("light", kTimeoutMs);
  ASSERT_TRUE(light);
  EXPECT_GE(light->t - dark->t, kDarkMs);
  EXPECT_GT(light->t, ignored->t);
  EXPECT_EQ(light->Number("tiles"), 206);
  EXPECT_TRUE(game->WaitForScreen(ShowsPlaying, kTimeoutMs));
  EXPECT_TRUE(PlaceLooksEmpty(game->ScreenPixels(), pairs->pair.first));
  game->Click(practice::ClickPoint(pairs->next.first));
  EXPECT_TRUE(game->WaitUntil([](const auto& log) { return CountEvents(log, "selected") == 2; },
                              kTimeoutMs));
}

// A deaf game: the start button and the close button alike take no click.
TEST(PracticeGameE2e, ADeafGameIgnoresEveryClick) {
  std::string error;
  auto game = PracticeGame::Launch({"--deaf"}, &error);
  ASSERT_TRUE(game) << error;
  const auto start = game->WaitForEvent("start", kTimeoutMs);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->Number("deaf"), 1);
  ASSERT_TRUE(game->WaitForScreen(ShowsReady, kTimeoutMs));

  game->Click(practice::kStartPoint);
  const Point close{practice::kCloseButton.x + 14, practice::kCloseButton.y + 14};
  game->Click(close);
  ASSERT_TRUE(game->WaitUntil(
      [](const std::vector<LogRecord>& log) {
        int deaf = 0;
        for (const LogRecord& r : log) deaf += r.event == "ignored" && r.Text("reason") == "deaf";
        return deaf == 2;
      },
      kTimeoutMs));
  const auto log = game->Log();
  EXPECT_EQ(CountEvents(log, "deal"), 0);
  EXPECT_TRUE(ShowsReady(game->ScreenPixels()));
  EXPECT_TRUE(::IsWindow(reinterpret_cast<HWND>(game->Window())));
}

}  // namespace
}  // namespace lanxi::e2e
