#include "player/confirmation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "player/run_records.h"
#include "solver/link_tests.h"

namespace lanxi {

void Confirmation::Clicked(const TilePair& pair, std::int64_t nowMs, bool posted) {
  Flight flight;
  flight.pair = pair;
  flight.clickedAtMs = nowMs;
  flight.clickedWhileDrawn = !drawn_.empty();
  flight.clickedWhileBusy = !drawn_.empty() || !flights_.empty();
  flight.posted = posted;
  flights_.push_back(flight);
}

void Confirmation::NewRun() {
  if (answers_ != GameAnswers::kIgnoresClicks) {
    answers_ = GameAnswers::kUnknown;
    proven_ = false;
  }
  cautious_ = false;
  lostOne_ = false;
  signInRun_ = false;
  silentOutstays_ = 0;
}

void Confirmation::GameWindow(std::uintptr_t window) {
  if (window == window_) return;
  window_ = window;
  answers_ = GameAnswers::kUnknown;
  silenceSuspected_ = false;
  proven_ = false;
  slowFinishMs_ = -1;
  quickAnswers_ = 0;
}

void Confirmation::PictureWasGone() {
  for (Flight& f : flights_) {
    f.untimed = true;
    f.clickedWhileBusy = false;
    f.clickedWhileDrawn = false;
  }
}

bool Confirmation::AwaitingProof() const {
  if (proven_) return false;
  return std::any_of(flights_.begin(), flights_.end(),
                     [](const Flight& f) { return f.clickedWhileBusy; });
}

std::vector<TilePair> Confirmation::Unanswered() const {
  std::vector<TilePair> pairs;
  for (const Flight& f : flights_) pairs.push_back(f.pair);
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

void Confirmation::TakeToIgnoreClicks() {
  answers_ = GameAnswers::kIgnoresClicks;
  silenceSuspected_ = false;
  proven_ = false;
  slowFinishMs_ = lastGoneTookMs_;
  quickAnswers_ = 0;
}

void Confirmation::LearnIgnoresClicks(const Flight& ignored) {
  TakeToIgnoreClicks();
  ignored_ = ignored.pair;
  flights_.clear();
  drawn_.clear();
}

void Confirmation::SeenGone(const Flight& flight, bool atFirstLook, std::int64_t nowMs) {
  if (flight.untimed) return;
  lastGoneAtMs_ = nowMs;
  lastGoneTookMs_ = nowMs - flight.clickedAtMs;
  if (answers_ != GameAnswers::kIgnoresClicks) return;
  const bool quick = atFirstLook && slowFinishMs_ > 0 && 2 * lastGoneTookMs_ < slowFinishMs_;
  quickAnswers_ = quick ? quickAnswers_ + 1 : 0;
  if (quickAnswers_ >= kQuickAnswersToUnlearn) {
    // It finishes pairs at once now (another game in the same window, or its effects off).
    answers_ = GameAnswers::kUnknown;
    quickAnswers_ = 0;
  }
}

void Confirmation::Forget() {
  stale_.clear();
  if (std::exchange(readAgainSaid_, false)) {
    stale_ = std::move(outstayed_);
    staleSinceMs_ = -1;  // set by the next look
  }
  outstayed_.clear();
  flights_.clear();
  drawn_.clear();
  settling_ = false;
}

std::int64_t Confirmation::GraceMs() const {
  if (slowestAnswerMs_ < 0) return kFirstGraceMs;
  return std::clamp(2 * slowestAnswerMs_, kMinGraceMs, kMaxGraceMs);
}

void Confirmation::Answered(const Flight& flight, const PairLook& look, std::int64_t nowMs,
                            bool timed) {
  cautious_ = false;
  if (flight.clickedWhileBusy && answers_ != GameAnswers::kIgnoresClicks) {
    proven_ = true;
    silenceSuspected_ = false;
  }
  if (timed) {
    const std::int64_t took = nowMs - flight.clickedAtMs;
    slowestAnswerMs_ = std::max(slowestAnswerMs_, took);
    recentAnswersMs_[answersSeen_++ % kRecentAnswers] = took;
  }
  if (answers_ == GameAnswers::kUnknown) {
    if (flight.clickedWhileDrawn) {
      answers_ = GameAnswers::kTakesClicks;  // taken while the pair before was drawn
    } else if (look.Gone() && drawn_.empty()) {
      answers_ = GameAnswers::kWithoutLinks;  // its first answer is the empty place
    }
  } else if (answers_ == GameAnswers::kWithoutLinks && !look.Gone()) {
    // It draws links after all: until a pair clicked during one is taken, one at a time.
    answers_ = GameAnswers::kUnknown;
  }
}

bool Confirmation::Outstayed(const Flight& flight, std::int64_t nowMs) const {
  const std::int64_t waited = nowMs - flight.clickedAtMs;
  // Clicked while a link was drawn on a game not known yet: its answer may wait for the link
  // to go, however long the game draws it.
  if (answers_ == GameAnswers::kUnknown && flight.clickedWhileDrawn) return waited > kMaxGraceMs;
  // Judged by IgnoredWhileFinishing, which comes soon enough.
  if (FinishingWatched(flight)) return false;
  return waited > GraceMs();
}

bool Confirmation::IgnoredWhileDrawn(const Flight& flight, const PairLooker& look,
                                     std::int64_t nowMs) {
  if (answers_ != GameAnswers::kUnknown || !flight.clickedWhileDrawn) return false;
  // Not before its answer could show: the picture lags the game, and its input may lag the
  // clicks by half the grace (at least the slowest answer seen) without being ignored.
  if (nowMs - flight.clickedAtMs < GraceMs() / 2) return false;
  if (!drawn_.empty()) return false;  // the pair before still shows: cannot tell yet
  // Looked at after the pair before went: a game paints in the order it handles things, so a
  // pair it took before that one went shows by now.
  const PairLook again = look(flight.pair);
  return again.first == CellLook::kAsAnalysed && again.second == CellLook::kAsAnalysed;
}

bool Confirmation::FinishingWatched(const Flight& flight) const {
  if (proven_ || flight.judged || !flight.clickedWhileBusy || !drawn_.empty()) return false;
  if (answers_ != GameAnswers::kUnknown && answers_ != GameAnswers::kWithoutLinks) return false;
  return lastGoneAtMs_ >= flight.clickedAtMs && UsualAnswerMs() >= 0;
}

bool Confirmation::IgnoredWhileFinishing(const Flight& flight, std::int64_t nowMs) const {
  if (!FinishingWatched(flight)) return false;
  // The pair before went after this one's clicks; had the game taken them, this one would have
  // gone within about as long again (a half more for the picture's lag).
  const std::int64_t usual = UsualAnswerMs();
  return nowMs - lastGoneAtMs_ > usual + usual / 2;
}

bool Confirmation::DrawnGone(const PairLooker& look, std::int64_t nowMs) {
  while (!drawn_.empty()) {
    const PairLook l = look(drawn_.front().pair);
    if (!l.Gone() && !l.Unreadable()) break;
    if (l.Gone()) SeenGone(drawn_.front(), false, nowMs);
    RecordPairAnswer(recorder, nowMs, drawn_.front().pair, "gone", l, drawn_.front().clickedAtMs);
    drawn_.pop_front();
  }
  // Whatever still shows so long after its clicks is not a link.
  while (!drawn_.empty() && nowMs - drawn_.front().clickedAtMs > kMaxGraceMs) drawn_.pop_front();
  return drawn_.empty();
}

Verdict Confirmation::Look(const PairLooker& look, std::int64_t nowMs) {
  lateGone_.clear();
  if (!stale_.empty()) {
    if (staleSinceMs_ < 0) staleSinceMs_ = nowMs;
    std::erase_if(stale_, [&](const TilePair& pair) {
      if (!look(pair).Gone()) return false;
      lateGone_.push_back(pair);
      return true;
    });
    if (nowMs - staleSinceMs_ > kMaxGraceMs) stale_.clear();
  }
  // The pairs drawn first, so that a pair answered now learns whether one before still shows.
  // A blank cell anywhere means no picture of the game: what is in flight stays as it is.
  bool blank = false;
  const PairLooker seen = [&](const TilePair& pair) {
    const PairLook l = look(pair);
    blank = blank || l.Blank();
    return l;
  };
  DrawnGone(seen, nowMs);
  if (blank) return Verdict::kOutOfView;
  // The pairs in flight, oldest first, until one shows no answer: the game answers in order.
  PairLook oldestLook;  // of the first pair without an answer
  for (std::size_t i = 0; i < flights_.size();) {
    const Flight flight = flights_[i];
    const PairLook l = look(flight.pair);
    if (l.Blank()) return Verdict::kOutOfView;
    if (l.Unreadable()) {
      // Nothing to watch without the window: the clicks go on from the model.
      Forget();
      return Verdict::kUnwatched;
    }
    signInRun_ = signInRun_ || l.Touched();
    if (flight.posted && l.Touched()) postedAnswered_ = true;
    if (!l.Taken()) {
      if (i == 0) oldestLook = l;
      // Past an outstayed pair every pair is looked at: each must settle before the read.
      if (!settling_) break;
      ++i;
      continue;
    }
    Answered(flight, l, nowMs, !settling_ && !flight.untimed);
    RecordPairAnswer(recorder, nowMs, flight.pair, "taken", l, flight.clickedAtMs);
    if (l.Gone()) {
      SeenGone(flight, true, nowMs);
    } else {
      drawn_.push_back(flight);
    }
    flights_.erase(flights_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  if (flights_.empty()) {
    settling_ = false;  // every pair in flight was taken after all
    if (answers_ == GameAnswers::kIgnoresClicks && !drawn_.empty()) return Verdict::kHold;
    return Verdict::kMayClick;
  }
  const Flight& oldest = flights_.front();
  const bool finishing = IgnoredWhileFinishing(oldest, nowMs);
  if (finishing && !silenceSuspected_) {
    // Once may be a lost click: the pair outstays as such, and the board is read again. A
    // second such pair before a pair clicked ahead is answered is the game's way; so is the
    // first where the pair before took its time (a game that finishes its pairs over a while),
    // and then no second pair is clicked ahead to be ignored.
    silenceSuspected_ = true;
    flights_.front().judged = true;
    if (lastGoneTookMs_ >= kSlowFinishMs) TakeToIgnoreClicks();
    return Verdict::kHold;
  }
  if (finishing || IgnoredWhileDrawn(oldest, look, nowMs)) {
    RecordPairAnswer(recorder, nowMs, oldest.pair, "ignored", {}, oldest.clickedAtMs);
    LearnIgnoresClicks(oldest);  // for good in this window: a lost click looks the same later
    return Verdict::kClickAgain;
  }
  if (!settling_ && Outstayed(oldest, nowMs)) {
    settling_ = true;
    RecordPairAnswer(recorder, nowMs, oldest.pair, "outstayed", oldestLook, oldest.clickedAtMs);
    // The rest are looked at from the next tick on; nothing more is clicked meanwhile.
    return Verdict::kHold;
  }
  if (settling_) return Settle(look, nowMs);
  if (!ClicksAhead() || cautious_ || AwaitingProof()) return Verdict::kHold;
  return flights_.size() < PairsInFlightAllowed() ? Verdict::kMayClick : Verdict::kHold;
}

Verdict Confirmation::Settle(const PairLooker& look, std::int64_t nowMs) {
  for (const Flight& f : flights_)
    if (!Outstayed(f, nowMs)) return Verdict::kHold;
  // A link still drawn would be read as tiles.
  if (!drawn_.empty()) return Verdict::kHold;
  // A pair with one tile selected lost its other click (or its first, and the second selected
  // instead): a fresh read would take the selected tile for a kind of its own. Its other tile
  // completes it, once; it then settles like the rest.
  for (Flight& f : flights_) {
    if (f.completed) continue;
    const TilePair pair[] = {f.pair};
    if (const std::optional<CellPos> place = HalfShown(look, pair)) {
      RecordPairAnswer(recorder, nowMs, f.pair, "half selected", look(f.pair), f.clickedAtMs);
      f.completed = true;
      f.clickedAtMs = nowMs;
      completion_ = *place;
      return Verdict::kComplete;
    }
  }
  if (!signInRun_) {
    // Nothing this run clicked ever showed a sign of the game while its picture did.
    for (const Flight& f : flights_) silentOutstays_ += f.posted ? 0 : 1;
    if (silentOutstays_ >= kDeafAfterPairs) {
      Forget();
      return Verdict::kDeaf;
    }
  }
  cautious_ = true;
  lostOne_ = true;
  readAgainSaid_ = true;
  outstayed_.clear();
  for (const Flight& f : flights_) outstayed_.push_back(f.pair);
  return Verdict::kReadAgain;
}

Verdict Confirmation::LookBeforeClicks(const PairLooker& look, const TilePair& halfClicked) const {
  const TilePair& last = flights_.empty() ? halfClicked : flights_.back().pair;
  return look(last).Blank() ? Verdict::kOutOfView : Verdict::kMayClick;
}

std::int64_t Confirmation::UsualAnswerMs() const {
  if (answersSeen_ == 0) return -1;
  const std::size_t n = std::min(answersSeen_, kRecentAnswers);
  return *std::max_element(recentAnswersMs_.begin(), recentAnswersMs_.begin() + n);
}

bool Confirmation::MayClick(BoardGrid& model, const TilePair& next, std::int64_t nowMs,
                            const std::optional<TilePair>& halfClicked) const {
  if (flights_.empty() && !halfClicked) return true;
  const std::int64_t usual = UsualAnswerMs();
  const bool overdue =
      !flights_.empty() && (usual < 0 || nowMs - flights_.front().clickedAtMs > usual);
  // Until the game has taken a pair clicked ahead, a few only: it may ignore them all.
  if (!proven_ &&
      (AwaitingProof() || flights_.size() + (halfClicked ? 1 : 0) >= kUnprovenPairsInFlight)) {
    return false;
  }
  if (!lostOne_ && !overdue) return true;
  // The unanswered pairs put back as walls for the test, then taken out again.
  std::vector<TilePair> unanswered;
  for (const Flight& f : flights_) unanswered.push_back(f.pair);
  if (halfClicked) unanswered.push_back(*halfClicked);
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
