#include "player/confirmation.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "player/run_records.h"
#include "solver/link_tests.h"

namespace lanxi {

void Confirmation::Clicked(const TilePair& pair, std::int64_t nowMs, bool posted) {
  flights_.push_back(Flight{pair, nowMs, !drawn_.empty(), posted});
}

void Confirmation::NewRun() {
  if (answers_ != GameAnswers::kIgnoresClicks) answers_ = GameAnswers::kUnknown;
  cautious_ = false;
  lostOne_ = false;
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

bool Confirmation::DrawnGone(const PairLooker& look, std::int64_t nowMs) {
  while (!drawn_.empty()) {
    const PairLook l = look(drawn_.front().pair);
    if (!l.Gone() && !l.Unreadable()) break;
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
  DrawnGone(look, nowMs);
  // The pairs in flight, oldest first, until one shows no answer: the game answers in order.
  PairLook oldestLook;  // of the first pair without an answer
  for (std::size_t i = 0; i < flights_.size();) {
    const Flight flight = flights_[i];
    const PairLook l = look(flight.pair);
    if (l.Unreadable()) {
      // Nothing to watch without the window: the clicks go on from the model.
      Forget();
      return Verdict::kUnwatched;
    }
    if (flight.posted && l.Touched()) postedAnswered_ = true;
    if (!l.Taken()) {
      if (i == 0) oldestLook = l;
      // Past an outstayed pair every pair is looked at: each must settle before the read.
      if (!settling_) break;
      ++i;
      continue;
    }
    Answered(flight, l, nowMs, !settling_);
    RecordPairAnswer(recorder, nowMs, flight.pair, "taken", l, flight.clickedAtMs);
    if (!l.Gone()) drawn_.push_back(flight);
    flights_.erase(flights_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  if (flights_.empty()) {
    settling_ = false;  // every pair in flight was taken after all
    if (answers_ == GameAnswers::kIgnoresClicks && !drawn_.empty()) return Verdict::kHold;
    return Verdict::kMayClick;
  }
  const Flight& oldest = flights_.front();
  if (IgnoredWhileDrawn(oldest, look, nowMs)) {
    RecordPairAnswer(recorder, nowMs, oldest.pair, "ignored", {}, oldest.clickedAtMs);
    answers_ = GameAnswers::kIgnoresClicks;  // for good: a lost click looks the same later
    ignored_ = oldest.pair;
    flights_.clear();
    drawn_.clear();
    return Verdict::kClickAgain;
  }
  if (!settling_ && Outstayed(oldest, nowMs)) {
    settling_ = true;
    RecordPairAnswer(recorder, nowMs, oldest.pair, "outstayed", oldestLook, oldest.clickedAtMs);
    // The rest are looked at from the next tick on; nothing more is clicked meanwhile.
    return Verdict::kHold;
  }
  if (settling_) {
    for (const Flight& f : flights_)
      if (!Outstayed(f, nowMs)) return Verdict::kHold;
    // A link still drawn would be read as tiles.
    if (!drawn_.empty()) return Verdict::kHold;
    cautious_ = true;
    lostOne_ = true;
    readAgainSaid_ = true;
    outstayed_.clear();
    for (const Flight& f : flights_) outstayed_.push_back(f.pair);
    return Verdict::kReadAgain;
  }
  if (!ClicksAhead() || cautious_) return Verdict::kHold;
  return flights_.size() < kMaxPairsInFlight ? Verdict::kMayClick : Verdict::kHold;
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
