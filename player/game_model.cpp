#include "player/game_model.h"

#include <algorithm>

namespace lanxi {

void GameModel::ForWindow(std::uintptr_t window) {
  if (window == window_) return;
  *this = GameModel{};
  window_ = window;
}

void GameModel::NewRun() {
  pairsSinceTest_ = pairsBetweenTests_;
  if (answers_ == GameAnswers::kIgnoresClicks) return;
  answers_ = GameAnswers::kUnknown;
  proven_ = false;
}

std::int64_t GameModel::UsualAnswerMs() const {
  if (answersSeen_ == 0) return -1;
  const std::size_t n = std::min(answersSeen_, kRecentAnswers);
  return *std::max_element(recentAnswersMs_.begin(), recentAnswersMs_.begin() + n);
}

std::int64_t GameModel::Deadline(Wait wait) const {
  const std::int64_t usual = UsualAnswerMs();
  const std::int64_t grace =
      usual < 0 ? kFirstGraceMs : std::clamp(2 * usual, kMinGraceMs, kMaxGraceMs);
  switch (wait) {
    case Wait::kAnswer:
      return grace;
    case Wait::kInputLag:
      // The picture lags the game, and its input may lag the clicks by this much (at least the
      // usual answer) without being ignored.
      return grace / 2;
    case Wait::kAfterPairBefore:
      // Had the game taken the clicks, the pair would have gone within about as long again as
      // the pair before (a half more for the picture's lag).
      return usual + usual / 2;
    case Wait::kLink:
      return kMaxGraceMs;
    case Wait::kFirstSign:
      return std::max(grace, kFirstGraceMs);
  }
  return grace;
}

void GameModel::Taken(ClickedAs as, bool gone, bool drawnBefore, std::int64_t tookMs) {
  if (tookMs >= 0) recentAnswersMs_[answersSeen_++ % kRecentAnswers] = tookMs;
  if (answers_ == GameAnswers::kIgnoresClicks && Ahead(as)) {
    // A test of the belief, and the game took it: it takes clicks after all.
    answers_ = GameAnswers::kUnknown;
    pairsBetweenTests_ = kPairsBetweenTests;
  }
  if (Ahead(as) && answers_ != GameAnswers::kIgnoresClicks) {
    proven_ = true;
    silenceSuspected_ = false;
  }
  if (answers_ == GameAnswers::kUnknown) {
    if (as == ClickedAs::kAheadOfDrawn) {
      answers_ = GameAnswers::kTakesClicks;  // taken while the pair before was drawn
    } else if (gone && !drawnBefore) {
      answers_ = GameAnswers::kWithoutLinks;  // its first answer is the empty place
    }
  } else if (answers_ == GameAnswers::kWithoutLinks && !gone) {
    // It draws links after all: until a pair clicked during one is taken, one at a time.
    answers_ = GameAnswers::kUnknown;
  }
}

void GameModel::Gone(std::int64_t nowMs, std::int64_t tookMs, bool atFirstLook) {
  lastGoneAtMs_ = nowMs;
  lastGoneTookMs_ = tookMs;
  if (answers_ != GameAnswers::kIgnoresClicks) return;
  const bool quick = atFirstLook && slowFinishMs_ > 0 && 2 * tookMs < slowFinishMs_;
  quickAnswers_ = quick ? quickAnswers_ + 1 : 0;
  if (quickAnswers_ >= kQuickAnswersToUnlearn) {
    // It finishes pairs at once now (another game in the same window, or its effects off).
    answers_ = GameAnswers::kUnknown;
    quickAnswers_ = 0;
  }
}

void GameModel::SuspectSilence() {
  silenceSuspected_ = true;
  // After a pair that took its time to go the game's way is plain already, but this pair may
  // still be a lost click: it outstays as such.
  if (lastGoneTookMs_ >= kSlowFinishMs) IgnoresClicks();
}

void GameModel::IgnoresClicks() {
  if (answers_ == GameAnswers::kIgnoresClicks) {
    // A test it failed: the next waits longer.
    pairsBetweenTests_ = std::min(2 * pairsBetweenTests_, kMaxPairsBetweenTests);
  } else {
    slowFinishMs_ = lastGoneTookMs_;
    pairsBetweenTests_ = kPairsBetweenTests;
  }
  answers_ = GameAnswers::kIgnoresClicks;
  silenceSuspected_ = false;
  proven_ = false;
  quickAnswers_ = 0;
  pairsSinceTest_ = 0;
}

bool GameModel::TestDue() const {
  return answers_ == GameAnswers::kIgnoresClicks && pairsSinceTest_ >= pairsBetweenTests_;
}

}  // namespace lanxi
