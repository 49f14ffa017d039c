#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "practice/event_log.h"
#include "practice/game.h"
#include "practice/log_reader.h"
#include "practice/options.h"
#include "tests/practice/practice_boards.h"

namespace lanxi::practice {
namespace {

using testing::DrawBoard;
using T = GameEvent::Type;

Game GameInPlay(const Board& board, LinkRule rule = {}) {
  Game game({Layout::kFull, 1, rule});
  game.screen = Screen::kPlaying;
  game.board = board;
  return game;
}

std::vector<T> Types(const Events& events) {
  std::vector<T> types;
  for (const GameEvent& e : events) types.push_back(e.type);
  return types;
}

Events ClickPlace(Game& game, Place p, std::int64_t nowMs = 0) {
  return Click(game, ClickPoint(p), nowMs);
}

TEST(PracticeGame, ClickPointsAndSamplesHitTheirOwnPlace) {
  for (int i = 0; i < kPlaces; ++i) {
    const Place p = PlaceAt(i);
    EXPECT_EQ(HitTile(ClickPoint(p)), p);
    const Rect s = SampleRect(p);
    for (Point corner : {Point{s.x, s.y}, Point{s.x + s.width - 1, s.y + s.height - 1}}) {
      EXPECT_EQ(HitTile(corner), p) << corner.x << "," << corner.y;
    }
  }
  // Spot values of the real game's grid.
  EXPECT_EQ(ClickPoint({1, 1}), (Point{29, 197}));
  EXPECT_EQ(ClickPoint({19, 11}), (Point{587, 537}));
  EXPECT_EQ(SampleRect({19, 11}), (Rect{572, 535, 26, 30}));
  // Gaps between tiles and points off the board belong to no place.
  for (Point off : {Point{43, 197}, Point{29, 217}, Point{12, 197}, Point{29, 182}, Point{601, 537},
                    Point{587, 568}, Point{652, 199}}) {
    EXPECT_EQ(HitTile(off), std::nullopt) << off.x << "," << off.y;
  }
}

TEST(PracticeGame, ASecondTileOfTheKindThatLinksRemovesBoth) {
  Game game = GameInPlay(DrawBoard({"A.A", "B"}));
  EXPECT_EQ(Types(ClickPlace(game, {1, 1})), std::vector<T>{T::kSelected});
  const Events events = ClickPlace(game, {3, 1});
  ASSERT_EQ(Types(events), std::vector<T>{T::kPair});
  EXPECT_EQ(events[0].first, (Place{1, 1}));
  EXPECT_EQ(events[0].second, (Place{3, 1}));
  EXPECT_EQ(events[0].kind, 1);
  EXPECT_EQ(events[0].at, ClickPoint({3, 1}));
  EXPECT_EQ(game.board, DrawBoard({"", "B"}));
  EXPECT_FALSE(game.selected);
}

TEST(PracticeGame, ARefusedPairMovesTheSelection) {
  Game game = GameInPlay(DrawBoard({"ABA", "CCC"}));
  ClickPlace(game, {1, 1});
  Events events = ClickPlace(game, {2, 1});
  ASSERT_EQ(Types(events), (std::vector<T>{T::kRefused, T::kSelected}));
  EXPECT_EQ(events[0].reason, "kind");
  EXPECT_EQ(game.selected, (Place{2, 1}));

  ClickPlace(game, {1, 1});  // another refusal: A after B
  events = ClickPlace(game, {3, 1});
  ASSERT_EQ(Types(events), (std::vector<T>{T::kRefused, T::kSelected}));
  EXPECT_EQ(events[0].reason, "path");
  EXPECT_EQ(game.board.TileCount(), 6);

  // Round the outside the same two tiles link.
  Game outside = GameInPlay(DrawBoard({"ABA", "CCC"}), {true});
  ClickPlace(outside, {1, 1});
  EXPECT_EQ(Types(ClickPlace(outside, {3, 1})), std::vector<T>{T::kPair});
}

TEST(PracticeGame, ClicksBesideTilesAndOnTheSelectedTile) {
  Game game = GameInPlay(DrawBoard({"A.A"}));
  ClickPlace(game, {1, 1});
  EXPECT_EQ(Types(ClickPlace(game, {2, 1})), std::vector<T>{T::kNoTile});  // empty place
  EXPECT_EQ(Types(Click(game, {43, 197})), std::vector<T>{T::kNoTile});    // gap
  EXPECT_EQ(Types(Click(game, {700, 400})), std::vector<T>{T::kNoTile});   // side panel
  EXPECT_EQ(game.selected, (Place{1, 1}));
  EXPECT_EQ(Types(ClickPlace(game, {1, 1})), std::vector<T>{T::kDeselected});
  EXPECT_FALSE(game.selected);
}

TEST(PracticeGame, ReshuffleAsksForConfirmationThatIsModal) {
  Game game = GameInPlay(DealLayout(Layout::kNoPair, 3, {}).board);
  const Board before = game.board;
  ClickPlace(game, {1, 1});
  EXPECT_EQ(Types(Click(game, kReshufflePoint)), std::vector<T>{T::kReshuffleAsked});
  EXPECT_TRUE(game.confirmOpen);
  EXPECT_EQ(Types(ClickPlace(game, {19, 11})), std::vector<T>{T::kIgnored});
  EXPECT_EQ(Types(Click(game, {kCancelButton.x + 5, kCancelButton.y + 5})),
            std::vector<T>{T::kReshuffleCancelled});
  EXPECT_EQ(game.board, before);

  Click(game, kReshufflePoint);
  const Events events = Click(game, kConfirmPoint);
  ASSERT_EQ(Types(events), std::vector<T>{T::kReshuffle});
  EXPECT_EQ(events[0].tiles, 208);
  EXPECT_EQ(events[0].board, game.board);
  EXPECT_NE(game.board, before);
  EXPECT_TRUE(HasLinkablePair(game.board, {}));
  EXPECT_FALSE(game.confirmOpen);
  EXPECT_FALSE(game.selected);
  EXPECT_EQ(game.screen, Screen::kPlaying);
}

// A slow game's reshuffle: the confirmation shows only after its delay, the new tiles move
// about before they stand, and neither takes a click meanwhile; a click on the
// confirmation's place while none shows is reported.
TEST(PracticeGame, ASlowReshuffleShowsItsConfirmationLateAndMovesItsTilesBeforeTheyStand) {
  Game game({Layout::kFull, 1, {}, 0, 0, false, 300, 500});
  game.board = DealLayout(Layout::kNoPair, 3, {}).board;
  game.screen = Screen::kPlaying;
  const Events unseen = Click(game, kConfirmPoint, 0);
  ASSERT_EQ(unseen.size(), 2u);  // and what the click does to the board there
  EXPECT_EQ(unseen[0].type, T::kConfirmUnseen);
  game.selected.reset();

  EXPECT_EQ(Types(Click(game, kReshufflePoint, 1000)), std::vector<T>{T::kReshuffleAsked});
  EXPECT_FALSE(game.confirmOpen);
  EXPECT_EQ(NextTimedChangeMs(game), 1300);
  const Events early = Click(game, kConfirmPoint, 1299);
  ASSERT_EQ(Types(early), (std::vector<T>{T::kConfirmUnseen, T::kIgnored}));
  EXPECT_EQ(early[1].reason, "confirming");
  EXPECT_EQ(Types(Advance(game, 1300)), std::vector<T>{T::kConfirmShown});
  EXPECT_TRUE(game.confirmOpen);

  const Board before = game.board;
  EXPECT_EQ(Types(Click(game, kConfirmPoint, 2000)), std::vector<T>{T::kReshuffle});
  EXPECT_NE(game.board, before);
  const Events moving = ClickPlace(game, {1, 1}, 2000);
  ASSERT_EQ(Types(moving), std::vector<T>{T::kIgnored});
  EXPECT_EQ(moving[0].reason, "reshuffling");
  EXPECT_EQ(NextTimedChangeMs(game), 2000 + kReshuffleFrameMs);
  EXPECT_EQ(Types(Advance(game, 2000 + kReshuffleFrameMs)), std::vector<T>{T::kReshuffleFrame});
  EXPECT_EQ(game.reshuffleFrame, 2);
  EXPECT_TRUE(Advance(game, 2000 + kReshuffleFrameMs + 1).empty());
  EXPECT_EQ(Types(Advance(game, 2500)), std::vector<T>{T::kReshuffleSettled});
  EXPECT_FALSE(NextTimedChangeMs(game));
  EXPECT_NE(Types(Click(game, ClickPoint({1, 1}), 2500)), std::vector<T>{T::kIgnored});
}

TEST(PracticeGame, GamesGoFromReadyToPlayToWonAndBack) {
  Game game({Layout::kPlayerClears, 7, {}});
  EXPECT_EQ(Types(Click(game, {100, 100})), std::vector<T>{T::kIgnored});
  Events events = Click(game, kStartPoint);
  ASSERT_EQ(Types(events), (std::vector<T>{T::kDeal, T::kScreen}));
  EXPECT_EQ(events[0].game, 1);
  EXPECT_EQ(events[0].tiles, 208);
  EXPECT_GE(events[0].seed, 7u);
  EXPECT_EQ(events[1].screen, Screen::kPlaying);
  EXPECT_TRUE(PlayerOrderClears(game.board));

  // Clear the board the player's way, by clicks.
  int pairs = 0;
  while (auto pair = PlayerOrderPair(game.board)) {
    ClickPlace(game, pair->first);
    events = ClickPlace(game, pair->second);
    ++pairs;
  }
  EXPECT_EQ(pairs, kFullPairs);
  ASSERT_EQ(Types(events), (std::vector<T>{T::kPair, T::kWon, T::kScreen}));
  EXPECT_EQ(events[2].screen, Screen::kWon);
  EXPECT_EQ(Types(ClickPlace(game, {1, 1})), std::vector<T>{T::kIgnored});

  EXPECT_EQ(Types(ReturnToReady(game)), std::vector<T>{T::kScreen});
  EXPECT_EQ(game.screen, Screen::kReady);
  const std::uint64_t firstSeed = game.nextSeed - 1;
  events = Click(game, kStartPoint);
  EXPECT_EQ(events[0].game, 2);
  EXPECT_GT(events[0].seed, firstSeed);  // a new board each game
}

// --- a slow game: the link shown before the pair goes, and lost clicks ---------------------

Game SlowGame(const Board& board, int linkMs, int lostClicksPercent = 0, std::uint64_t seed = 1) {
  Game game({Layout::kFull, seed, {}, linkMs, lostClicksPercent});
  game.screen = Screen::kPlaying;
  game.board = board;
  return game;
}

TEST(PracticeGame, ALinkedPairStaysUntilItsTimeAndClicksMeanwhileAreIgnored) {
  const Board start = DrawBoard({"A.A", "B.B"});
  Game game = SlowGame(start, 500);
  ClickPlace(game, {1, 1});
  Events events = ClickPlace(game, {3, 1}, 1000);
  ASSERT_EQ(Types(events), std::vector<T>{T::kPair});
  EXPECT_EQ(events[0].linkMs, 500);
  EXPECT_EQ(events[0].path, (std::vector<Place>{{1, 1}, {3, 1}}));
  EXPECT_EQ(game.board, start);  // still shown
  EXPECT_FALSE(game.selected);

  // Tiles, empty places and controls alike are ignored, and the selection stays as it was.
  for (Point at : {ClickPoint({1, 2}), ClickPoint({2, 1}), kReshufflePoint}) {
    events = Click(game, at, 1499);
    ASSERT_EQ(Types(events), std::vector<T>{T::kIgnored});
    EXPECT_EQ(events[0].reason, "linking");
    EXPECT_EQ(events[0].at, at);
  }
  EXPECT_FALSE(game.selected);
  EXPECT_FALSE(game.confirmOpen);
  EXPECT_TRUE(Advance(game, 1499).empty());
  EXPECT_EQ(game.board, start);

  events = Advance(game, 1500);
  ASSERT_EQ(Types(events), std::vector<T>{T::kRemoved});
  EXPECT_EQ(events[0].first, (Place{1, 1}));
  EXPECT_EQ(events[0].second, (Place{3, 1}));
  EXPECT_EQ(events[0].tiles, 2);
  EXPECT_EQ(game.board, DrawBoard({"", "B.B"}));
  EXPECT_FALSE(game.linking);
  EXPECT_TRUE(Advance(game, 5000).empty());  // once only
  EXPECT_EQ(Types(ClickPlace(game, {1, 2}, 1501)), std::vector<T>{T::kSelected});
}

// The game that takes clicks while it draws a link: the pair is off the board at once, so the
// next pair counts (and may link through its places), clicks on its places find no tile, and
// the drawings go in order; the win waits for the last one.
TEST(PracticeGame, ALinkThatTakesClicksLeavesTheBoardAtOnceAndStaysDrawn) {
  Game game = SlowGame(DrawBoard({"ABA", "..B"}), 150);
  game.settings.linkTakesClicks = true;
  ClickPlace(game, {2, 1}, 0);
  Events events = ClickPlace(game, {3, 2}, 0);
  ASSERT_EQ(Types(events), std::vector<T>{T::kPair});
  EXPECT_EQ(events[0].linkMs, 150);
  EXPECT_EQ(game.board, DrawBoard({"A.A"}));
  EXPECT_FALSE(game.linking);
  ASSERT_EQ(game.drawn.size(), 1u);
  EXPECT_EQ(game.drawn[0].kind, 2);  // B
  EXPECT_EQ(NextLinkEndMs(game), 150);

  EXPECT_EQ(Types(ClickPlace(game, {2, 1}, 20)), std::vector<T>{T::kNoTile});
  ClickPlace(game, {1, 1}, 30);
  events = ClickPlace(game, {3, 1}, 40);  // straight through the drawn pair's place
  ASSERT_EQ(Types(events), std::vector<T>{T::kPair});
  EXPECT_EQ(events[0].path, (std::vector<Place>{{1, 1}, {3, 1}}));
  EXPECT_EQ(game.board.TileCount(), 0);
  EXPECT_EQ(game.screen, Screen::kPlaying);  // still drawing

  EXPECT_TRUE(Advance(game, 149).empty());
  events = Advance(game, 150);
  ASSERT_EQ(Types(events), std::vector<T>{T::kRemoved});
  EXPECT_EQ(events[0].first, (Place{2, 1}));
  EXPECT_EQ(events[0].tiles, 0);
  EXPECT_EQ(NextLinkEndMs(game), 190);
  events = Advance(game, 400);
  ASSERT_EQ(Types(events), (std::vector<T>{T::kRemoved, T::kWon, T::kScreen}));
  EXPECT_EQ(events[0].first, (Place{1, 1}));
  EXPECT_EQ(game.screen, Screen::kWon);
  EXPECT_FALSE(NextLinkEndMs(game));
}

TEST(PracticeGame, AClickAfterTheLinkEndedFinishesItFirstEvenWithoutTheTimer) {
  Game game = SlowGame(DrawBoard({"A.A", "B.B"}), 200);
  ClickPlace(game, {1, 1}, 0);
  ClickPlace(game, {3, 1}, 10);
  const Events events = ClickPlace(game, {1, 2}, 210);
  ASSERT_EQ(Types(events), (std::vector<T>{T::kRemoved, T::kSelected}));
  EXPECT_EQ(game.selected, (Place{1, 2}));
}

TEST(PracticeGame, TheWinComesAfterTheLastPairsLink) {
  Game game = SlowGame(DrawBoard({"A.A", "B..B"}), 300);
  ClickPlace(game, {1, 2}, 0);
  ClickPlace(game, {4, 2}, 0);
  ASSERT_EQ(Types(FinishLink(game, 0)), std::vector<T>{T::kRemoved});
  EXPECT_TRUE(FinishLink(game, 0).empty());

  ClickPlace(game, {1, 1}, 100);
  ASSERT_EQ(Types(ClickPlace(game, {3, 1}, 100)), std::vector<T>{T::kPair});
  EXPECT_EQ(game.screen, Screen::kPlaying);
  EXPECT_EQ(game.board.TileCount(), 2);
  EXPECT_TRUE(Advance(game, 399).empty());
  const Events events = Advance(game, 400);
  ASSERT_EQ(Types(events), (std::vector<T>{T::kRemoved, T::kWon, T::kScreen}));
  EXPECT_EQ(events[0].tiles, 0);
  EXPECT_EQ(events[2].screen, Screen::kWon);
  EXPECT_EQ(game.board.TileCount(), 0);
  EXPECT_EQ(Types(ClickPlace(game, {1, 1}, 500)), std::vector<T>{T::kIgnored});
}

TEST(PracticeGame, LostClicksAreTheGamesOwnSeededShareOfBoardClicks) {
  // Clicks on empty places: a kept one is kNoTile, a lost one kLost; both leave the board be.
  auto lostPattern = [](std::uint64_t seed, int percent) {
    Game game = SlowGame(DrawBoard({"A"}), 0, percent, seed);
    game.selected = Place{1, 1};
    std::vector<bool> lost;
    for (int i = 0; i < 2000; ++i) {
      const Point at = ClickPoint(PlaceAt(1 + i % (kPlaces - 1)));
      const Events events = Click(game, at);
      EXPECT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].at, at);
      lost.push_back(events[0].type == T::kLost);
    }
    EXPECT_EQ(game.selected, (Place{1, 1}));
    return lost;
  };
  const std::vector<bool> first = lostPattern(7, 30);
  EXPECT_EQ(first, lostPattern(7, 30));
  EXPECT_NE(first, lostPattern(8, 30));
  const auto count = [](const std::vector<bool>& v) {
    return std::count(v.begin(), v.end(), true);
  };
  EXPECT_GT(count(first), 500);  // 600 expected
  EXPECT_LT(count(first), 700);
  EXPECT_EQ(count(lostPattern(7, 0)), 0);
  EXPECT_EQ(count(lostPattern(7, 100)), 2000);
}

