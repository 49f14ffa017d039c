#include "player/confirmation.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace lanxi {
namespace {

// Pairs side by side on the first row: pair i at columns 2i-1 and 2i.
TilePair RowPair(int i) { return {{2 * i - 1, 1}, {2 * i, 1}}; }

// What the game shows of each pair, set by the test; a pair not set shows as analysed.
struct Screen {
  std::map<int, PairLook> shown;  // by the pair's first column
  int looks = 0;
  void Show(const TilePair& p, CellLook look) { shown[p.first.column] = {look, look}; }
  PairLooker Looker() {
    return [this](const TilePair& p) {
      ++looks;
      const auto it = shown.find(p.first.column);
      return it == shown.end() ? PairLook{} : it->second;
    };
  }
};

constexpr CellLook kGone = CellLook::kEmpty;
constexpr CellLook kDrawn = CellLook::kChanged;

// A game learnt to take pairs at once, in 10 ms, with a pair clicked ahead of the other's answer
// answered too (pairs 10 and 11): from `now` on it is clicked ahead up to the bound.
std::int64_t LearntAtOnce(Confirmation& conf, Screen& screen, std::int64_t now = 0) {
  const PairLooker look = screen.Looker();
  conf.Clicked(RowPair(10), now);
  conf.Clicked(RowPair(11), now + 5);
  screen.Show(RowPair(10), kGone);
  screen.Show(RowPair(11), kGone);
  EXPECT_EQ(conf.Look(look, now + 10), Verdict::kMayClick);
  EXPECT_EQ(conf.Answers(), GameAnswers::kWithoutLinks);
  return now + 10;
}

// Each kind of game is learnt from its first answers, and only games that take clicks at once
// or while they draw are clicked ahead: up to the bound of pairs in flight.
TEST(Confirmation, LearnsHowTheGameAnswersAndClicksAheadOnlyWhereItTakesTheClicks) {
  struct Case {
    const char* name;
    CellLook firstAnswer;
    bool secondTakenWhileDrawn;
    GameAnswers learnt;
  };
  const Case cases[] = {
      {"without links", kGone, false, GameAnswers::kWithoutLinks},
      {"takes clicks while it draws", kDrawn, true, GameAnswers::kTakesClicks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Confirmation conf;
    Screen screen;
    const PairLooker look = screen.Looker();
    std::int64_t now = 0;
    conf.Clicked(RowPair(1), now);
    // Unknown yet: nothing more goes while the first pair shows no answer.
    EXPECT_EQ(conf.Look(look, now += 10), Verdict::kHold);
    screen.Show(RowPair(1), c.firstAnswer);
    EXPECT_EQ(conf.Look(look, now += 10), Verdict::kMayClick);
    int next = 2;
    if (c.secondTakenWhileDrawn) {
      EXPECT_EQ(conf.Answers(), GameAnswers::kUnknown);
      conf.Clicked(RowPair(next++), now);
      EXPECT_EQ(conf.Look(look, now += 10), Verdict::kHold);  // one at a time until then
      screen.Show(RowPair(2), kDrawn);
      EXPECT_EQ(conf.Look(look, now += 10), Verdict::kMayClick);
    }
    EXPECT_EQ(conf.Answers(), c.learnt);
    if (!c.secondTakenWhileDrawn) {
      // Two unanswered at most, until one clicked ahead of the other's answer is answered.
      conf.Clicked(RowPair(next++), now);
      EXPECT_EQ(conf.Look(look, now += 10), Verdict::kMayClick);
      conf.Clicked(RowPair(next++), now);
      EXPECT_EQ(conf.Look(look, now += 10), Verdict::kHold);
      screen.Show(RowPair(next - 2), kGone);
      screen.Show(RowPair(next - 1), kGone);
      EXPECT_EQ(conf.Look(look, now += 10), Verdict::kMayClick);
    }
    // From now on pairs go without their answers, up to the bound.
    std::size_t inFlight = 0;
    while (conf.Look(look, now += 10) == Verdict::kMayClick) {
      conf.Clicked(RowPair(next++), now);
      ++inFlight;
      ASSERT_LE(inFlight, kMaxPairsInFlight);
    }
    EXPECT_EQ(inFlight, kMaxPairsInFlight);
    // The answers arrive: the window opens again, and the looks stop at the first unanswered.
    screen.Show(RowPair(next - static_cast<int>(inFlight)), kGone);
    EXPECT_EQ(conf.Look(look, now += 1), Verdict::kMayClick);
  }
}

// A game whose links block clicks: the pair clicked during the first link shows nothing once
// that link has gone, so it is clicked again, and from then on each pair waits for the empty
// place of the one before.
TEST(Confirmation, AGameThatIgnoresClicksWhileItDrawsIsWaitedForFromThenOn) {
  Confirmation conf;
  Screen screen;
  const PairLooker look = screen.Looker();
  conf.Clicked(RowPair(1), 0);
  screen.Show(RowPair(1), kDrawn);
  EXPECT_EQ(conf.Look(look, 10), Verdict::kMayClick);
  conf.Clicked(RowPair(2), 10);  // ignored by the game
  EXPECT_EQ(conf.Look(look, 100), Verdict::kHold);
  screen.Show(RowPair(1), kGone);
  // Not before half the grace: the game's input may lag that long.
  EXPECT_EQ(conf.Look(look, 10 + conf.GraceMs() / 2 - 1), Verdict::kHold);
  EXPECT_EQ(conf.Look(look, 10 + conf.GraceMs() / 2), Verdict::kClickAgain);
  EXPECT_EQ(conf.Ignored(), RowPair(2));
  EXPECT_EQ(conf.Answers(), GameAnswers::kIgnoresClicks);
  EXPECT_FALSE(conf.ClicksAhead());

  conf.Clicked(RowPair(2), 300);
  screen.Show(RowPair(2), kDrawn);
  EXPECT_EQ(conf.Look(look, 310), Verdict::kHold);  // taken, but still drawn
  screen.Show(RowPair(2), kGone);
  EXPECT_EQ(conf.Look(look, 450), Verdict::kMayClick);
  EXPECT_EQ(conf.Answers(), GameAnswers::kIgnoresClicks);
}

// Pair 2 of five in flight is never answered (a lost click) while the pairs around it are:
// once it outstays the grace nothing more goes; the pairs clicked after it are let settle,
// and only then is the board to be read again.
TEST(Confirmation, AnOutstayedPairInTheMiddleOfTheWindowStopsTheRunUntilTheRestSettle) {
  Confirmation conf;
  Screen screen;
  const PairLooker look = screen.Looker();
  LearntAtOnce(conf, screen);
  const std::int64_t grace = conf.GraceMs();
  for (int i = 2; i <= 5; ++i) conf.Clicked(RowPair(i), 10 * i);
  screen.Show(RowPair(3), kGone);  // later pairs answered, pair 2 not
  EXPECT_EQ(conf.Look(look, 60), Verdict::kMayClick);
  EXPECT_EQ(conf.Look(look, 20 + grace), Verdict::kMayClick);  // within its grace
  // Pair 2 outstays: nothing more is clicked; pairs 4 and 5 have not answered yet.
  EXPECT_EQ(conf.Look(look, 21 + grace), Verdict::kHold);
  EXPECT_EQ(conf.Look(look, 22 + grace), Verdict::kHold);
  screen.Show(RowPair(4), kGone);
  screen.Show(RowPair(5), kDrawn);
  EXPECT_EQ(conf.Look(look, 23 + grace), Verdict::kHold);  // pair 5 still drawn
  screen.Show(RowPair(5), kGone);
  EXPECT_EQ(conf.Look(look, 24 + grace), Verdict::kReadAgain);
  conf.Forget();
  EXPECT_TRUE(conf.Settled());

  // Had pair 2 been taken late instead, the run would have gone on without a read.
  Confirmation late;
  late.Clicked(RowPair(1), 0);
  Screen s2;
  const PairLooker look2 = s2.Looker();
  s2.Show(RowPair(1), kGone);
  late.Look(look2, 10);
  late.Clicked(RowPair(2), 10);
  late.Clicked(RowPair(3), 20);
  EXPECT_EQ(late.Look(look2, 11 + late.GraceMs()), Verdict::kHold);
  s2.Show(RowPair(2), kGone);
  s2.Show(RowPair(3), kGone);
  EXPECT_EQ(late.Look(look2, 12 + late.GraceMs()), Verdict::kMayClick);
  EXPECT_TRUE(late.Settled());
}

// A pair that links only through a pair in flight never goes ahead of it, in time or overdue,
// in any run: had the game lost one of its clicks, its link would be refused.
TEST(Confirmation, APairThatLinksOnlyThroughAnUnansweredPairWaitsForIt) {
  // A full board but for a pair in flight (emptied in the model) between two tiles of kind 5,
  // which link straight through its place only; a half-clicked pair likewise between kind 7.
  BoardGrid model;
  for (int index = 1; index <= kCellCount; ++index) model.At(index).kind = 100 + index;
  const TilePair inFlight{{5, 5}, {6, 5}};
  const TilePair half{{5, 9}, {6, 9}};
  for (const TilePair& p : {inFlight, half}) model.At(p.first).kind = model.At(p.second).kind = 0;
  model.At(CellPos{5, 4}).kind = model.At(CellPos{5, 6}).kind = 5;
  model.At(CellPos{5, 8}).kind = model.At(CellPos{5, 10}).kind = 7;
  const TilePair throughFlight{{5, 4}, {5, 6}};
  const TilePair throughHalf{{5, 8}, {5, 10}};
  model.At(CellPos{8, 7}).kind = model.At(CellPos{9, 7}).kind = 6;
  const TilePair free{{8, 7}, {9, 7}};

  Screen screen;
  const PairLooker look = screen.Looker();
  Confirmation conf;
  LearntAtOnce(conf, screen);
  ASSERT_EQ(conf.UsualAnswerMs(), 10);
  conf.Clicked(inFlight, 100);
  struct Case {
    const char* name;
    std::int64_t now;
    TilePair next;
    bool withHalf;
    bool may;
  };
  const Case cases[] = {
      {"in time: through the pair in flight", 105, throughFlight, false, false},
      {"in time: through the half pair", 105, throughHalf, true, false},
      {"in time: a pair that links anyway", 105, free, true, true},
      {"overdue: through the pair in flight", 111, throughFlight, false, false},
      {"overdue: through the half pair", 111, throughHalf, true, false},
      {"overdue: a pair that links anyway", 111, free, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TilePair> h = c.withHalf ? std::optional<TilePair>(half) : std::nullopt;
    EXPECT_EQ(conf.MayClick(model, c.next, c.now, h), c.may);
    EXPECT_EQ(model.At(inFlight.first).kind, 0);  // the model is as it was
    EXPECT_EQ(model.At(half.second).kind, 0);
  }
  // The pair outstays its grace: after the read, and in the next run, the same.
  std::int64_t now = 100 + conf.GraceMs() + 1;
  ASSERT_EQ(conf.Look(look, now), Verdict::kHold);
  ASSERT_EQ(conf.Look(look, now + 10), Verdict::kReadAgain);
  conf.Forget();
  conf.Clicked(inFlight, now += 20);
  EXPECT_FALSE(conf.MayClick(model, throughFlight, now + 1));
  EXPECT_TRUE(conf.MayClick(model, free, now + 1));
  conf.NewRun();
  EXPECT_FALSE(conf.MayClick(model, throughFlight, now + 1));
  conf.Forget();
  EXPECT_TRUE(conf.MayClick(model, throughFlight, now + 100));  // nothing unanswered
}

// Each run learns again whether the game takes clicks at once or while it draws (the next game
// may block clicks during its links), but a game that has ignored clicks is waited for for good.
TEST(Confirmation, ARunLearnsTheGameAgainUnlessItHasIgnoredClicks) {
  Confirmation conf;
  Screen screen;
  const PairLooker look = screen.Looker();
  conf.Clicked(RowPair(1), 0);
  screen.Show(RowPair(1), kGone);
  conf.Look(look, 10);
  ASSERT_EQ(conf.Answers(), GameAnswers::kWithoutLinks);
  conf.NewRun();
  EXPECT_EQ(conf.Answers(), GameAnswers::kUnknown);

  conf.Clicked(RowPair(2), 100);
  screen.Show(RowPair(2), kDrawn);
  conf.Look(look, 110);
  conf.Clicked(RowPair(3), 110);
  screen.Show(RowPair(2), kGone);
  ASSERT_EQ(conf.Look(look, 110 + conf.GraceMs()), Verdict::kClickAgain);
  conf.NewRun();
  EXPECT_EQ(conf.Answers(), GameAnswers::kIgnoresClicks);
}

// A game that finishes a pair in 150 ms showing nothing meanwhile, and ignores clicks till then:
// its first answer looks like a game that takes pairs at once, so one pair goes ahead; that one
// stays as it was long after the slow pair before went, so the game is learnt to ignore clicks
// and each pair from then on waits for the one before; the pair outstays (it may have lost a
// click) and the board is read again. Once the game answers at once for a while it is learnt
// afresh; another window is learnt afresh at once.
TEST(Confirmation, SilenceWhileAPairFinishesIsLearntAsAGameThatIgnoresClicks) {
  Confirmation conf;
  Screen screen;
  const PairLooker look = screen.Looker();
  conf.Clicked(RowPair(1), 0);
  EXPECT_EQ(conf.Look(look, 100), Verdict::kHold);
  screen.Show(RowPair(1), kGone);
  EXPECT_EQ(conf.Look(look, 150), Verdict::kMayClick);
  EXPECT_EQ(conf.Answers(), GameAnswers::kWithoutLinks);
  conf.Clicked(RowPair(2), 160);
  BoardGrid model;
  EXPECT_TRUE(conf.MayClick(model, RowPair(3), 170));
  conf.Clicked(RowPair(3), 170);  // ahead of pair 2's answer: ignored by the game
  EXPECT_FALSE(conf.MayClick(model, RowPair(4), 175));  // none ahead of pair 3 until it answers
  EXPECT_EQ(conf.Look(look, 200), Verdict::kHold);
  screen.Show(RowPair(2), kGone);
  EXPECT_EQ(conf.Look(look, 310), Verdict::kHold);  // pair 3 may still come
  EXPECT_FALSE(conf.MayClick(model, RowPair(4), 310));
  // Not outstayed by the grace (2 x 150 ms from its clicks): judged by the silence instead.
  EXPECT_EQ(conf.Look(look, 470), Verdict::kHold);
  EXPECT_EQ(conf.Answers(), GameAnswers::kWithoutLinks);
  EXPECT_EQ(conf.Look(look, 310 + 226), Verdict::kHold);
  EXPECT_EQ(conf.Answers(), GameAnswers::kIgnoresClicks);
  EXPECT_FALSE(conf.ClicksAhead());
  EXPECT_EQ(conf.Look(look, 310 + 227), Verdict::kHold);
  EXPECT_EQ(conf.Look(look, 310 + 228), Verdict::kReadAgain);
  conf.Forget();
  conf.NewRun();
  EXPECT_EQ(conf.Answers(), GameAnswers::kIgnoresClicks);  // for the next run too

  // It answers at once from now on: learnt afresh after kQuickAnswersToUnlearn pairs.
  std::int64_t now = 1100;
  for (int i = 0; i < kQuickAnswersToUnlearn; ++i) {
    EXPECT_EQ(conf.Answers(), GameAnswers::kIgnoresClicks);
    const TilePair pair = RowPair(5 + i % 4);
    conf.Clicked(pair, now);
    screen.Show(pair, kGone);
    EXPECT_EQ(conf.Look(look, now += 10), Verdict::kMayClick);
    screen.shown.erase(pair.first.column);
  }
  EXPECT_EQ(conf.Answers(), GameAnswers::kUnknown);

  // Learnt again; another game window is learnt afresh.
  conf.Clicked(RowPair(2), now);
  screen.Show(RowPair(2), kDrawn);
  conf.Look(look, now + 10);
  conf.Clicked(RowPair(3), now + 10);
  screen.Show(RowPair(2), kGone);
  screen.shown.erase(RowPair(3).first.column);
  ASSERT_EQ(conf.Look(look, now + 10 + conf.GraceMs()), Verdict::kClickAgain);
  conf.GameWindow(0x200);
  EXPECT_EQ(conf.Answers(), GameAnswers::kUnknown);
}

// The same silence after quick pairs (a game that answered in 20 ms): the first such pair may be
// a lost click (the selection need not show), so it outstays and the board is read again; a
// second before any pair clicked ahead is answered is the game's way, and is clicked again.
TEST(Confirmation, SilenceAfterQuickPairsIsALostClickOnceAndTheGamesWayTwice) {
  Confirmation conf;
  Screen screen;
  const PairLooker look = screen.Looker();
  conf.Clicked(RowPair(1), 0);
  screen.Show(RowPair(1), kGone);
  EXPECT_EQ(conf.Look(look, 20), Verdict::kMayClick);
  std::int64_t now = 20;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first" : "second");
    const TilePair before = RowPair(2 + 2 * round);
    const TilePair ahead = RowPair(3 + 2 * round);
    conf.Clicked(before, now);
    conf.Clicked(ahead, now + 5);  // ignored by the game
    screen.Show(before, kGone);
    now += 20;
    EXPECT_EQ(conf.Look(look, now), Verdict::kHold);
    now += 31;  // past half as long again as the 20 ms answers
    if (round == 0) {
      EXPECT_EQ(conf.Look(look, now), Verdict::kHold);
      EXPECT_EQ(conf.Answers(), GameAnswers::kWithoutLinks);
      now += conf.GraceMs();
      EXPECT_EQ(conf.Look(look, now), Verdict::kHold);
      EXPECT_EQ(conf.Look(look, now += 1), Verdict::kReadAgain);
      conf.Forget();
    } else {
      EXPECT_EQ(conf.Look(look, now), Verdict::kClickAgain);
      EXPECT_EQ(conf.Ignored(), ahead);
      EXPECT_EQ(conf.Answers(), GameAnswers::kIgnoresClicks);
    }
  }
}

// What the settling run does with the pairs that outstayed, by what the game shows of them.
TEST(Confirmation, OutstayedPairsAreCompletedReadAgainOrShowTheGameTakesNoInput) {
  struct Case {
    const char* name;
    PairLook shown;   // pair 1 after its grace
    bool seenBefore;  // an earlier pair of the run showed a sign of the game
    Verdict verdict;
  };
  constexpr CellLook kAs = CellLook::kAsAnalysed;
  constexpr CellLook kSel = CellLook::kChanged;
  const Case cases[] = {
      {"second click lost: the first tile selected", {kSel, kAs}, false, Verdict::kComplete},
      {"first click lost: the second tile selected", {kAs, kSel}, false, Verdict::kComplete},
      {"both lost, the game showed before", {kAs, kAs}, true, Verdict::kReadAgain},
      {"no sign yet: one pair is no proof", {kAs, kAs}, false, Verdict::kReadAgain},
      {"a blank picture", {CellLook::kBlank, CellLook::kBlank}, false, Verdict::kOutOfView},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Confirmation conf;
    Screen screen;
    const PairLooker look = screen.Looker();
    std::int64_t now = 0;
    if (c.seenBefore) {
      conf.Clicked(RowPair(5), now);
      screen.Show(RowPair(5), kGone);
      conf.Look(look, now += 10);
    }
    conf.Clicked(RowPair(1), now);
    screen.shown[1] = c.shown;
    now += conf.GraceMs() + 1;
    const Verdict first = conf.Look(look, now);
    if (c.verdict == Verdict::kOutOfView) {
      EXPECT_EQ(first, Verdict::kOutOfView);
      EXPECT_TRUE(conf.InFlight());  // kept for when the game shows again
      continue;
    }
    EXPECT_EQ(first, Verdict::kHold);  // outstayed: the rest settle first
    EXPECT_EQ(conf.Look(look, now + 1), c.verdict);
    if (c.verdict != Verdict::kComplete) continue;
    EXPECT_EQ(conf.Completion(), c.shown.first == kSel ? RowPair(1).second : RowPair(1).first);
    // Completed once: answered, the run goes on; unanswered, it is read again after the grace.
    EXPECT_EQ(conf.Look(look, now + 2), Verdict::kHold);
    EXPECT_EQ(conf.Look(look, now + 1 + conf.GraceMs()), Verdict::kHold);
    EXPECT_EQ(conf.Look(look, now + 2 + conf.GraceMs()), Verdict::kReadAgain);
  }
}

// A game whose input never arrives: the run's first three pairs outstay without a sign, read
// again after each, then the run hears that it takes no input.
TEST(Confirmation, ThreePairsWithoutAnySignMeanTheGameTakesNoInput) {
  Confirmation conf;
  Screen screen;
  const PairLooker look = screen.Looker();
  std::int64_t now = 0;
  for (int pair = 1; pair <= kDeafAfterPairs; ++pair) {
    conf.Clicked(RowPair(1), now);
    now += conf.GraceMs() + 1;
    EXPECT_EQ(conf.Look(look, now), Verdict::kHold);
    const Verdict v = conf.Look(look, now += 1);
    EXPECT_EQ(v, pair < kDeafAfterPairs ? Verdict::kReadAgain : Verdict::kDeaf) << pair;
    conf.Forget();
  }
  // A new run, and a sign of the game in it: no such word.
  conf.NewRun();
  for (int pair = 1; pair <= kDeafAfterPairs; ++pair) {
    conf.Clicked(RowPair(1), now);
    screen.shown[1] = {CellLook::kAsAnalysed, CellLook::kAsAnalysed};
    if (pair == 1) screen.Show(RowPair(1), kGone);
    conf.Look(look, now += 1);
    if (pair == 1) continue;
    now += conf.GraceMs() + 1;
    conf.Look(look, now);
    EXPECT_EQ(conf.Look(look, now += 1), Verdict::kReadAgain);
    conf.Forget();
  }
}

TEST(Confirmation, PairsThatCannotBeSeenAreForgottenAndTheClicksGoOn) {
  Confirmation conf;
  conf.Clicked(RowPair(1), 0);
  const PairLooker unreadable = [](const TilePair&) {
    return PairLook{CellLook::kUnreadable, CellLook::kUnreadable};
  };
  EXPECT_EQ(conf.Look(unreadable, 5), Verdict::kUnwatched);
  EXPECT_TRUE(conf.Settled());
}

// The grace follows the recent answers: after a stall it shrinks again once the game answers
// quickly, and a new window starts from the first grace.
TEST(Confirmation, TheGraceFollowsTheRecentAnswersAndLeavesAStallBehind) {
  Confirmation conf;
  Screen screen;
  const PairLooker look = screen.Looker();
  std::int64_t now = LearntAtOnce(conf, screen);
  EXPECT_EQ(conf.GraceMs(), kMinGraceMs);
  const auto answerIn = [&](std::int64_t ms) {
    const TilePair pair = RowPair(1);
    screen.shown.erase(pair.first.column);
    conf.Clicked(pair, now);
    screen.Show(pair, kGone);
    conf.Look(look, now += ms);
  };
  answerIn(900);  // the game stalled once
  EXPECT_EQ(conf.GraceMs(), 1800);
  for (std::size_t i = 0; i < kRecentAnswers; ++i) answerIn(10);
  EXPECT_EQ(conf.GraceMs(), kMinGraceMs);
  answerIn(900);
  conf.GameWindow(0x300);
  EXPECT_EQ(conf.GraceMs(), kFirstGraceMs);
}

// Pairs that outstayed without a sign of the game count once each towards "takes no input",
// however often the run is told to read again before it can (its half pair's click refused).
TEST(Confirmation, OutstayedPairsCountOnceTowardsTheGameTakingNoInput) {
  Confirmation conf;
  Screen screen;
  const PairLooker look = screen.Looker();
  conf.Clicked(RowPair(1), 0);
  conf.Clicked(RowPair(2), 5);
  const std::int64_t past = 5 + conf.GraceMs() + 1;
  EXPECT_EQ(conf.Look(look, past), Verdict::kHold);
  EXPECT_EQ(conf.Look(look, past + 1), Verdict::kReadAgain);
  EXPECT_EQ(conf.Look(look, past + 2), Verdict::kReadAgain);  // no read yet: the same two
  EXPECT_EQ(conf.Look(look, past + 3), Verdict::kReadAgain);
  conf.Forget();
  conf.Clicked(RowPair(3), past + 10);
  const std::int64_t third = past + 10 + conf.GraceMs() + 1;
  EXPECT_EQ(conf.Look(look, third), Verdict::kHold);
  EXPECT_EQ(conf.Look(look, third + 1), Verdict::kDeaf);  // the third pair without a sign
}

// Each transition of a pair in flight: (its state, the look, the time, the game model) ->
// (its next state, what the model learns, the verdict).
TEST(Confirmation, EachPairMovesByItsTransitionTable) {
  constexpr CellLook kAs = CellLook::kAsAnalysed;
  constexpr CellLook kSel = CellLook::kChanged;
  GameModel fresh;
  GameModel atOnce;  // takes pairs at once in 10 ms, clicking ahead proven
  atOnce.Taken(ClickedAs::kAlone, true, false, 10);
  atOnce.Taken(ClickedAs::kAheadOfUnanswered, true, false, 10);
  GameModel drawing;  // its first answer was a link, 20 ms after the clicks
  drawing.Taken(ClickedAs::kAlone, false, false, 20);
  GameModel slowPairBefore;  // a pair that went 150 ms after its clicks, at 300 ms
  slowPairBefore.Taken(ClickedAs::kAlone, true, false, 150);
  slowPairBefore.Gone(300, 150, true);
  GameModel suspecting = slowPairBefore;
  suspecting.SuspectSilence();
  GameModel ignoring;
  ignoring.IgnoresClicks();
  ASSERT_EQ(atOnce.Answers(), GameAnswers::kWithoutLinks);
  ASSERT_EQ(drawing.Answers(), GameAnswers::kUnknown);
  ASSERT_EQ(suspecting.Answers(), GameAnswers::kIgnoresClicks);  // after a slow pair: at once

  using S = PairState;
  using C = ClickedAs;
  using L = Learnt;
  using V = Verdict;
  const std::optional<PairState> leaves;
  struct Row {
    const char* name;
    S state;
    C as;
    std::int64_t clickedAt;
    PairLook look;
    std::int64_t now;
    const GameModel* game;
    PairPlace place;
    std::optional<PairState> next;
    L learnt;
    V verdict;
  };
  const PairPlace oldest{true, false, false};
  // clang-format off
  const Row rows[] = {
      {"blank",
       S::kClicked, C::kAlone, 0, {CellLook::kBlank, kAs}, 5, &atOnce, oldest, S::kClicked, L::kNothing, V::kOutOfView},
      {"unreadable",
       S::kClicked, C::kAlone, 0, {CellLook::kUnreadable, kAs}, 5, &atOnce, oldest, S::kClicked, L::kNothing, V::kUnwatched},
      {"taken, empty",
       S::kClicked, C::kAlone, 0, {kGone, kGone}, 5, &atOnce, oldest, leaves, L::kTakenGone, V::kMayClick},
      {"taken, linked",
       S::kClicked, C::kAlone, 0, {kDrawn, kDrawn}, 5, &atOnce, oldest, S::kDrawn, L::kTaken, V::kMayClick},
      {"completed, then taken",
       S::kCompleted, C::kAlone, 0, {kGone, kGone}, 5, &atOnce, oldest, leaves, L::kTakenGone, V::kMayClick},
      {"no answer, not the oldest",
       S::kClicked, C::kAlone, 0, {kAs, kAs}, 900, &atOnce, {false, false, false}, S::kClicked, L::kNothing, V::kMayClick},
      {"no answer, within the grace",
       S::kClicked, C::kAlone, 0, {kAs, kAs}, kMinGraceMs, &atOnce, oldest, S::kClicked, L::kNothing, V::kMayClick},
      {"no answer, past the grace",
       S::kClicked, C::kAlone, 0, {kAs, kAs}, kMinGraceMs + 1, &atOnce, oldest, S::kClicked, L::kOutstayed, V::kHold},
      {"one tile selected, past the grace",
       S::kClicked, C::kAlone, 0, {kSel, kAs}, kMinGraceMs + 1, &atOnce, oldest, S::kClicked, L::kOutstayed, V::kHold},
      {"no sign of the game in this run yet: the first grace",
       S::kClicked, C::kAlone, 0, {kAs, kAs}, kFirstGraceMs, &atOnce, {true, false, false, false}, S::kClicked, L::kNothing, V::kMayClick},
      {"no sign of the game in this run yet: past it",
       S::kClicked, C::kAlone, 0, {kAs, kAs}, kFirstGraceMs + 1, &atOnce, {true, false, false, false}, S::kClicked, L::kOutstayed, V::kHold},
      {"past the grace while the run settles",
       S::kClicked, C::kAlone, 0, {kAs, kAs}, 900, &atOnce, {true, false, true}, S::kClicked, L::kNothing, V::kMayClick},
      {"first grace on a game not seen yet",
       S::kClicked, C::kAlone, 0, {kAs, kAs}, kFirstGraceMs, &fresh, oldest, S::kClicked, L::kNothing, V::kMayClick},
      {"ahead, the pair before went: not yet",
       S::kClicked, C::kAheadOfUnanswered, 170, {kAs, kAs}, 300 + 225, &slowPairBefore, oldest, S::kClicked, L::kNothing, V::kMayClick},
      {"ahead, the pair before went long ago",
       S::kClicked, C::kAheadOfUnanswered, 170, {kAs, kAs}, 300 + 226, &slowPairBefore, oldest, S::kSuspect, L::kSilence, V::kHold},
      {"ahead, long after, once more",
       S::kClicked, C::kAheadOfUnanswered, 170, {kAs, kAs}, 300 + 226, &suspecting, oldest, leaves, L::kIgnoresClicks, V::kClickAgain},
      {"suspect: outstays by the grace",
       S::kSuspect, C::kAheadOfUnanswered, 170, {kAs, kAs}, 170 + 301, &slowPairBefore, oldest, S::kSuspect, L::kOutstayed, V::kHold},
      {"ahead of a link: before the input lag",
       S::kClicked, C::kAheadOfDrawn, 0, {kAs, kAs}, 124, &drawing, oldest, S::kClicked, L::kNothing, V::kMayClick},
      {"ahead of a link: the link gone, past the lag",
       S::kClicked, C::kAheadOfDrawn, 0, {kAs, kAs}, 125, &drawing, oldest, leaves, L::kIgnoresClicks, V::kClickAgain},
      {"ahead of a link: one tile selected",
       S::kClicked, C::kAheadOfDrawn, 0, {kSel, kAs}, 125, &drawing, oldest, S::kClicked, L::kNothing, V::kMayClick},
      {"ahead of a link that still shows",
       S::kClicked, C::kAheadOfDrawn, 0, {kAs, kAs}, 1000, &drawing, {true, true, false}, S::kClicked, L::kNothing, V::kMayClick},
      {"ahead of a link that shows too long",
       S::kClicked, C::kAheadOfDrawn, 0, {kAs, kAs}, kMaxGraceMs + 1, &drawing, {true, true, false}, S::kClicked, L::kOutstayed, V::kHold},
      {"a test of a game that ignores clicks, ignored",
       S::kClicked, C::kAheadOfDrawn, 0, {kAs, kAs}, kFirstGraceMs / 2, &ignoring, oldest, leaves, L::kIgnoresClicks, V::kClickAgain},
      {"ahead on a game that takes clicks: the grace only",
       S::kClicked, C::kAheadOfDrawn, 0, {kAs, kAs}, 200, &atOnce, oldest, S::kClicked, L::kNothing, V::kMayClick},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PairInFlight p;
    p.pair = RowPair(1);
    p.state = r.state;
    p.clickedAs = r.as;
    p.clickedAtMs = r.clickedAt;
    const PairStep step = StepPair(p, r.look, r.now, *r.game, r.place);
    EXPECT_EQ(step.next, r.next);
    EXPECT_EQ(step.learnt, r.learnt);
    EXPECT_EQ(step.verdict, r.verdict);
  }
}

}  // namespace
}  // namespace lanxi
