// The confirmation of a clearing run: the pairs it clicked whose answers the game has not shown
// yet (pairs in flight), the pairs the game took but still draws, what the run has learnt of
// how the game answers, and the grace a pair gets. The run tells it which pair was clicked,
// asks it what the game shows now (it looks at the pairs itself, through the run's reads), and
// whether the next pair may go. It knows nothing of the window, the clicks or the board's
// reads: a look at a pair is given to it as a function.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "board/board_grid.h"
#include "board/cell_reads.h"
#include "record/flight_recorder.h"
#include "solver/pair_finder.h"

namespace lanxi {

// How long a clicked pair may show no answer of the game before the board is read again, in
// ms: twice the slowest answer seen so far in this program run, within these bounds. A pair the
// game has taken may stay drawn up to kMaxGraceMs.
inline constexpr std::int64_t kMinGraceMs = 250;
inline constexpr std::int64_t kMaxGraceMs = 2000;
inline constexpr std::int64_t kFirstGraceMs = 500;

// At most this many pairs go unanswered at once while the run clicks ahead. Under Wine a pair's
// answer shows some 9 ms after its second click (30 ms under load); a 60 Hz composited screen
// adds up to two frames: about 50 ms, five pairs at the timer's pace. Six keeps the pace
// through that; more would only let a lost click mislead more pairs.
inline constexpr std::size_t kMaxPairsInFlight = 6;
// Until a pair clicked while another was unanswered has been answered, at most this many go
// unanswered: a game that ignores clicks while it finishes a pair, showing nothing meanwhile,
// looks at first like one that takes pairs at once.
inline constexpr std::size_t kUnprovenPairsInFlight = 2;
// A run's pairs that outstayed their grace with no sign at all of the game (no selection, no
// link, no empty place) before the run says that the game takes no input.
inline constexpr int kDeafAfterPairs = 3;
// This many pairs in a row gone at once (in under half the time the game took when it was
// learnt to ignore clicks) and the game is learnt afresh.
inline constexpr int kQuickAnswersToUnlearn = 8;
// A pair before that took this long to go (ms) and a pair clicked ahead that stays as it was
// after it: the game finishes its pairs over a while and ignores clicks meanwhile, at the first
// such pair (after quicker pairs, at the second: the first may be a lost click).
inline constexpr std::int64_t kSlowFinishMs = 100;

// A pair's two cells as the game shows them now.
struct PairLook {
  CellLook first = CellLook::kAsAnalysed;
  CellLook second = CellLook::kAsAnalysed;
  bool Unreadable() const {
    return first == CellLook::kUnreadable || second == CellLook::kUnreadable;
  }
  // A cell shows no picture of the game (the run has checked the window: it shows nothing).
  bool Blank() const { return first == CellLook::kBlank || second == CellLook::kBlank; }
  // Both differ from their samples: linked, selected or empty.
  bool Taken() const { return first != CellLook::kAsAnalysed && second != CellLook::kAsAnalysed; }
  bool Gone() const { return first == CellLook::kEmpty && second == CellLook::kEmpty; }
  // Either differs: the game did something with the pair's clicks.
  bool Touched() const { return first != CellLook::kAsAnalysed || second != CellLook::kAsAnalysed; }
};

using PairLooker = std::function<PairLook(const TilePair&)>;

// What the run believes about the way the game answers a pair, learnt within the program run.
enum class GameAnswers {
  kUnknown,       // not seen yet: one pair unanswered at a time
  kWithoutLinks,  // a taken pair goes at once: the run clicks ahead
  kTakesClicks,   // it draws links and takes clicks meanwhile: the run clicks ahead
  // It ignores clicks while it finishes a pair, drawing a link or showing nothing meanwhile:
  // each pair waits for the empty place of the one before.
  kIgnoresClicks,
};

// What the run does after a look.
enum class Verdict {
  kMayClick,    // the next pair may go (MayClick says whether this one)
  kHold,        // nothing is clicked this tick
  kClickAgain,  // the game ignored Ignored(): click it again (nothing else this tick)
  kReadAgain,   // a pair outstayed its grace and the rest have settled: read the board afresh
  kUnwatched,   // the pairs cannot be seen (no window): they are forgotten, the clicks go on
  // A pair outstayed with one tile shown changed (selected) and the other as it was: one of
  // its clicks was lost. Click Completion() once, then the rest settle as before.
  kComplete,
  kOutOfView,  // a look found no picture of the game: nothing may be clicked until it shows
  kDeaf,       // the run's first pairs had no answer at all: the game takes no input
};

class Confirmation {
 public:
  // Where the answers it sees are written (none: nowhere).
  FlightRecorder* recorder = nullptr;