TEST(PracticeGame, ALostClickChangesNothingAndControlsAreNeverLost) {
  Game game = SlowGame(DealLayout(Layout::kNoPair, 3, {}).board, 0, 100);
  const Board before = game.board;
  EXPECT_EQ(Types(ClickPlace(game, {1, 1})), std::vector<T>{T::kLost});
  EXPECT_EQ(Types(Click(game, {43, 197})), std::vector<T>{T::kLost});  // a gap on the board
  EXPECT_FALSE(game.selected);
  EXPECT_EQ(Types(Click(game, {700, 400})), std::vector<T>{T::kNoTile});  // off the board
  EXPECT_EQ(Types(Click(game, kReshufflePoint)), std::vector<T>{T::kReshuffleAsked});
  EXPECT_EQ(Types(Click(game, kConfirmPoint)), std::vector<T>{T::kReshuffle});
  EXPECT_NE(game.board, before);
}

// --- a silent game: what it does with each click, and when ------------------------------

// One step of a script: a click at `at` (or, without one, the game's own timer) at `t`, and
// the events it must give.
struct Step {
  std::int64_t t;
  std::optional<Point> at;
  std::vector<T> expected;
  const char* reason = "";  // of the first event, when it is kIgnored
};

struct SilenceCase {
  const char* name;
  GameSettings settings;
  Board board;
  std::vector<Step> steps;
  bool inPlay = true;
};

