/*
 * Deals boards from a seed, finds the pair the player would take next, and rearranges tiles in
 * play. Each deal starts from RandomBoard; one layout then searches seeds with PlayerOrderClears,
 * another swaps tiles until no pair links. Kind 0 marks an empty place throughout. The searches
 * and repairs are bounded, so each of them ends even when its goal is not reached.
 */
#include "practice/layouts.h"

#include <vector>

namespace lanxi::practice {
namespace {

constexpr int kMaxSeedTries = 100000;
constexpr int kMaxReshuffleTries = 200;
constexpr int kMaxRepairSteps = 20000;

std::vector<int> OccupiedIndices(const Board& board) {
  std::vector<int> indices;
  for (int i = 0; i < kPlaces; ++i) {
    if (board.kinds[i] != 0) indices.push_back(i);
  }
  return indices;
}

// Every linkable pair of one kind, as (index, index).
std::vector<std::pair<int, int>> LinkablePairs(const Board& board, LinkRule rule) {
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < kPlaces; ++i) {
    if (board.kinds[i] == 0) continue;
    const auto reach = LinkableTiles(board, PlaceAt(i), rule);
    // Starting after i lists each pair once, smaller index first.
    for (int j = i + 1; j < kPlaces; ++j) {
      if (reach[j] && board.kinds[j] == board.kinds[i]) pairs.emplace_back(i, j);
    }
  }
  return pairs;
}

// A random full board almost always has linkable pairs; swap tiles out of them, keeping
// every swap that does not add pairs, until none is left.
Board BreakAllLinks(Board board, std::uint64_t seed, LinkRule rule) {
  // The altered seed gives the swaps a different random sequence from the one that dealt the
  // board.
  Random random(seed ^ 0x6E6F70616972ull);
  // Swaps stay among occupied places, so this list holds for the whole loop and the empty place
  // never moves.
  const std::vector<int> places = OccupiedIndices(board);
  auto pairs = LinkablePairs(board, rule);
  for (int step = 0; step < kMaxRepairSteps && !pairs.empty(); ++step) {
    // a and b are copies, so they outlive the replacement of pairs below.
    const auto [a, b] = pairs[random.Below(static_cast<int>(pairs.size()))];
    const int moved = random.Below(2) == 0 ? a : b;
    const int other = places[random.Below(static_cast<int>(places.size()))];
    std::swap(board.kinds[moved], board.kinds[other]);
    auto after = LinkablePairs(board, rule);
    // Equal counts are accepted too, which lets the walk move on when no single swap lowers the
    // count.
    if (after.size() <= pairs.size()) {
      pairs = std::move(after);
    } else {
      std::swap(board.kinds[moved], board.kinds[other]);
    }
  }
  return board;
}

}  // namespace

std::optional<Layout> ParseLayout(std::string_view name) {
  if (name == "full") return Layout::kFull;
  if (name == "clearable") return Layout::kPlayerClears;
  if (name == "sparse") return Layout::kSparse;
  if (name == "nopair") return Layout::kNoPair;
  return std::nullopt;
}

std::string_view LayoutName(Layout layout) {
  switch (layout) {
    case Layout::kFull:
      return "full";
    case Layout::kPlayerClears:
      return "clearable";
    case Layout::kSparse:
      return "sparse";
    case Layout::kNoPair:
      return "nopair";
  }
  return "full";
}

// Needs 2 * pairs <= kPlaces and kinds > 0. With 104 pairs and 36 kinds, kinds 1 to 32 get three
// pairs each and 33 to 36 get two, since 104 = 2 * 36 + 32.
Board RandomBoard(std::uint64_t seed, int pairs, int kinds) {
  Random random(seed);
  std::vector<int> places(kPlaces);
  for (int i = 0; i < kPlaces; ++i) places[i] = i;
  random.Shuffle(places.begin(), places.end());
  Board board;
  for (int p = 0; p < pairs; ++p) {
    board.kinds[places[2 * p]] = p % kinds + 1;
    board.kinds[places[2 * p + 1]] = p % kinds + 1;
  }
  return board;
}

std::optional<Pair> PlayerOrderPair(const Board& board) {
  const LinkRule insideOnly{};
  // Scanning i and then j upwards makes the first hit the smallest pair.
  for (int i = 0; i < kPlaces; ++i) {
    const int kind = board.kinds[i];
    if (kind == 0) continue;
    std::optional<std::array<bool, kPlaces>> reach;  // searched only when a partner exists
    for (int j = i + 1; j < kPlaces; ++j) {
      if (board.kinds[j] != kind) continue;
      if (!reach) reach = LinkableTiles(board, PlaceAt(i), insideOnly);
      if ((*reach)[j]) return Pair{PlaceAt(i), PlaceAt(j)};
    }
  }
  return std::nullopt;
}

// Works on its own copy of the board. Each pass removes two tiles, so a full board takes at most
// 104 passes.
bool PlayerOrderClears(Board board) {
  while (auto pair = PlayerOrderPair(board)) {
    board.At(pair->first) = 0;
    board.At(pair->second) = 0;
  }
  return board.TileCount() == 0;
}

Deal DealLayout(Layout layout, std::uint64_t seed, LinkRule rule) {
  switch (layout) {
    case Layout::kFull:
      return {RandomBoard(seed, kFullPairs, kKinds), seed};
    case Layout::kSparse:
      return {RandomBoard(seed, kSparsePairs, kKinds), seed};
    case Layout::kPlayerClears:
      for (int n = 0; n < kMaxSeedTries; ++n) {
        Board board = RandomBoard(seed + n, kFullPairs, kKinds);
        // If seeds 7 and 8 fail and 9 clears, the deal reports 9, and asking for 9 gives the same
        // board at once.
        if (PlayerOrderClears(board)) return {board, seed + n};
      }
      break;
    case Layout::kNoPair:
      return {BreakAllLinks(RandomBoard(seed, kFullPairs, kKinds), seed, rule), seed};
  }
  // Reached when the seed search runs out: a plain full board for the seed asked.
  return {RandomBoard(seed, kFullPairs, kKinds), seed};
}

void Reshuffle(Board& board, Random& random, LinkRule rule) {
  const std::vector<int> places = OccupiedIndices(board);
  std::vector<int> tiles;
  for (int i : places) tiles.push_back(board.kinds[i]);
  for (int attempt = 0; attempt < kMaxReshuffleTries; ++attempt) {
    random.Shuffle(tiles.begin(), tiles.end());
    // Only the order of tiles changes, so the count of each kind and the set of empty places are
    // kept. After the last attempt its deal stays, linked or not.
    for (std::size_t n = 0; n < places.size(); ++n) board.kinds[places[n]] = tiles[n];
    if (HasLinkablePair(board, rule)) return;
  }
}

}  // namespace lanxi::practice
