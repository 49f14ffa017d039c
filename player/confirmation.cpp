#include "player/confirmation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "player/run_records.h"
#include "solver/link_tests.h"

namespace lanxi {

namespace {

// Whether the oldest unanswered pair is one that the going of the pair before judges: clicked
// ahead on a game not yet seen to take that (or believed to ignore it: a test), and the pair
// before has gone since.
bool FinishingWatched(const PairInFlight& p, const GameModel& game, bool drawnBefore) {
  if (game.Proven() || p.state == PairState::kSuspect || !Ahead(p.clickedAs) || drawnBefore)
    return false;
  if (game.Answers() == GameAnswers::kTakesClicks) return false;
  return game.LastGoneAtMs() >= p.clickedAtMs && game.UsualAnswerMs() >= 0;
}

// Whether a pair in flight waited longer than it may.
bool PastGrace(const PairInFlight& p, std::int64_t nowMs, const GameModel& game, bool drawnBefore,
               bool signInRun) {
  const std::int64_t waited = nowMs - p.clickedAtMs;
  // Clicked during a link on a game not known yet (or under test): its answer may wait for the
  // link to go, however long the game draws it.
  const bool untested =
      game.Answers() == GameAnswers::kUnknown || game.Answers() == GameAnswers::kIgnoresClicks;
  if (untested && p.clickedAs == ClickedAs::kAheadOfDrawn)
    return waited > game.Deadline(Wait::kLink);
  // Judged by the pair before's going, which comes soon enough.
  if (FinishingWatched(p, game, drawnBefore)) return false;
  return waited > game.Deadline(signInRun ? Wait::kAnswer : Wait::kFirstSign);
}

}  // namespace

PairStep StepPair(const PairInFlight& p, const PairLook& look, std::int64_t nowMs,
                  const GameModel& game, PairPlace place) {
  if (look.Blank()) return {p.state, Learnt::kNothing, Verdict::kOutOfView};
  if (look.Unreadable()) return {p.state, Learnt::kNothing, Verdict::kUnwatched};
  if (look.Taken()) {
    if (look.Gone()) return {std::nullopt, Learnt::kTakenGone, Verdict::kMayClick};
    return {PairState::kDrawn, Learnt::kTaken, Verdict::kMayClick};
  }
  if (!place.oldest) return {p.state, Learnt::kNothing, Verdict::kMayClick};
  if (FinishingWatched(p, game, place.drawnBefore) &&
      nowMs - game.LastGoneAtMs() > game.Deadline(Wait::kAfterPairBefore)) {
    // Once may be a lost click: the pair outstays as such, and the board is read again.
    if (game.Answers() == GameAnswers::kIgnoresClicks || game.SilenceSuspected())
      return {std::nullopt, Learnt::kIgnoresClicks, Verdict::kClickAgain};
    return {PairState::kSuspect, Learnt::kSilence, Verdict::kHold};
  }
  // Looked at after the pair before went: a game paints in the order it handles things, so a
  // pair it took before that one went shows by now.
  const bool untested =
      game.Answers() == GameAnswers::kUnknown || game.Answers() == GameAnswers::kIgnoresClicks;
  if (untested && p.clickedAs == ClickedAs::kAheadOfDrawn && !place.drawnBefore &&
      nowMs - p.clickedAtMs >= game.Deadline(Wait::kInputLag) && look.AsAnalysed()) {
    return {std::nullopt, Learnt::kIgnoresClicks, Verdict::kClickAgain};
  }
  if (!place.settling && PastGrace(p, nowMs, game, place.drawnBefore, place.signInRun))
    return {p.state, Learnt::kOutstayed, Verdict::kHold};
  return {p.state, Learnt::kNothing, Verdict::kMayClick};
}

void Confirmation::Clicked(const TilePair& pair, std::int64_t nowMs, bool posted) {
  PairInFlight p;
  p.pair = pair;
  p.clickedAtMs = nowMs;
  p.clickedAs = AnyDrawn()   ? ClickedAs::kAheadOfDrawn
                : InFlight() ? ClickedAs::kAheadOfUnanswered
                             : ClickedAs::kAlone;
  p.posted = posted;
  if (p.clickedAs == ClickedAs::kAlone && game_.Answers() == GameAnswers::kIgnoresClicks)
    game_.PairWaitedFor();
  pairs_.push_back(p);
}

void Confirmation::NewRun() {
  game_.NewRun();
  phase_ = RunPhase::kFlowing;
  silentOutstays_ = 0;
}

void Confirmation::PictureWasGone() {
  for (PairInFlight& p : pairs_)
    if (p.InFlight()) p.clickedAs = ClickedAs::kUntimed;
}

bool Confirmation::AnyDrawn() const {
  return std::any_of(pairs_.begin(), pairs_.end(),
                     [](const PairInFlight& p) { return p.state == PairState::kDrawn; });
}

bool Confirmation::InFlight() const {
  return std::any_of(pairs_.begin(), pairs_.end(),
                     [](const PairInFlight& p) { return p.InFlight(); });
}

bool Confirmation::Settled() const { return !InFlight() && !AnyDrawn(); }

bool Confirmation::AwaitingProof() const {
  if (game_.Proven()) return false;
  return std::any_of(pairs_.begin(), pairs_.end(),
                     [](const PairInFlight& p) { return p.InFlight() && Ahead(p.clickedAs); });
}

std::vector<TilePair> Confirmation::Unanswered() const {
  std::vector<TilePair> pairs;
  for (const PairInFlight& p : pairs_)
    if (p.InFlight()) pairs.push_back(p.pair);
  return pairs;
}

std::optional<CellPos> Confirmation::HalfShown(const PairLooker& look,
                                               std::span<const TilePair> pairs) {
  for (const TilePair& pair : pairs) {
    const PairLook l = look(pair);
    if (l.first == CellLook::kChanged && l.second == CellLook::kAsAnalysed) return pair.second;
    if (l.first == CellLook::kAsAnalysed && l.second == CellLook::kChanged) return pair.first;
  }
  return std::nullopt;
}

void Confirmation::Drop(PairState state) {
  std::erase_if(pairs_, [state](const PairInFlight& p) { return p.state == state; });
}

void Confirmation::Forget() {
  const bool outstayed = std::any_of(pairs_.begin(), pairs_.end(), [](const PairInFlight& p) {
    return p.state == PairState::kOutstayed;
  });
  std::erase_if(pairs_, [](const PairInFlight& p) { return p.state != PairState::kOutstayed; });
  for (PairInFlight& p : pairs_) p.state = PairState::kStale;
  staleSinceMs_ = -1;  // set by the next look
  // After a read that outstayed pairs brought, one pair at a time until one is answered: a
  // game that fell behind would otherwise get the same pairs again while it still has them.
  if (outstayed) phase_ = RunPhase::kCareful;
  if (phase_ == RunPhase::kSettling) phase_ = RunPhase::kFlowing;
}

void Confirmation::LookAtDrawn(const PairLooker& look, std::int64_t nowMs) {
  for (std::size_t i = 0; i < pairs_.size();) {
    PairInFlight& p = pairs_[i];
    if (p.state != PairState::kDrawn) {
      ++i;
      continue;
    }
    // Whatever still shows so long after its clicks is not a link.
    const PairLook l = look(p.pair);
    if (!l.Gone() && !l.Unreadable()) {
      if (nowMs - p.clickedAtMs <= game_.Deadline(Wait::kLink)) break;
    } else {
      if (l.Gone() && p.clickedAs != ClickedAs::kUntimed)
        game_.Gone(nowMs, nowMs - p.clickedAtMs, false);
      RecordPairAnswer(recorder, nowMs, p.pair, "gone", l, p.clickedAtMs);
    }
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void Confirmation::LookAtStale(const PairLooker& look, std::int64_t nowMs) {
  if (std::none_of(pairs_.begin(), pairs_.end(),
                   [](const PairInFlight& p) { return p.state == PairState::kStale; }))
    return;
  if (staleSinceMs_ < 0) staleSinceMs_ = nowMs;
  std::erase_if(pairs_, [&](const PairInFlight& p) {
    if (p.state != PairState::kStale || !look(p.pair).Gone()) return false;
    lateGone_.push_back(p.pair);
    return true;
  });
  if (nowMs - staleSinceMs_ > game_.Deadline(Wait::kLink)) Drop(PairState::kStale);
}

void Confirmation::Apply(std::size_t index, const PairStep& step, const PairLook& look,
                         std::int64_t nowMs, bool drawnBefore) {
  const PairInFlight p = pairs_[index];
  const auto leave = [&] { pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(index)); };
  switch (step.learnt) {
    case Learnt::kTaken:
    case Learnt::kTakenGone: {
      if (phase_ == RunPhase::kCareful) phase_ = RunPhase::kFlowing;
      const bool timed = phase_ != RunPhase::kSettling && p.clickedAs != ClickedAs::kUntimed;
      const bool gone = step.learnt == Learnt::kTakenGone;
      game_.Taken(p.clickedAs, gone, drawnBefore, timed ? nowMs - p.clickedAtMs : -1);
      RecordPairAnswer(recorder, nowMs, p.pair, "taken", look, p.clickedAtMs);
      if (gone && p.clickedAs != ClickedAs::kUntimed)
        game_.Gone(nowMs, nowMs - p.clickedAtMs, true);
      break;
    }
    case Learnt::kSilence:
      game_.SuspectSilence();
      break;
    case Learnt::kIgnoresClicks:
      RecordPairAnswer(recorder, nowMs, p.pair, "ignored", {}, p.clickedAtMs);
      game_.IgnoresClicks();  // for good in this window: a lost click looks the same later
      ignored_ = p.pair;
      // What is in flight is dropped: the ignored pair is clicked again.
      std::erase_if(pairs_, [](const PairInFlight& q) { return q.state != PairState::kStale; });
      return;
    case Learnt::kOutstayed:
      phase_ = RunPhase::kSettling;
      RecordPairAnswer(recorder, nowMs, p.pair, "outstayed", look, p.clickedAtMs);
      break;
    case Learnt::kNothing:
      break;
  }
  if (!step.next) {
    leave();
  } else {
    pairs_[index].state = *step.next;
  }
}

Verdict Confirmation::Look(const PairLooker& look, std::int64_t nowMs) {
  lateGone_.clear();
  LookAtStale(look, nowMs);
  // The pairs drawn first, so that a pair answered now learns whether one before still shows.
  // A blank cell anywhere means no picture of the game: what is in flight stays as it is.
  bool blank = false;
  const PairLooker seen = [&](const TilePair& pair) {
    const PairLook l = look(pair);
    blank = blank || l.Blank();
    return l;
  };
  LookAtDrawn(seen, nowMs);
  if (blank) return Verdict::kOutOfView;
  // The pairs in flight, oldest first, until one shows no answer: the game answers in order.
  // Past an outstayed pair every pair is looked at: each must settle before the read.
  std::optional<std::size_t> oldest;
  PairLook oldestLook;
  for (std::size_t i = 0; i < pairs_.size();) {
    if (!pairs_[i].InFlight()) {
      ++i;
      continue;
    }
    const PairLook l = look(pairs_[i].pair);
    const PairStep step =
        StepPair(pairs_[i], l, nowMs, game_, {false, AnyDrawn(), phase_ == RunPhase::kSettling});
    if (step.verdict == Verdict::kOutOfView) return step.verdict;
    if (step.verdict == Verdict::kUnwatched) {
      // Nothing to watch without the window: the clicks go on from the model.
      Forget();
      return step.verdict;
    }
    if (l.Touched()) silentOutstays_.reset();
    if (pairs_[i].posted && l.Touched()) postedAnswered_ = true;
    if (step.learnt == Learnt::kNothing) {
      if (!oldest) {
        oldest = i;
        oldestLook = l;
      }
      if (phase_ != RunPhase::kSettling) break;
      ++i;
      continue;
    }
    const bool goes = !step.next;
    Apply(i, step, l, nowMs, AnyDrawn());
    if (!goes) ++i;
  }
  if (!oldest) {
    if (phase_ == RunPhase::kSettling) phase_ = RunPhase::kFlowing;  // all taken after all
    if (game_.Answers() == GameAnswers::kIgnoresClicks && AnyDrawn()) return TestOrHold();
    return Verdict::kMayClick;
  }
  const bool drawnBefore = AnyDrawn();
  const PairStep judged =
      StepPair(pairs_[*oldest], oldestLook, nowMs, game_,
               {true, drawnBefore, phase_ == RunPhase::kSettling, !silentOutstays_});
  if (judged.learnt != Learnt::kNothing) {
    Apply(*oldest, judged, oldestLook, nowMs, drawnBefore);
    return judged.verdict;
  }
  if (phase_ == RunPhase::kSettling) return Settle(look, nowMs);
  if (game_.Answers() == GameAnswers::kIgnoresClicks) return TestOrHold();
  if (!ClicksAhead() || phase_ == RunPhase::kCareful || AwaitingProof()) return Verdict::kHold;
  return Unanswered().size() < PairsInFlightAllowed() ? Verdict::kMayClick : Verdict::kHold;
}

Verdict Confirmation::TestOrHold() {
  if (!game_.TestDue() || AwaitingProof()) return Verdict::kHold;
  game_.TestMade();
  return Verdict::kMayClick;
}

Verdict Confirmation::Settle(const PairLooker& look, std::int64_t nowMs) {
  const bool drawn = AnyDrawn();
  for (const PairInFlight& p : pairs_)
    if (p.InFlight() && !PastGrace(p, nowMs, game_, drawn, !silentOutstays_)) return Verdict::kHold;
  // A link still drawn would be read as tiles.
  if (drawn) return Verdict::kHold;
  // A pair with one tile selected lost its other click (or its first, and the second selected
  // instead): a fresh read would take the selected tile for a kind of its own. Its other tile
  // completes it, once; it then settles like the rest.
  for (PairInFlight& p : pairs_) {
    if (p.state != PairState::kClicked && p.state != PairState::kSuspect) continue;
    const TilePair pair[] = {p.pair};
    if (const std::optional<CellPos> place = HalfShown(look, pair)) {
      RecordPairAnswer(recorder, nowMs, p.pair, "half selected", look(p.pair), p.clickedAtMs);
      p.state = PairState::kCompleted;
      p.clickedAtMs = nowMs;
      completion_ = *place;
      return Verdict::kComplete;
    }
  }
  // Each pair counts once, however often the run is told to read again before it does.
  std::vector<PairInFlight*> fresh;
  for (PairInFlight& p : pairs_)
    if (p.InFlight() && p.state != PairState::kOutstayed) fresh.push_back(&p);
  if (silentOutstays_) {
    // Nothing this run clicked ever showed a sign of the game while its picture did.
    for (const PairInFlight* p : fresh) *silentOutstays_ += p->posted ? 0 : 1;
    if (*silentOutstays_ >= kDeafAfterPairs) {
      Forget();
      return Verdict::kDeaf;
    }
  }
  for (PairInFlight* p : fresh) p->state = PairState::kOutstayed;
  return Verdict::kReadAgain;
}

Verdict Confirmation::LookBeforeClicks(const PairLooker& look, const TilePair& halfClicked) const {
  const auto last = std::find_if(pairs_.rbegin(), pairs_.rend(),
                                 [](const PairInFlight& p) { return p.InFlight(); });
  const TilePair& pair = last == pairs_.rend() ? halfClicked : last->pair;
  return look(pair).Blank() ? Verdict::kOutOfView : Verdict::kMayClick;
}

bool Confirmation::MayClick(BoardGrid& model, const TilePair& next, std::int64_t,
                            const std::optional<TilePair>& halfClicked) const {
  std::vector<TilePair> unanswered = Unanswered();
  if (halfClicked) unanswered.push_back(*halfClicked);
  if (unanswered.empty()) return true;
  // Until the game has taken a pair clicked ahead, a few only: it may ignore them all.
  if (!game_.Proven() && (AwaitingProof() || unanswered.size() >= kUnprovenPairsInFlight))
    return false;
  // The unanswered pairs put back as walls for the test, then taken out again: a pair that
  // links only through one of them would be refused were that one's click lost.
  std::vector<CellPos> walled;
  for (const TilePair& pair : unanswered) {
    for (const CellPos p : {pair.first, pair.second}) {
      if (model.At(p).kind != 0) continue;
      model.At(p).kind = kCoveredKind;
      walled.push_back(p);
    }
  }
  const bool links = TestLink(model, next.first, next.second);
  for (const CellPos p : walled) model.At(p).kind = 0;
  return links;
}

}  // namespace lanxi