GameSettings Settings(void (*change)(GameSettings&)) {
  GameSettings s;
  change(s);
  return s;
}

Point At(Place p) { return ClickPoint(p); }

TEST(PracticeGame, SilentGamesAnswerEachClickAsTheirScriptSays) {
  const Board twoPairs = DrawBoard({"A.A", "B.B"});
  const Point offBoard{700, 400};
  const SilenceCase cases[] = {
      {"listed clicks are lost by their number among the board clicks",
       Settings([](GameSettings& s) {
         s.lostClicks = {2, 4};
       }),
       twoPairs,
       {{0, At({1, 1}), {T::kSelected}},
        {0, At({3, 1}), {T::kLost}},  // the first stays selected
        {0, offBoard, {T::kNoTile}},  // not on the board: not counted
        {0, At({3, 1}), {T::kPair}},
        {0, {{43, 197}}, {T::kLost}},  // a gap on the board counts
        {0, At({1, 2}), {T::kSelected}}}},
      {"a silent finish keeps the pair, ignores clicks, then removes it",
       Settings([](GameSettings& s) { s.silentFinishMs = 150; }),
       twoPairs,
       {{1000, At({1, 1}), {T::kSelected}},
        {1000, At({3, 1}), {T::kPair}},
        {1100, At({1, 2}), {T::kIgnored}, "silent"},
        {1149, kReshufflePoint, {T::kIgnored}, "silent"},
        {1149, std::nullopt, {}},
        {1150, std::nullopt, {T::kRemoved}},
        {1150, At({1, 2}), {T::kSelected}}}},
      {"the dark comes with the pair it waits for and ignores every click",
       Settings([](GameSettings& s) {
         s.darkAfterPairs = 1;
         s.darkMs = 3000;
       }),
       twoPairs,
       {{0, At({1, 1}), {T::kSelected}},
        {100, At({3, 1}), {T::kPair, T::kDark}},
        {200, At({1, 2}), {T::kIgnored}, "dark"},
        {200, kReshufflePoint, {T::kIgnored}, "dark"},
        {3099, std::nullopt, {}},
        {3100, std::nullopt, {T::kLight}},
        {3100, At({1, 2}), {T::kSelected}},
        {3100, At({3, 2}), {T::kPair, T::kWon, T::kScreen}}}},
      {"after a silent finish the dark starts when the pair goes",
       Settings([](GameSettings& s) {
         s.silentFinishMs = 150;
         s.darkAfterPairs = 1;
         s.darkMs = 500;
       }),
       twoPairs,
       {{0, At({1, 1}), {T::kSelected}},
        {0, At({3, 1}), {T::kPair}},
        {180, At({1, 2}), {T::kRemoved, T::kDark, T::kIgnored}},  // the timer came late
        {679, At({1, 2}), {T::kIgnored}, "dark"},
        {680, At({1, 2}), {T::kLight, T::kSelected}}}},
      {"a pair drawn while clicks go on brings the dark at once",
       Settings([](GameSettings& s) {
         s.linkMs = 150;
         s.linkTakesClicks = true;
         s.darkAfterPairs = 1;
         s.darkMs = 500;
       }),
       twoPairs,
       {{0, At({1, 1}), {T::kSelected}},
        {0, At({3, 1}), {T::kPair, T::kDark}},
        {150, std::nullopt, {T::kRemoved}},
        {499, At({1, 2}), {T::kIgnored}, "dark"},
        {500, std::nullopt, {T::kLight}}}},
      {"no dark once the board is empty",
       Settings([](GameSettings& s) {
         s.darkAfterPairs = 1;
         s.darkMs = 3000;
       }),
       DrawBoard({"A.A"}),
       {{0, At({1, 1}), {T::kSelected}}, {0, At({3, 1}), {T::kPair, T::kWon, T::kScreen}}}},
      {"a deaf game ignores clicks on tiles and controls alike",
       Settings([](GameSettings& s) { s.deaf = true; }),
       twoPairs,
       {{0, At({1, 1}), {T::kIgnored}, "deaf"},
        {0, At({3, 1}), {T::kIgnored}, "deaf"},
        {0, kReshufflePoint, {T::kIgnored}, "deaf"}}},
      {"a deaf game's ready screen ignores its start button",
       Settings([](GameSettings& s) { s.deaf = true; }),
       twoPairs,
       {{0, kStartPoint, {T::kIgnored}, "deaf"}},
       false},
  };
  for (const SilenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Game game(c.settings);
    if (c.inPlay) {
      game.screen = Screen::kPlaying;
      game.board = c.board;
    }
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE(i);
      const Events events = step.at ? Click(game, *step.at, step.t) : Advance(game, step.t);
      ASSERT_EQ(Types(events), step.expected);
      if (!events.empty() && events[0].type == T::kIgnored) {
        EXPECT_EQ(events[0].reason, step.reason);
      }
    }
  }
  Game deaf(Settings([](GameSettings& s) { s.deaf = true; }));
  EXPECT_EQ(Types(StartPlay(deaf)), (std::vector<T>{T::kDeal, T::kScreen}));  // no click needed
}

