#include "tests/threads/live_game.h"

#include <algorithm>

#include "image/snapshot_bmp.h"
#include "practice/screens.h"

namespace lanxi::threads {

using practice::GameEvent;

LiveGame::LiveGame(practice::GameSettings settings, int wonDelayMs)
    : start_(std::chrono::steady_clock::now()), wonDelayMs_(wonDelayMs), game_(settings) {}

std::int64_t LiveGame::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void LiveGame::StartInPlay() {
  std::lock_guard lock(mutex_);
  Take(practice::StartPlay(game_));
}

void LiveGame::QueueDeal(practice::Layout layout, std::uint64_t seed) {
  std::lock_guard lock(mutex_);
  deals_.push_back({layout, seed, std::nullopt});
}

void LiveGame::QueueBoard(const practice::Board& board) {
  std::lock_guard lock(mutex_);
  deals_.push_back({practice::Layout::kSparse, 0, board});
}

practice::Screen LiveGame::CurrentScreen() {
  std::lock_guard lock(mutex_);
  Catch();
  return game_.screen;
}

practice::Board LiveGame::CurrentBoard() {
  std::lock_guard lock(mutex_);
  return game_.board;
}

std::vector<LoggedEvent> LiveGame::Log() {
  std::lock_guard lock(mutex_);
  Catch();
  return log_;
}

void LiveGame::Take(practice::Events events) {
  for (GameEvent& e : events) {
    if (e.type == GameEvent::Type::kWon) wonAtMs_ = NowMs();
    switch (e.type) {
      case GameEvent::Type::kIgnored:
      case GameEvent::Type::kNoTile:
        break;  // a click on nothing shows nothing
      case GameEvent::Type::kSelected:
      case GameEvent::Type::kDeselected:
      case GameEvent::Type::kPair:
      case GameEvent::Type::kRefused:
        boardStale_ = true;
        break;
      default:
        drawn_ = false;
        break;
    }
    log_.push_back({NowMs(), std::move(e)});
  }
}

void LiveGame::Catch() {
  Take(practice::Advance(game_, NowMs()));  // a slow reshuffle's steps
  if (wonAtMs_ && game_.screen == practice::Screen::kWon && NowMs() - *wonAtMs_ >= wonDelayMs_) {
    wonAtMs_.reset();
    Take(practice::ReturnToReady(game_));
  }
}

const practice::Canvas& LiveGame::Screen(const practice::Rect& area) {
  // The board's frame holds every pixel that a tile or its selection frame can change.
  constexpr practice::Rect kBoardPixels{practice::kBoardArea.x - 4, practice::kBoardArea.y - 4,
                                        practice::kBoardArea.width + 8,
                                        practice::kBoardArea.height + 8};
  Catch();
  if (!drawn_ || (boardStale_ && area.Intersects(kBoardPixels))) {
    practice::RenderScreen(game_, canvas_);
    drawn_ = true;
    boardStale_ = false;
    snapshotTaken_ = false;
  }
  return canvas_;
}

Bytes LiveGame::Snapshot() {
  std::lock_guard lock(mutex_);
  const practice::Canvas& c = Screen({0, 0, practice::kWindowWidth, practice::kWindowHeight});
  if (!snapshotTaken_) {
    // 24-bit rows, bottom row first; the canvas holds 0x00RRGGBB.
    const int stride = SnapshotStride(c.width);
    Bytes rows(static_cast<std::size_t>(stride) * c.height, 0);
    for (int y = 0; y < c.height; ++y) {
      std::uint8_t* row = rows.data() + static_cast<std::size_t>(c.height - 1 - y) * stride;
      for (int x = 0; x < c.width; ++x) {
        const std::uint32_t rgb = c.At(x, y);
        row[3 * x] = static_cast<std::uint8_t>(rgb);
        row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
      }
    }
    snapshot_ = MakeSnapshotBmp(c.width, c.height, rows);
    snapshotTaken_ = true;
  }
  return snapshot_;
}

Bytes LiveGame::ReadArea(int x, int y, int width, int height) {
  std::lock_guard lock(mutex_);
  const practice::Canvas& c = Screen({x, y, width, height});
  if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > c.width || y + height > c.height)
    return {};
  fake::Picture area(width, height);
  for (int yy = 0; yy < height; ++yy)
    for (int xx = 0; xx < width; ++xx) {
      const std::uint32_t rgb = c.At(x + xx, y + yy);
      area.At(xx, yy) = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16;  // as 0x00BBGGRR
    }
  return area.ToSnapshotBmp();
}

void LiveGame::OnButton(std::uint32_t flag, ScreenPoint clientPoint) {
  if (flag != mouse_flag::kLeftDown) return;  // the game acts on the press
  std::lock_guard lock(mutex_);
  Catch();
  const practice::Point at{clientPoint.x, clientPoint.y};
  std::optional<practice::Board> board;
  if (game_.screen == practice::Screen::kReady && practice::kStartButton.Contains(at) &&
      !deals_.empty()) {
    if (deals_.front().board) {
      board = deals_.front().board;
    } else {
      game_.settings.layout = deals_.front().layout;
      game_.nextSeed = deals_.front().seed;
    }
    deals_.pop_front();
  }
  practice::Events events = practice::Click(game_, at);
  for (GameEvent& e : events) {
    if (e.type != GameEvent::Type::kDeal || !board) continue;
    game_.board = e.board = *board;
    e.tiles = board->TileCount();
  }
  Take(std::move(events));
}

int Count(const std::vector<LoggedEvent>& log, GameEvent::Type type) {
  return static_cast<int>(std::count_if(
      log.begin(), log.end(), [&](const LoggedEvent& e) { return e.event.type == type; }));
}

std::vector<practice::Pair> PairsIn(const std::vector<LoggedEvent>& log, std::size_t from) {
  std::vector<practice::Pair> pairs;
  for (std::size_t i = from; i < log.size(); ++i)
    if (log[i].event.type == GameEvent::Type::kPair)
      pairs.push_back({log[i].event.first, log[i].event.second});
  return pairs;
}

std::vector<practice::Pair> PlayerOrder(practice::Board board) {
  std::vector<practice::Pair> pairs;
  while (auto pair = practice::PlayerOrderPair(board)) {
    pairs.push_back(*pair);
    board.At(pair->first) = 0;
    board.At(pair->second) = 0;
  }
  return pairs;
}

}  // namespace lanxi::threads
