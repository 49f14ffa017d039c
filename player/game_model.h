// What a clearing run believes of the game in one window: how it answers a pair (at once, with
// a link it draws while it takes clicks, or ignoring clicks until it has finished the pair),
// whether clicking ahead has been proven on it, and how long it has taken to answer lately.
// The confirmation tells it what it saw; it is the only place that learns, and every time-out
// of a pair comes from it (Deadline).
//
// clang-format off
// | belief          | learnt from                                   | tested again, dropped                      |
// |-----------------|-----------------------------------------------|--------------------------------------------|
// | kWithoutLinks   | a first answer that is the empty place        | an answer that is a link: kUnknown         |
// | kTakesClicks    | a pair taken while the pair before was drawn  | each run learns again                      |
// | kIgnoresClicks  | a pair clicked ahead found ignored (after     | a test pair goes ahead at each run's first |
// |                 | quick pairs, the second; after a slow pair,   | chance and every kPairsBetweenTests pairs: |
// |                 | the first)                                    | taken, dropped; 8 quick pairs: dropped     |
// | proven          | a pair clicked ahead of an answer was taken   | a new run; learnt to ignore clicks         |
// | usual answer    | the slowest of the last kRecentAnswers        | follows them: a stall is left behind       |
// Everything is learnt afresh for another window.
// clang-format on
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lanxi {

// How long a clicked pair may show no answer of the game before the board is read again, in
// ms: twice the usual answer (the slowest of the last kRecentAnswers), within these bounds. A
// pair the game has taken may stay drawn up to kMaxGraceMs.
inline constexpr std::int64_t kMinGraceMs = 250;
inline constexpr std::int64_t kMaxGraceMs = 2000;
inline constexpr std::int64_t kFirstGraceMs = 500;
inline constexpr std::size_t kRecentAnswers = 8;
// This many pairs in a row gone at once (in under half the time the game took when it was
// learnt to ignore clicks) and the game is learnt afresh.
inline constexpr int kQuickAnswersToUnlearn = 8;
// A pair before that took this long to go (ms) and a pair clicked ahead that stays as it was
// after it: the game finishes its pairs over a while and ignores clicks meanwhile, at the first
// such pair (after quicker pairs, at the second: the first may be a lost click).
inline constexpr std::int64_t kSlowFinishMs = 100;
// On a game believed to ignore clicks, one pair goes ahead as a test of that belief at the
// first chance of each run (a new deal may answer otherwise), and within a run after this many
// pairs waited for; each test the game fails doubles the wait, up to kMaxPairsBetweenTests. A
// failed test costs about one pair's wait.
inline constexpr int kPairsBetweenTests = 32;
inline constexpr int kMaxPairsBetweenTests = 128;

// What the run believes about the way the game answers a pair.
enum class GameAnswers {
  kUnknown,       // not seen yet: one pair unanswered at a time
  kWithoutLinks,  // a taken pair goes at once: the run clicks ahead
  kTakesClicks,   // it draws links and takes clicks meanwhile: the run clicks ahead
  // It ignores clicks while it finishes a pair, drawing a link or showing nothing meanwhile:
  // each pair waits for the empty place of the one before.
  kIgnoresClicks,
};

// How a pair's clicks met the pairs before it.
enum class ClickedAs {
  kAlone,              // nothing before it unanswered or drawn
  kAheadOfUnanswered,  // a pair before had not answered yet
  kAheadOfDrawn,       // a pair before was taken but still drawn
  kUntimed,            // in flight while the game's picture was gone: its time says nothing
};
inline bool Ahead(ClickedAs as) {
  return as == ClickedAs::kAheadOfUnanswered || as == ClickedAs::kAheadOfDrawn;
}

// The waits a pair's look is judged by; Deadline gives each.
enum class Wait {
  kAnswer,           // the grace: unanswered longer, it outstayed
  kInputLag,         // before this, a pair clicked during a link cannot be found ignored
  kAfterPairBefore,  // from the pair before's going: a pair clicked ahead of it was ignored
  kLink,             // a link drawn (or a pair clicked during one) longer is no link
  // The grace of a run that has seen no sign of the game yet: a game busy for a moment (just
  // dealt, or starved by the machine) is not yet a game that takes no input.
  kFirstSign,
};

class GameModel {
 public:
  // The game window the run reads (0: the screen): another one is learnt afresh.
  void ForWindow(std::uintptr_t window);
  // A run starts: how the game answers is learnt again, unless it has shown that it ignores
  // clicks while it finishes a pair (a lost click on such a game would look like a game that
  // takes them).
  void NewRun();

  GameAnswers Answers() const { return answers_; }
  bool ClicksAhead() const {
    return answers_ == GameAnswers::kWithoutLinks || answers_ == GameAnswers::kTakesClicks;
  }
  // A pair clicked ahead of another's answer has been taken: more than two may go unanswered.
  bool Proven() const { return proven_; }
  // The slowest of the last answers, in ms; -1 before the first.
  std::int64_t UsualAnswerMs() const;
  // The one rule for every time-out of a pair, in ms.
  std::int64_t Deadline(Wait wait) const;
  // When the last pair was seen gone and how long after its clicks; -1: none yet.
  std::int64_t LastGoneAtMs() const { return lastGoneAtMs_; }
  std::int64_t LastGoneTookMs() const { return lastGoneTookMs_; }
  bool SilenceSuspected() const { return silenceSuspected_; }

  // The game took a pair clicked `as` (shown gone at once or drawn, `drawnBefore`: a pair before
  // it still drawn); `tookMs`: how long its answer took (-1: not timed).
  void Taken(ClickedAs as, bool gone, bool drawnBefore, std::int64_t tookMs);
  // A pair seen leaving the screen `tookMs` after its clicks; `atFirstLook`: gone as soon as it
  // answered, no link drawn.
  void Gone(std::int64_t nowMs, std::int64_t tookMs, bool atFirstLook);
  // A pair clicked ahead stayed as it was while the pair before finished, the first time: it
  // may be a lost click, and outstays as such; after a slow pair before, the game is learnt to
  // ignore clicks all the same. The second time (SilenceSuspected) it is the game's way.
  void SuspectSilence();
  // The game ignored a pair clicked ahead: from now on each pair waits for the one before.
  void IgnoresClicks();
  // A pair waited for on a game believed to ignore clicks; whether the next may go ahead as a
  // test of that belief (it is then counted as made).
  bool TestDue() const;
  void PairWaitedFor() { ++pairsSinceTest_; }
  void TestMade() { pairsSinceTest_ = 0; }

 private:
  std::uintptr_t window_ = 0;  // the window all of this belongs to
  GameAnswers answers_ = GameAnswers::kUnknown;
  bool proven_ = false;
  // A pair clicked ahead was found ignored while the pair before finished: once more, and the
  // game is learnt to ignore clicks meanwhile.
  bool silenceSuspected_ = false;
  std::array<std::int64_t, kRecentAnswers> recentAnswersMs_{};  // oldest overwritten first
  std::size_t answersSeen_ = 0;
  std::int64_t lastGoneAtMs_ = -1;
  std::int64_t lastGoneTookMs_ = -1;
  // How long the pair took to go when the game was learnt to ignore clicks, and how many pairs
  // in a row have gone in under half of that since.
  std::int64_t slowFinishMs_ = -1;
  int quickAnswers_ = 0;
  // The test of kIgnoresClicks: pairs waited for since the last, and how many make the next.
  int pairsSinceTest_ = 0;
  int pairsBetweenTests_ = kPairsBetweenTests;
};

}  // namespace lanxi