TEST(PracticeGame, ALostClickCarriesItsNumberAndTheDarkItsPairsAndTime) {
  Game game(
      Settings([](GameSettings& s) { s.lostClicks = {3}, s.darkAfterPairs = 1, s.darkMs = 800; }));
  game.screen = Screen::kPlaying;
  game.board = DrawBoard({"A.A", "B.B"});
  ClickPlace(game, {1, 1}, 0);
  ClickPlace(game, {1, 1}, 0);  // deselected: a click all the same
  Events events = ClickPlace(game, {1, 1}, 0);
  ASSERT_EQ(Types(events), std::vector<T>{T::kLost});
  EXPECT_EQ(events[0].click, 3);
  ClickPlace(game, {1, 1}, 0);
  events = ClickPlace(game, {3, 1}, 40);
  ASSERT_EQ(Types(events), (std::vector<T>{T::kPair, T::kDark}));
  EXPECT_EQ(events[1].pairs, 1);
  EXPECT_EQ(events[1].darkMs, 800);
  EXPECT_EQ(NextTimedChangeMs(game), 840);
  events = Advance(game, 840);
  ASSERT_EQ(Types(events), std::vector<T>{T::kLight});
  EXPECT_EQ(events[0].tiles, 2);
  EXPECT_FALSE(NextTimedChangeMs(game));

  // Once a deal: the next deal may go dark again, after its own pairs.
  StartPlay(game);
  EXPECT_EQ(game.pairsRemoved, 0);
  const auto pair = PlayerOrderPair(game.board);
  ASSERT_TRUE(pair);
  ClickPlace(game, pair->first, 1000);
  EXPECT_EQ(Types(ClickPlace(game, pair->second, 1000)), (std::vector<T>{T::kPair, T::kDark}));
}

