// The confirmation of a clearing run: the pairs it clicked that the game has not done with yet,
// each in a named state, and the run's phase. The run tells it which pair was clicked, asks it
// what the game shows now (it looks at the pairs itself, through the run's reads), and whether
// the next pair may go. What it sees is learnt by the game model (player/game_model.h), which
// also gives every time-out. It knows nothing of the window, the clicks or the board's reads:
// a look at a pair is given to it as a function.
//
// A pair moves between its states only by StepPair (its state, the look, the time, the game
// model, its place among the others); drawn and stale pairs only leave. Oldest: no pair before
// it is unanswered; "ahead": clicked while a pair before was unanswered or drawn.
// clang-format off
// | state     | look               | when                                 | next      | learnt    | verdict     |
// |-----------|--------------------|--------------------------------------|-----------|-----------|-------------|
// | in flight | blank              |                                      | same      |           | kOutOfView  |
// | in flight | unreadable         |                                      | (all go)  |           | kUnwatched  |
// | in flight | taken, empty       |                                      | (leaves)  | taken     | look on     |
// | in flight | taken, drawn       |                                      | kDrawn    | taken     | look on     |
// | kClicked  | as it was; ahead,  | kAfterPairBefore past the going of   | kSuspect  | silence   | kHold       |
// |           | oldest             | the pair before                      |           |           |             |
// | kClicked  | (the same)         | silence suspected, or a test of a    | (leaves)  | ignores   | kClickAgain |
// |           |                    | game believed to ignore clicks       |           |           |             |
// | in flight | as it was; ahead   | nothing drawn, past kInputLag; game  | (leaves)  | ignores   | kClickAgain |
// |           | of a link, oldest  | not known yet (or under test)        |           |           |             |
// | in flight | no answer, oldest  | past kAnswer (kLink: clicked during  | same      | outstayed | kHold       |
// |           |                    | a link on a game not known yet)      |           |           |             |
// | kDrawn    | empty              |                                      | (leaves)  | gone      |             |
// | kDrawn    | still shows        | past kLink                           | (leaves)  |           |             |
// clang-format on
//
// Once the run settles every pair in flight is looked at; when all have outstayed and none is
// drawn: one that shows one tile selected is completed (kCompleted, verdict kComplete), else
// each becomes kOutstayed (counted once towards kDeaf) and the board is read again
// (kReadAgain). After that read the kOutstayed pairs are kStale: the game may still take them
// (LateGone), for kLink.
//
// clang-format off
// | phase     | entered                             | left                                | the run meanwhile         |
// |-----------|-------------------------------------|-------------------------------------|---------------------------|
// | kFlowing  | a run starts; an answer in kCareful | a pair outstays                     | clicks ahead where it may |
// | kSettling | the oldest pair outstayed           | all taken (kFlowing); a read        | clicks nothing            |
// |           |                                     | (kCareful)                          |                           |
// | kCareful  | a read that outstayed pairs brought | a pair is answered                  | one pair at a time        |
// clang-format on
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "board/board_grid.h"
#include "board/cell_reads.h"
#include "player/game_model.h"
#include "record/flight_recorder.h"
#include "solver/pair_finder.h"

namespace lanxi {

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
  bool AsAnalysed() const {
    return first == CellLook::kAsAnalysed && second == CellLook::kAsAnalysed;
  }
};

using PairLooker = std::function<PairLook(const TilePair&)>;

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

// Where a pair the run clicked stands.
enum class PairState {
  kClicked,    // its clicks went; no answer seen yet
  kSuspect,    // found ignored once while the pair before finished: it may be a lost click
  kCompleted,  // one tile showed selected after its grace; the other was clicked once more
  kOutstayed,  // no answer after its grace, and the rest settled: the board is read again
  kDrawn,      // taken; its link or selection still shows
  kStale,      // outstayed before the last read: the game may take it yet
};

struct PairInFlight {
  TilePair pair;
  PairState state = PairState::kClicked;
  ClickedAs clickedAs = ClickedAs::kAlone;
  std::int64_t clickedAtMs = 0;
  bool posted = false;  // its clicks were posted to the game's window
  bool InFlight() const { return state != PairState::kDrawn && state != PairState::kStale; }
};