  // A run starts: what the game does is learnt again, unless it has shown that it ignores clicks
  // while it finishes a pair (a lost click on such a game would look like a game that takes
  // them).
  void NewRun();
  // The game window the run reads (0: the screen). What was learnt belongs to one window: a
  // new one is learnt afresh.
  void GameWindow(std::uintptr_t window);
  // The pair's clicks were made at nowMs.
  void Clicked(const TilePair& pair, std::int64_t nowMs, bool posted = false);
  // Looks at the pairs, oldest first, and says what the run may do now.
  Verdict Look(const PairLooker& look, std::int64_t nowMs);
  // A look when the next clicks are due, at the pair clicked last (the newest in flight, else
  // `halfClicked`, whose first click went): the look of the tick came just after its clicks, too
  // soon to show their answer, and the game may have gone dark since. kOutOfView when that pair
  // shows no picture of the game; kMayClick otherwise (nothing else is judged, nothing learnt).
  Verdict LookBeforeClicks(const PairLooker& look, const TilePair& halfClicked) const;
  // Whether `next` may be clicked ahead of the pairs in flight and of `halfClicked` (a pair
  // whose second click has not gone yet). While the game answers each pair as soon as the
  // pairs before it were answered, it may: the game takes the clicks in their order. Once a
  // pair is overdue (unanswered longer than any of the last answers took), or the game has lost
  // a pair in this run, only when it links on the model with the unanswered pairs' tiles still
  // in place, so that a pair the game lost cannot make it a refused one.
  bool MayClick(BoardGrid& model, const TilePair& next, std::int64_t nowMs,
                const std::optional<TilePair>& halfClicked = std::nullopt) const;
  // Whether the run clicks ahead of the pairs before now: the game takes clicks at once or while
  // it draws, and no pair of this run's last read is still unanswered.
  bool ClicksAheadNow() const { return ClicksAhead() && !cautious_; }
  // How long the last answers took at most, in ms; -1 before the first.
  std::int64_t UsualAnswerMs() const;
  // The pair the game ignored (after kClickAgain).
  const TilePair& Ignored() const { return ignored_; }
  // The place to click to complete a pair whose other tile the game shows selected (after
  // kComplete).
  CellPos Completion() const { return completion_; }
  // Of these pairs, the first whose one tile shows changed (selected) while the other shows as
  // analysed: the place that completes it. Blank or unreadable looks complete nothing.
  static std::optional<CellPos> HalfShown(const PairLooker& look, std::span<const TilePair> pairs);
  // The pairs clicked and not yet answered, oldest first.
  std::vector<TilePair> Unanswered() const;
  // The game's picture was gone for a while: how long the pairs in flight take to answer says
  // nothing of the game, nor what answers them first.
  void PictureWasGone();
  // The board was read afresh (or the run stopped): nothing is in flight or drawn any longer.
  // After kReadAgain, the pairs that outstayed are still watched: a game that fell behind may
  // take them after that read, and the model must then lose them too (LateGone).
  void Forget();
  // The pairs that outstayed before the last read and that the game has shown gone since (by
  // the last Look): the model still has them as tiles.
  const std::vector<TilePair>& LateGone() const { return lateGone_; }
  // No pair in flight and none drawn: a no-pair report or a fresh read may go.
  bool Settled() const { return flights_.empty() && drawn_.empty(); }
  // Looks at the drawn pairs only; true when none is left.
  bool DrawnGone(const PairLooker& look, std::int64_t nowMs);
  bool InFlight() const { return !flights_.empty(); }
  // Whether a posted pair has shown an answer since the last ForgetPostedAnswers.
  bool PostedAnswered() const { return postedAnswered_; }
  void ForgetPostedAnswers() { postedAnswered_ = false; }

  std::int64_t GraceMs() const;
  GameAnswers Answers() const { return answers_; }
  bool ClicksAhead() const {
    return answers_ == GameAnswers::kWithoutLinks || answers_ == GameAnswers::kTakesClicks;
  }