TEST(PracticeGame, SlownessLeavesDealsAndReshufflesAsTheyWere) {
  auto play = [](int linkMs, int percent) {
    Game game({Layout::kNoPair, 11, {}, linkMs, percent});
    StartPlay(game);
    std::vector<Board> boards{game.board};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 5; ++j) ClickPlace(game, PlaceAt(j));  // may draw lost clicks
      Click(game, kReshufflePoint);
      Click(game, kConfirmPoint);
      boards.push_back(game.board);
    }
    return boards;
  };
  const std::vector<Board> plain = play(0, 0);
  EXPECT_EQ(play(250, 60), plain);
  EXPECT_EQ(play(0, 100), plain);
}

TEST(PracticeGame, EventsAreLoggedAsOneJsonObjectPerLine) {
  GameEvent pair;
  pair.type = T::kPair;
  pair.first = {3, 4};
  pair.second = {5, 4};
  pair.kind = 7;
  pair.at = {153, 299};
  EXPECT_EQ(FormatEvent(pair, 1234),
            R"({"t":1234,"event":"pair","first":[3,4],"second":[5,4],"kind":7,"at":[153,299]})");

  GameEvent refused;
  refused.type = T::kRefused;
  refused.first = {1, 1};
  refused.second = {2, 1};
  refused.reason = "kind";
  EXPECT_EQ(FormatEvent(refused, 5),
            R"({"t":5,"event":"refused","first":[1,1],"second":[2,1],"reason":"kind","at":[0,0]})");

  GameEvent deal;
  deal.type = T::kDeal;
  deal.board = DrawBoard({"AB"});
  const std::string line = FormatEvent(deal, 9);
  EXPECT_NE(line.find(R"("board":[1,2,0,0,)"), std::string::npos);
  EXPECT_EQ(std::count(line.begin(), line.end(), ','), 5 + (kPlaces - 1));
  EXPECT_EQ(line.find('\n'), std::string::npos);

  Options options;
  options.layout = Layout::kPlayerClears;
  EXPECT_EQ(FormatStart(options, {460, 330}, 42, 0),
            R"({"t":0,"event":"start","layout":"clearable","seed":1,"outside":false,)"
            R"("screen":"ready","at":[460,330],"pid":42})");
  options.linkMs = 400;
  options.lostClicksPercent = 5;
  options.linkTakesClicks = true;
  EXPECT_EQ(FormatStart(options, {460, 330}, 42, 0),
            R"({"t":0,"event":"start","layout":"clearable","seed":1,"outside":false,)"
            R"("screen":"ready","at":[460,330],"pid":42,"link_ms":400,"link_takes_clicks":true,)"
            R"("lost_clicks":5})");
}