// What a look at one pair in flight says: where it goes (none: it leaves the confirmation),
// what the game model learns, and the verdict (kMayClick: nothing to say, the next is looked at).
enum class Learnt { kNothing, kTaken, kTakenGone, kSilence, kIgnoresClicks, kOutstayed };
struct PairStep {
  std::optional<PairState> next;
  Learnt learnt = Learnt::kNothing;
  Verdict verdict = Verdict::kMayClick;
};
// Where the pair stands among the others at this look.
struct PairPlace {
  bool oldest = false;       // no pair clicked before it is still unanswered
  bool drawnBefore = false;  // a pair clicked before it still shows drawn
  bool settling = false;     // the run settles: the pair is looked at, not judged
  bool signInRun = true;     // a pair of this run has shown a sign of the game
};
// The transition of one pair in flight (see the table above).
PairStep StepPair(const PairInFlight& pair, const PairLook& look, std::int64_t nowMs,
                  const GameModel& game, PairPlace place);

// The run's phase, as the table above says.
enum class RunPhase { kFlowing, kSettling, kCareful };

class Confirmation {
 public:
  // Where the answers it sees are written (none: nowhere). The program run's.
  FlightRecorder* recorder = nullptr;

  void NewRun();
  // The game window the run reads (0: the screen). What was learnt belongs to one window.
  void GameWindow(std::uintptr_t window) { game_.ForWindow(window); }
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
  // whose second click has not gone yet): only when it links on the model with their tiles
  // still in place, so that a lost click costs its own pair and never makes another refused.
  bool MayClick(BoardGrid& model, const TilePair& next, std::int64_t nowMs,
                const std::optional<TilePair>& halfClicked = std::nullopt) const;
  // Whether the run clicks ahead of the pairs before now: the game takes clicks at once or while
  // it draws, and no pair of this run's last read is still unanswered.
  bool ClicksAheadNow() const { return ClicksAhead() && phase_ != RunPhase::kCareful; }
  std::int64_t UsualAnswerMs() const { return game_.UsualAnswerMs(); }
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
  bool Settled() const;
  bool InFlight() const;
  // Whether a posted pair has shown an answer since the last ForgetPostedAnswers.
  bool PostedAnswered() const { return postedAnswered_; }
  void ForgetPostedAnswers() { postedAnswered_ = false; }

  std::int64_t GraceMs() const { return game_.Deadline(Wait::kAnswer); }
  GameAnswers Answers() const { return game_.Answers(); }
  bool ClicksAhead() const { return game_.ClicksAhead(); }

 private:
  // The drawn pairs, oldest first, until one still shows.
  void LookAtDrawn(const PairLooker& look, std::int64_t nowMs);
  // The stale pairs: those the game has taken since the read go into LateGone.
  void LookAtStale(const PairLooker& look, std::int64_t nowMs);
  // What a step taught, applied to the game model and the pair.
  void Apply(std::size_t index, const PairStep& step, const PairLook& look, std::int64_t nowMs,
             bool drawnBefore);
  // Every pair in flight outstayed and none is drawn: complete one, say deaf, or read again.
  Verdict Settle(const PairLooker& look, std::int64_t nowMs);
  // A pair clicked ahead is unanswered on a game not yet seen to take such pairs: no other
  // goes ahead of it until it answers or is found ignored.
  bool AwaitingProof() const;
  std::size_t PairsInFlightAllowed() const {
    return game_.Proven() ? kMaxPairsInFlight : kUnprovenPairsInFlight;
  }
  // On a game believed to ignore clicks, nothing goes ahead but a test of that, now and then.
  Verdict TestOrHold();
  bool AnyDrawn() const;
  void Drop(PairState state);

  GameModel game_;                       // the game window's: what the run believes of the game
  std::vector<PairInFlight> pairs_;      // the read's (stale ones outlive it by kLink); click order
  RunPhase phase_ = RunPhase::kFlowing;  // the run's
  // The run's pairs that outstayed with no sign of the game while it showed; none once any pair
  // of the run showed a sign.
  std::optional<int> silentOutstays_ = 0;
  std::int64_t staleSinceMs_ = -1;  // the read's: when the stale pairs were first looked at
  bool postedAnswered_ = false;     // since ForgetPostedAnswers
  TilePair ignored_{};              // the last kClickAgain's
  CellPos completion_{};            // the last kComplete's
  std::vector<TilePair> lateGone_;  // the last look's
};

}  // namespace lanxi
