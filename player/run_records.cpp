#include "player/run_records.h"

namespace lanxi {

const char* PairLookName(const PairLook& look) {
  if (look.Unreadable()) return "unreadable";
  if (look.Gone()) return "empty";
  if (look.Taken()) return "linked";
  if (look.Touched()) return "selected";
  return "none";
}

const char* GameAnswersName(GameAnswers answers) {
  switch (answers) {
    case GameAnswers::kUnknown:
      return "unknown";
    case GameAnswers::kWithoutLinks:
      return "instant";
    case GameAnswers::kTakesClicks:
      return "takes clicks while drawing";
    case GameAnswers::kIgnoresClicks:
      return "ignores clicks while finishing";
  }
  return "?";
}

void RecordPairAnswer(FlightRecorder* recorder, std::int64_t nowMs, const TilePair& pair,
                      const char* what, const PairLook& look, std::int64_t clickedAtMs) {
  if (!recorder) return;
  recorder->Add({nowMs * 1000,
                 FlightKind::kLook,
                 {what, PairLookName(look)},
                 {pair.first.column, pair.first.row, pair.second.column, pair.second.row,
                  static_cast<std::int32_t>(nowMs - clickedAtMs)}});
}

}  // namespace lanxi
