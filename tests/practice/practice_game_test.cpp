#include <gtest/gtest.h>

#include <algorithm>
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

Events ClickPlace(Game& game, Place p) { return Click(game, ClickPoint(p)); }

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
                          "--log=C:\\t\\日志.jsonl", "--outside", "--won-delay=0"});
  ASSERT_TRUE(all) << error;
  EXPECT_EQ(all->layout, Layout::kNoPair);
  EXPECT_EQ(all->seed, 42u);
  EXPECT_TRUE(all->startInPlay);
  EXPECT_EQ(all->position, (Point{-10, 300}));
  EXPECT_EQ(all->logPath, "C:\\t\\日志.jsonl");
  EXPECT_TRUE(all->outsidePaths);
  EXPECT_EQ(all->wonDelayMs, 0);

  const auto defaults = parse({});
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->layout, Layout::kFull);
  EXPECT_FALSE(defaults->startInPlay);
  EXPECT_FALSE(defaults->position);
  EXPECT_TRUE(defaults->logPath.empty());

  for (const char* bad : {"--layout=huge", "--seed=x", "--seed=", "--pos=3", "--pos=3,y",
                          "--start=later", "--outside=1", "--won-delay=-5", "--log=", "extra"}) {
    error.clear();
    EXPECT_FALSE(parse({bad})) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace lanxi::practice