GameEvent EventOf(T type, Point at, Place first = {}, Place second = {}) {
  GameEvent e;
  e.type = type;
  e.at = at;
  e.first = first;
  e.second = second;
  return e;
}

TEST(PracticeGame, ASlowGamesEventsAreLogged) {
  GameEvent linked = EventOf(T::kPair, {91, 231}, {1, 1}, {3, 2});
  linked.kind = 4;
  linked.linkMs = 250;
  linked.path = {{1, 1}, {1, 0}, {3, 0}, {3, 2}};
  GameEvent removed = EventOf(T::kRemoved, {}, {1, 1}, {3, 2});
  removed.tiles = 206;
  const GameEvent ignored = EventOf(T::kIgnored, {5, 6});
  GameEvent linking = ignored;
  linking.reason = "linking";
  const GameEvent lost = EventOf(T::kLost, {43, 197});
  GameEvent numbered = lost;
  numbered.click = 208;
  GameEvent silent = EventOf(T::kPair, {91, 231}, {1, 1}, {3, 2});
  silent.kind = 4;
  silent.silentMs = 150;
  GameEvent dark = EventOf(T::kDark, {});
  dark.pairs = 40;
  dark.darkMs = 3000;
  GameEvent light = EventOf(T::kLight, {});
  light.tiles = 128;
  const struct {
    GameEvent event;
    const char* line;
  } cases[] = {
      {linked, R"({"t":7,"event":"pair","first":[1,1],"second":[3,2],"kind":4,"at":[91,231],)"
               R"("link_ms":250,"path":[1,1,1,0,3,0,3,2]})"},
      {removed, R"({"t":7,"event":"removed","first":[1,1],"second":[3,2],"tiles":206})"},
      {ignored, R"({"t":7,"event":"ignored","at":[5,6]})"},
      {linking, R"({"t":7,"event":"ignored","at":[5,6],"reason":"linking"})"},
      {lost, R"({"t":7,"event":"lost","at":[43,197]})"},
      {numbered, R"({"t":7,"event":"lost","at":[43,197],"click":208})"},
      {silent, R"({"t":7,"event":"pair","first":[1,1],"second":[3,2],"kind":4,"at":[91,231],)"
               R"("silent_ms":150})"},
      {dark, R"({"t":7,"event":"dark","pairs":40,"dark_ms":3000})"},
      {light, R"({"t":7,"event":"light","tiles":128})"},
  };
  for (const auto& c : cases) {
    const std::string line = FormatEvent(c.event, 7);
    EXPECT_EQ(line, c.line);
    EXPECT_TRUE(ParseLogLine(line)) << line;
  }
}

