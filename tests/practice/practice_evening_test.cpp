#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "practice/canvas.h"
#include "practice/evening.h"
#include "practice/event_log.h"
#include "practice/game.h"
#include "practice/log_reader.h"
#include "practice/options.h"
#include "practice/popup.h"
#include "practice/screens.h"
#include "tests/practice/practice_boards.h"

namespace lanxi::practice {
namespace {

using testing::DrawBoard;
using T = GameEvent::Type;

std::vector<T> Types(const Events& events) {
  std::vector<T> types;
  for (const GameEvent& e : events) types.push_back(e.type);
  return types;
}

const GameEvent* Find(const Events& events, T type) {
  for (const GameEvent& e : events)
    if (e.type == type) return &e;
  return nullptr;
}

// Over many games every fault comes in some and stays out of others, within bounds that a
// full board (104 pairs) and the game's clocks can play; the same seed and number draw the same.
TEST(PracticeEvening, EachGameDrawsItsOwnMixOfFaultsFromTheSeedAndItsNumber) {
  int lossy = 0, blocking = 0, drawn = 0, badges = 0, framed = 0, dark = 0, popup = 0, move = 0;
  constexpr int kGames = 60;
  for (int n = 1; n <= kGames; ++n) {
    SCOPED_TRACE(n);
    const EveningGame g = DrawEveningGame(7, n);
    EXPECT_EQ(g, DrawEveningGame(7, n));
    EXPECT_EQ(g.game, n);
    lossy += g.lostClicksPercent > 0;
    blocking += g.link == EveningLink::kBlocking;
    drawn += g.link == EveningLink::kDrawn;
    badges += g.badgeMs > 0;
    framed += g.frameMs > 0;
    dark += g.darkMs > 0;
    popup += g.popupMs > 0;
    move += g.moveAfterPairs > 0;
    EXPECT_LE(g.lostClicksPercent, 10);
    EXPECT_EQ(g.link == EveningLink::kNone, g.linkMs == 0);
    EXPECT_LT(g.darkAfterPairs, kFullPairs);
    EXPECT_LT(g.popupAfterPairs, kFullPairs);
    EXPECT_LT(g.moveAfterPairs, kFullPairs);
    EXPECT_EQ(g.darkMs > 0, g.darkAfterPairs > 0);
    EXPECT_EQ(g.popupMs > 0, g.popupAfterPairs > 0);
    EXPECT_EQ(g.moveAfterPairs > 0, g.moveBy != Point{});
  }
  for (const int count : {lossy, blocking, drawn, badges, framed, dark, popup, move}) {
    EXPECT_GT(count, 0);
    EXPECT_LT(count, kGames);
  }
  // Another evening is another mix.
  int same = 0;
  for (int n = 1; n <= kGames; ++n) same += DrawEveningGame(7, n) == DrawEveningGame(8, n);
  EXPECT_LT(same, kGames / 4);
}

// Each deal plays its own draw and nothing of the one before; a game opened again with the
// next number goes on with the same evening.
TEST(PracticeEvening, EachDealPlaysItsOwnDrawAndAReopenedGameGoesOn) {
  GameSettings settings;
  settings.evening = 5;
  Game game(settings);
  Game reopened = game;
  reopened.settings.eveningFirstGame = 4;
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    const Events events = StartPlay(game);
    ASSERT_EQ(Types(events), (std::vector<T>{T::kDeal, T::kEvening, T::kScreen}));
    const EveningGame expected = DrawEveningGame(5, n);
    EXPECT_EQ(events[1].evening, expected);
    const GameSettings& s = game.settings;
    EXPECT_EQ(s.lostClicksPercent, expected.lostClicksPercent);
    EXPECT_EQ(s.linkMs, expected.linkMs);
    EXPECT_EQ(s.linkTakesClicks, expected.link == EveningLink::kDrawn);
    EXPECT_EQ(s.badgeMs, expected.badgeMs);
    EXPECT_EQ(s.darkAfterPairs, expected.darkAfterPairs);
    EXPECT_EQ(s.darkMs, expected.darkMs);
    EXPECT_EQ(s.popupAfterPairs, expected.popupAfterPairs);
    EXPECT_EQ(s.popupMs, expected.popupMs);
    EXPECT_EQ(s.moveAfterPairs, expected.moveAfterPairs);
    EXPECT_EQ(s.moveBy, expected.moveBy);
    if (n >= 4) {
      const Events again = StartPlay(reopened);
      EXPECT_EQ(again[1].evening, expected);
    }
  }
  Game plain({});
  EXPECT_EQ(Types(StartPlay(plain)), (std::vector<T>{T::kDeal, T::kScreen}));
}

GameSettings With(int badgeMs, int popupAfter, int moveAfter) {
  GameSettings s;
  s.badgeMs = badgeMs;
  s.popupAfterPairs = popupAfter;
  s.popupMs = popupAfter > 0 ? 3000 : 0;
  s.moveAfterPairs = moveAfter;
  s.moveBy = {-30, 20};
  return s;
}

Game InPlay(GameSettings s, const Board& board) {
  Game game(s);
  game.screen = Screen::kPlaying;
  game.board = board;
  return game;
}

Events Pair(Game& game, Place a, Place b, std::int64_t t) {
  Click(game, ClickPoint(a), t);
  return Click(game, ClickPoint(b), t);
}

// A badge shows over both emptied places for its time (clicks there find no tile), then goes
// with the game's own timer; the picture follows it.
TEST(PracticeEvening, ABadgeCoversAGonePairsPlacesForItsTime) {
  Game game = InPlay(With(400, 0, 0), DrawBoard({"A.A", "B.B"}));
  ASSERT_EQ(Types(Pair(game, {1, 1}, {3, 1}, 1000)), std::vector<T>{T::kPair});
  ASSERT_EQ(game.badges.size(), 1u);
  EXPECT_EQ(NextTimedChangeMs(game), 1400);
  Canvas canvas(kWindowWidth, kWindowHeight);
  const Rect tile = TileRect({1, 1});
  const Point middle{tile.x + tile.width / 2, tile.y + tile.height / 2};
  RenderScreen(game, canvas);
  EXPECT_EQ(canvas.At(middle.x, middle.y), kBadgeColour);
  EXPECT_EQ(Types(Click(game, ClickPoint({3, 1}), 1200)), std::vector<T>{T::kNoTile});
  EXPECT_TRUE(Advance(game, 1399).empty());
  EXPECT_EQ(Types(Advance(game, 1400)), std::vector<T>{T::kBadgeGone});
  EXPECT_FALSE(NextTimedChangeMs(game));
  RenderScreen(game, canvas);
  EXPECT_EQ(canvas.At(middle.x, middle.y), kEmptyColour);
  // The last pair wins at once; the won screen shows no badge.
  EXPECT_EQ(Types(Pair(game, {1, 2}, {3, 2}, 1500)),
            (std::vector<T>{T::kPair, T::kWon, T::kScreen}));
  EXPECT_TRUE(game.badges.empty());
}

// The popup and the move come once a deal, with the pair they wait for, never with the last.
TEST(PracticeEvening, ThePopupAndTheMoveComeWithThePairTheyWaitFor) {
  struct Case {
    const char* name;
    GameSettings settings;
    std::vector<std::vector<T>> pairs;  // what each pair in turn gives
  };
  const Case cases[] = {
      {"popup after the first pair",
       With(0, 1, 0),
       {{T::kPair, T::kPopup}, {T::kPair}, {T::kPair, T::kWon, T::kScreen}}},
      {"move after the second pair",
       With(0, 0, 2),
       {{T::kPair}, {T::kPair, T::kMoveWindow}, {T::kPair, T::kWon, T::kScreen}}},
      {"both with the same pair",
       With(0, 2, 2),
       {{T::kPair}, {T::kPair, T::kPopup, T::kMoveWindow}, {T::kPair, T::kWon, T::kScreen}}},
      {"none with the last pair",
       With(0, 3, 3),
       {{T::kPair}, {T::kPair}, {T::kPair, T::kWon, T::kScreen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game game = InPlay(c.settings, DrawBoard({"A.A", "B.B", "C.C"}));
    for (int row = 1; row <= 3; ++row) {
      const Events events = Pair(game, {1, row}, {3, row}, 0);
      ASSERT_EQ(Types(events), c.pairs[row - 1]) << "pair " << row;
      if (const GameEvent* popup = Find(events, T::kPopup)) {
        EXPECT_EQ(popup->popupMs, 3000);
      }
      if (const GameEvent* move = Find(events, T::kMoveWindow)) {
        EXPECT_EQ(move->at, (Point{-30, 20}));
        EXPECT_EQ(move->pairs, row);
      }
    }
  }
}

TEST(PracticeEvening, OptionsAndLogLines) {
  std::string error;
  auto parse = [&](std::vector<std::string> args) { return ParseOptions(args, &error); };
  const auto evening = parse({"--evening=41", "--evening-game=11", "--seed=30"});
  ASSERT_TRUE(evening) << error;
  EXPECT_EQ(evening->evening, 41u);
  EXPECT_EQ(evening->eveningFirstGame, 11);
  EXPECT_NE(FormatStart(*evening, {0, 0}, 1, 0).find(R"("evening":41,"evening_game":11)"),
            std::string::npos);
  EXPECT_FALSE(parse({})->evening);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--evening="},
           {"--evening=x"},
           {"--evening=1", "--evening-game=0"},
           {"--evening-game=3"},
           {"--evening=1", "--link-ms=100"},
           {"--evening=1", "--lose-clicks=5"},
           {"--evening=1", "--frame-ms=16"},
           {"--evening=1", "--dark-after-pairs=2", "--dark-ms=9"}}) {
    EXPECT_FALSE(parse(bad)) << bad.back();
  }

  // The deal's faults read back from its log line, so a soak can report against them.
  GameEvent faults;
  faults.type = T::kEvening;
  faults.evening = {3, 4, EveningLink::kDrawn, 150, 400, 16, 20, 2500, 7, 3000, 30, {-25, 15}};
  const auto record = ParseLogLine(FormatEvent(faults, 77));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->event, "evening");
  EXPECT_EQ(record->Number("game"), 3);
  EXPECT_EQ(record->Number("lost_clicks"), 4);
  EXPECT_EQ(record->Text("link"), "drawn");
  EXPECT_EQ(record->Number("link_ms"), 150);
  EXPECT_EQ(record->Number("badge_ms"), 400);
  EXPECT_EQ(record->Number("frame_ms"), 16);
  EXPECT_EQ(record->Number("dark_after_pairs"), 20);
  EXPECT_EQ(record->Number("dark_ms"), 2500);
  EXPECT_EQ(record->Number("popup_after_pairs"), 7);
  EXPECT_EQ(record->Number("popup_ms"), 3000);
  EXPECT_EQ(record->Number("move_after_pairs"), 30);
  EXPECT_EQ(record->numbers.at("move_by"), (std::vector<std::int64_t>{-25, 15}));

  // The popup's lines read back too; it lies over the board's lower right, clear of the controls.
  const auto click = ParseLogLine(FormatPopupClick(90, {310, 500}, 85));
  ASSERT_TRUE(click);
  EXPECT_EQ(click->event, "popup_click");
  EXPECT_EQ(click->Number("sent"), 85);
  EXPECT_EQ(ParseLogLine(FormatPopupShown(1, {771, 797}, kPopupPlace))->event, "popup_shown");
  EXPECT_EQ(ParseLogLine(FormatPopupGone(2))->event, "popup_gone");
  EXPECT_TRUE(kBoardArea.Contains({kPopupPlace.x, kPopupPlace.y}));
  EXPECT_TRUE(kBoardArea.Contains(
      {kPopupPlace.x + kPopupPlace.width - 1, kPopupPlace.y + kPopupPlace.height - 1}));
}

}  // namespace
}  // namespace lanxi::practice