 private:
  struct Flight {
    TilePair pair;
    std::int64_t clickedAtMs = 0;
    bool clickedWhileDrawn = false;  // a pair before was taken but still drawn
    bool clickedWhileBusy = false;   // a pair before was unanswered or still drawn
    bool posted = false;
    bool completed = false;  // its lost click was made up for once (kComplete)
    bool untimed = false;    // in flight while the picture was gone
    bool judged = false;     // found ignored while the pair before finished, once
  };
  // The first look that shows the game took the pair; `timed`: looked at as soon as it could
  // answer (the oldest in flight), so that the time it took is its answer's.
  void Answered(const Flight& flight, const PairLook& look, std::int64_t nowMs, bool timed);
  // Whether the oldest pair in flight waited longer than it may.
  bool Outstayed(const Flight& flight, std::int64_t nowMs) const;
  // Whether the oldest pair, clicked while the pair before was drawn, was ignored by the game.
  bool IgnoredWhileDrawn(const Flight& flight, const PairLooker& look, std::int64_t nowMs);
  // Whether the oldest pair, clicked while the pair before had not answered yet, stays as it
  // was long after that one went: the game ignored it while it finished the pair before,
  // showing nothing meanwhile.
  bool IgnoredWhileFinishing(const Flight& flight, std::int64_t nowMs) const;
  // Whether the pair is one IgnoredWhileFinishing judges: clicked ahead on a game not yet seen
  // to take that, and the pair before has gone since.
  bool FinishingWatched(const Flight& flight) const;
  // The game has shown that it ignores clicks while it finishes a pair: from now on each pair
  // waits for the one before to go; LearnIgnoresClicks also drops what is in flight, to click
  // the ignored pair again.
  void TakeToIgnoreClicks();
  void LearnIgnoresClicks(const Flight& ignored);
  // What a pair seen gone says of the game: how long it took, and whether a game learnt to
  // ignore clicks now answers at once.
  void SeenGone(const Flight& flight, bool atFirstLook, std::int64_t nowMs);
  // The outstayed pairs of the settling run: a lost click to make up for, the run's first pairs
  // all unanswered, or a read of the board.
  Verdict Settle(const PairLooker& look, std::int64_t nowMs);
  // A pair clicked ahead is unanswered on a game not yet seen to take such pairs: no other
  // goes ahead of it until it answers or is found ignored.
  bool AwaitingProof() const;
  std::size_t PairsInFlightAllowed() const {
    return proven_ ? kMaxPairsInFlight : kUnprovenPairsInFlight;
  }

  std::deque<Flight> flights_;         // clicked, no answer seen yet; oldest first
  std::deque<Flight> drawn_;           // taken, not yet seen leaving the screen; oldest first
  std::int64_t slowestAnswerMs_ = -1;  // -1: none seen yet
  // The times of the last answers (ms), oldest overwritten first.
  static constexpr std::size_t kRecentAnswers = 8;
  std::array<std::int64_t, kRecentAnswers> recentAnswersMs_{};
  std::size_t answersSeen_ = 0;
  // A pair outstayed its grace in this run: the game loses clicks or fell behind, and no pair
  // goes ahead of one it needs gone.
  bool lostOne_ = false;
  GameAnswers answers_ = GameAnswers::kUnknown;
  // A pair clicked while another was unanswered has been answered: the game takes clicks ahead.
  bool proven_ = false;
  // A pair clicked ahead was found ignored while the pair before finished: once more, and the
  // game is learnt to ignore clicks meanwhile.
  bool silenceSuspected_ = false;
  std::uintptr_t window_ = 0;
  std::int64_t lastGoneAtMs_ = -1;    // when the last pair was seen gone
  std::int64_t lastGoneTookMs_ = -1;  // and how long after its clicks
  // How long the pair took to go when the game was learnt to ignore clicks, and how many pairs
  // in a row have gone in under half of that since.
  std::int64_t slowFinishMs_ = -1;
  int quickAnswers_ = 0;
  // This run: whether any pair showed any sign of the game, and how many outstayed without one.
  bool signInRun_ = false;
  int silentOutstays_ = 0;
  CellPos completion_{};
  bool settling_ = false;  // a pair outstayed: nothing more goes until the board is read again
  // After a read that an outstayed pair brought, one pair at a time until one is answered: a
  // game that fell behind would otherwise get the same pairs again while it still has them.
  bool cautious_ = false;
  bool postedAnswered_ = false;
  TilePair ignored_{};
  // The outstayed pairs of a kReadAgain until the read, then watched for kMaxGraceMs.
  std::vector<TilePair> outstayed_;
  std::vector<TilePair> stale_;
  std::int64_t staleSinceMs_ = 0;
  bool readAgainSaid_ = false;
  std::vector<TilePair> lateGone_;
};

}  // namespace lanxi
