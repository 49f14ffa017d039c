#include "player/run_records.h"

#include <array>

#include "game/game_profile.h"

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

void RecordBoardRead(FlightRecorder& recorder, std::int64_t nowUs, const char* why,
                     const Bitmap& picture, const BoardGrid& grid, bool keepPicture) {
  std::array<std::int32_t, kCellCount> kinds{};
  std::array<bool, kCellCount + 1> seen{};  // kinds are numbered from 1 in the order found
  std::int32_t tiles = 0, distinct = 0;
  for (int i = 0; i < kCellCount; ++i) {
    const std::int32_t kind = grid.cells[static_cast<std::size_t>(i)].kind;
    kinds[static_cast<std::size_t>(i)] = kind;
    if (kind <= 0) continue;
    ++tiles;
    if (kind <= kCellCount && !seen[static_cast<std::size_t>(kind)]) {
      seen[static_cast<std::size_t>(kind)] = true;
      ++distinct;
    }
  }
  const std::uint64_t fingerprint = PictureFingerprint(picture);
  const auto [high, low] = FingerprintNumbers(fingerprint);
  recorder.Add({nowUs, FlightKind::kRead, {why, nullptr}, {tiles, distinct, high, low}});
  if (!keepPicture) return;
  const PixelRect board{kBoardRegion.x, kBoardRegion.y, kBoardRegion.width, kBoardRegion.height};
  recorder.reads.Keep(nowUs, why, fingerprint, picture, board, kinds);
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