TEST(PracticeGame, LogLinesReadBackAsWritten) {
  GameEvent deal;
  deal.type = T::kDeal;
  deal.game = 2;
  deal.seed = 123456789012ull;
  deal.board = DealLayout(Layout::kFull, 4, {}).board;
  GameEvent pair;
  pair.type = T::kPair;
  pair.first = {3, 4};
  pair.second = {19, 11};
  Options options;
  options.outsidePaths = true;
  const std::string text = FormatStart(options, {-20, 7}, 99, 1) + "\n" + FormatEvent(deal, 2) +
                           "\r\n" + FormatEvent(pair, 3) + "\n" + "{\"t\":4,\"event\":\"pa";
  const std::vector<LogRecord> records = ParseLog(text);
  ASSERT_EQ(records.size(), 3u);  // the line still being written is not read
  EXPECT_EQ(records[0].event, "start");
  EXPECT_EQ(records[0].Number("outside"), 1);
  EXPECT_EQ(records[0].PlaceOf("at"), (Place{-20, 7}));
  EXPECT_EQ(records[0].Text("layout"), "full");
  EXPECT_EQ(records[1].t, 2);
  EXPECT_EQ(records[1].Number("seed"), 123456789012);
  EXPECT_EQ(records[1].BoardOf(), deal.board);
  EXPECT_EQ(records[2].PlaceOf("second"), (Place{19, 11}));
  EXPECT_EQ(records[2].BoardOf(), std::nullopt);
  for (const char* bad : {"", "{}", "{\"t\":1}", "{\"t\":1,\"event\":\"x\"", "{\"t\":x}",
                          "{\"t\":1,\"event\":\"x\"} trailing"}) {
    EXPECT_EQ(ParseLogLine(bad), std::nullopt) << bad;
  }
}

TEST(PracticeGame, CommandLine) {
  std::string error;
  auto parse = [&](std::vector<std::string> args) { return ParseOptions(args, &error); };
  const auto all = parse({"--layout=nopair", "--seed=42", "--start=play", "--pos=-10,300",
                          "--log=C:\\t\\日志.jsonl", "--outside", "--won-delay=0", "--link-ms=250",
                          "--lose-clicks=100", "--ignore-posted", "--link-takes-clicks",
                          "--confirm-delay-ms=300", "--reshuffle-ms=500"});
  ASSERT_TRUE(all) << error;
  EXPECT_EQ(all->layout, Layout::kNoPair);
  EXPECT_EQ(all->seed, 42u);
  EXPECT_TRUE(all->startInPlay);
  EXPECT_EQ(all->position, (Point{-10, 300}));
  EXPECT_EQ(all->logPath, "C:\\t\\日志.jsonl");
  EXPECT_TRUE(all->outsidePaths);
  EXPECT_EQ(all->wonDelayMs, 0);
  EXPECT_EQ(all->linkMs, 250);
  EXPECT_EQ(all->lostClicksPercent, 100);
  EXPECT_TRUE(all->ignorePosted);
  EXPECT_TRUE(all->linkTakesClicks);
  EXPECT_EQ(all->confirmDelayMs, 300);
  EXPECT_EQ(all->reshuffleMs, 500);

  const auto defaults = parse({});
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->layout, Layout::kFull);
  EXPECT_FALSE(defaults->startInPlay);
  EXPECT_FALSE(defaults->position);
  EXPECT_TRUE(defaults->logPath.empty());
  EXPECT_EQ(defaults->linkMs, 0);
  EXPECT_EQ(defaults->lostClicksPercent, 0);
  EXPECT_FALSE(defaults->ignorePosted);
  EXPECT_FALSE(defaults->linkTakesClicks);

  for (const char* bad :
       {"--layout=huge", "--seed=x", "--seed=", "--pos=3", "--pos=3,y", "--start=later",
        "--outside=1", "--won-delay=-5", "--log=", "extra", "--link-ms=-1",
        "--link-ms=", "--lose-clicks=101", "--lose-clicks=-1", "--lose-clicks=5%",
        "--ignore-posted=1", "--link-takes-clicks=1", "--confirm-delay-ms=-1", "--reshuffle-ms="}) {
    error.clear();
    EXPECT_FALSE(parse({bad})) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << bad;
  }
}

TEST(PracticeGame, SilenceOptions) {
  std::string error;
  auto parse = [&](std::vector<std::string> args) { return ParseOptions(args, &error); };
  const auto all = parse({"--lose-click=208,3", "--silent-finish-ms=150", "--dark-after-pairs=40",
                          "--dark-ms=3000", "--deaf", "--selection-on-face"});
  ASSERT_TRUE(all) << error;
  EXPECT_EQ(all->lostClicks, (std::vector<int>{208, 3}));
  EXPECT_EQ(all->silentFinishMs, 150);
  EXPECT_EQ(all->darkAfterPairs, 40);
  EXPECT_EQ(all->darkMs, 3000);
  EXPECT_TRUE(all->deaf);
  EXPECT_TRUE(all->selectionOnFace);
  EXPECT_EQ(FormatStart(*all, {0, 0}, 1, 0),
            R"({"t":0,"event":"start","layout":"full","seed":1,"outside":false,"screen":"ready",)"
            R"("at":[0,0],"pid":1,"lose_click":[208,3],"silent_finish_ms":150,)"
            R"("dark_after_pairs":40,"dark_ms":3000,"deaf":true,"selection_on_face":true})");
  const auto none = parse({});
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->lostClicks.empty());
  EXPECT_EQ(none->silentFinishMs, 0);
  EXPECT_EQ(none->darkMs, 0);
  EXPECT_FALSE(none->deaf);
  EXPECT_FALSE(none->selectionOnFace);

  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--lose-click="},
                                             {"--lose-click=0"},
                                             {"--lose-click=3,"},
                                             {"--lose-click=,3"},
                                             {"--lose-click=3;4"},
                                             {"--silent-finish-ms=-1"},
                                             {"--deaf=1"},
                                             {"--selection-on-face=yes"},
                                             {"--dark-ms=3000"},
                                             {"--dark-after-pairs=40"},
                                             {"--silent-finish-ms=150", "--link-ms=150"}}) {
    error.clear();
    EXPECT_FALSE(parse(bad)) << bad[0];
    EXPECT_FALSE(error.empty()) << bad[0];
  }
}

// The frame clock stands in for a composited screen: off unless asked for, within a second.
TEST(PracticeGame, FrameClockOption) {
  std::string error;
  auto parse = [&](std::vector<std::string> args) { return ParseOptions(args, &error); };
  EXPECT_EQ(parse({})->frameMs, 0);
  const auto framed = parse({"--frame-ms=16"});
  ASSERT_TRUE(framed) << error;
  EXPECT_EQ(framed->frameMs, 16);
  EXPECT_NE(FormatStart(*framed, {0, 0}, 1, 0).find("\"frame_ms\":16"), std::string::npos);
  EXPECT_EQ(FormatStart(Options{}, {0, 0}, 1, 0).find("frame_ms"), std::string::npos);
  for (const char* bad : {"--frame-ms=", "--frame-ms=-16", "--frame-ms=1001", "--frame-ms=x"})
    EXPECT_FALSE(parse({bad})) << bad;
}

}  // namespace
}  // namespace lanxi::practice
