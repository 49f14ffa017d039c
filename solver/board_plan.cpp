#include "solver/board_plan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <optional>
#include <utility>

#include "solver/link_masks.h"

namespace lanxi {

namespace {

// A tile freed by the dead-position test, and the tile it links to.
struct Freed {
  std::int16_t tile;
  std::int16_t partner;
};

// The tiles not freed yet by the dead-position test, and which cells have an empty neighbour.
struct Stuck {
  LinkMasks masks;
  std::array<std::uint32_t, kRows> exposed;

  void Clear(int cell) {
    masks.Clear(cell);
    const int r = cell / kColumns, c = cell % kColumns;
    const std::uint32_t around = (1u << c) << 1 | (1u << c) >> 1;
    exposed[r] |= around & link_masks_detail::kFullRow;
    if (r > 0) exposed[r - 1] |= 1u << c;
    if (r + 1 < kRows) exposed[r + 1] |= 1u << c;
  }
};

struct Move {
  std::int16_t a;  // cells, a < b
  std::int16_t b;
  std::int32_t score = 0;
  friend bool operator==(const Move& x, const Move& y) { return x.a == y.a && x.b == y.b; }
};

bool Independent(const Move& x, const Move& y) {
  return x.a != y.a && x.a != y.b && x.b != y.a && x.b != y.b;
}

std::uint64_t Mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Positions proven dead, by Zobrist hash of the taken tiles: open addressing, doubled when
// half full.
class DeadTable {
 public:
  bool Contains(std::uint64_t hash) const {
    const std::uint64_t key = hash | 1;
    if (slots_.empty()) return false;
    for (std::size_t i = key & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == key) return true;
      if (slots_[i] == 0) return false;
    }
  }
  void Add(std::uint64_t hash) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    if (Insert(hash | 1)) ++used_;
  }
  void Clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  bool Insert(std::uint64_t key) {
    std::size_t i = key & (slots_.size() - 1);
    while (slots_[i] != 0 && slots_[i] != key) i = (i + 1) & (slots_.size() - 1);
    const bool added = slots_[i] == 0;
    slots_[i] = key;
    return added;
  }
  void Grow() {
    std::vector<std::uint64_t> old(std::max<std::size_t>(4096, 2 * slots_.size()), 0);
    old.swap(slots_);
    for (std::uint64_t key : old)
      if (key != 0) Insert(key);
  }

  std::vector<std::uint64_t> slots_;
  std::size_t used_ = 0;
};

class Planner {
 public:
  Planner(const BoardGrid& grid, PlanBudget budget, PlanSearchOptions options)
      : options_(options), budget_(budget.positions) {
    std::map<std::int32_t, int> dense;
    kind_.fill(-1);
    for (int cell = 0; cell < kCellCount; ++cell) {
      const std::int32_t kind = grid.cells[cell].kind;
      if (kind == 0) continue;
      const auto [it, added] = dense.emplace(kind, static_cast<int>(tilesOf_.size()));
      if (added) tilesOf_.emplace_back();
      kind_[cell] = static_cast<std::int16_t>(it->second);
      tilesOf_[it->second].push_back(cell);
      masks_.Set(cell);
      ++tiles_;
    }
    left_.resize(tilesOf_.size());
    for (std::size_t k = 0; k < tilesOf_.size(); ++k) {
      left_[k] = static_cast<int>(tilesOf_[k].size());
      target_ += left_[k] % 2;
    }
    for (int cell = 0; cell < kCellCount; ++cell) keys_[cell] = Mix(cell + 1);
    bestLeft_ = tiles_ + 1;
  }

  BoardPlan Run() {
    goal_ = target_;
    const bool reached = Visit({}, nullptr);
    const bool exhausted = target_ > 0 || (!reached && !outOfBudget_);
    // No full clear: with what is left of the budget, look for orders leaving few tiles, from
    // the tiles proven stuck at the start up, two by two. Positions dead for one goal may not
    // be for the next.
    if (!reached) {
      goal_ = std::max(goal_ + 2, stuckAtStart_ + (stuckAtStart_ - target_) % 2);
      for (; !outOfBudget_ && goal_ < bestLeft_; goal_ += 2) {
        dead_.Clear();
        if (Visit({}, nullptr)) break;
      }
    }
    BoardPlan plan;
    for (const Move& m : best_)
      plan.pairs.push_back(TilePair{CellPosOf(m.a + 1), CellPosOf(m.b + 1)});
    plan.tilesLeft = bestLeft_;
    plan.complete = bestLeft_ == 0;
    plan.exhausted = exhausted;
    plan.positions = std::min(positions_, budget_);
    return plan;
  }

 private:
  // Whether the goal (no tiles, or only one of each kind with an odd count) is reached.
  bool Visit(const std::vector<Move>& sleep, const Move* last) {
    if (++positions_ > budget_) {
      outOfBudget_ = true;
      return false;
    }
    if (tiles_ < bestLeft_) {
      bestLeft_ = tiles_;
      best_ = path_;
    }
    if (tiles_ <= goal_) return true;
    if (options_.transpositions && dead_.Contains(hash_)) return false;

    std::vector<Move> moves = GenerateMoves();
    if (options_.forcedPairs) {
      if (const auto forced = ForcedMove(moves)) {
        // A forced pair tried before and commuting with everything since is already refuted.
        if (std::find(sleep.begin(), sleep.end(), *forced) != sleep.end()) return Refuted();
        moves.assign(1, *forced);
      }
    }
    if (moves.empty()) return Refuted();
    if (options_.deadPositions) {
      const int stuck = StuckTiles(last);
      if (last == nullptr) stuckAtStart_ = stuck;
      if (stuck > goal_) return Refuted();
    }
    if (options_.orderMoves) {
      const auto open = ExposedRows(masks_);
      for (Move& m : moves) m.score = Score(m, open);
      std::stable_sort(moves.begin(), moves.end(),
                       [](const Move& x, const Move& y) { return x.score > y.score; });
    } else {
      std::sort(moves.begin(), moves.end(),
                [](const Move& x, const Move& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    }

    std::vector<Move> tried;
    std::vector<Move> childSleep;
    for (const Move& m : moves) {
      if (options_.sleepSets && std::find(sleep.begin(), sleep.end(), m) != sleep.end()) continue;
      childSleep.clear();
      if (options_.sleepSets) {
        for (const Move& s : sleep)
          if (Independent(s, m)) childSleep.push_back(s);
        for (const Move& s : tried)
          if (Independent(s, m)) childSleep.push_back(s);
      }
      Take(m);
      path_.push_back(m);
      const bool solved = Visit(childSleep, &m);
      path_.pop_back();
      Restore(m);
      if (solved) return true;
      if (outOfBudget_) return false;
      tried.push_back(m);
    }
    return Refuted();
  }

  bool Refuted() {
    if (options_.transpositions) dead_.Add(hash_);
    return false;
  }

  void Take(const Move& m) {
    for (int cell : {m.a, m.b}) {
      masks_.Clear(cell);
      hash_ ^= keys_[cell];
    }
    --left_[kind_[m.a]];
    --left_[kind_[m.a]];
    tiles_ -= 2;
  }
  void Restore(const Move& m) {
    for (int cell : {m.a, m.b}) {
      masks_.Set(cell);
      hash_ ^= keys_[cell];
    }
    left_[kind_[m.a]] += 2;
    tiles_ += 2;
  }

  // Every linkable pair of one kind. A tile without an empty neighbour links only beside it.
  std::vector<Move> GenerateMoves() const {
    std::vector<Move> moves;
    std::array<int, kCellCount> present;
    std::array<bool, kCellCount> exposed;
    const auto open = ExposedRows(masks_);
    for (std::size_t k = 0; k < tilesOf_.size(); ++k) {
      if (left_[k] < 2) continue;
      int n = 0;
      for (int cell : tilesOf_[k]) {
        if (!masks_.Occupied(cell)) continue;
        exposed[n] = IsExposed(open, cell);
        present[n++] = cell;
      }
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
          if ((exposed[i] && exposed[j]) || Adjacent(present[i], present[j]))
            if (MasksLink(masks_, present[i], present[j]))
              moves.push_back(Move{static_cast<std::int16_t>(present[i]),
                                   static_cast<std::int16_t>(present[j])});
    }
    return moves;
  }

  bool Listed(const std::vector<Move>& moves, int a, int b) const {
    if (a > b) std::swap(a, b);
    return std::find(moves.begin(), moves.end(),
                     Move{static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)}) !=
           moves.end();
  }

  // A pair that some full clear takes first, if any: the last two tiles of a kind (any order
  // that takes them can take them now: taking tiles never breaks a link), or two pairs that
  // take all four tiles of a kind now.
  std::optional<Move> ForcedMove(const std::vector<Move>& moves) {
    for (const Move& m : moves)
      if (left_[kind_[m.a]] == 2) return m;
    for (const Move& m : moves) {
      const int k = kind_[m.a];
      if (left_[k] != 4) continue;
      std::array<int, 2> rest;
      int n = 0;
      for (int cell : tilesOf_[k])
        if (masks_.Occupied(cell) && cell != m.a && cell != m.b) rest[n++] = cell;
      if (Listed(moves, rest[0], rest[1])) return m;
      masks_.Clear(m.a);
      masks_.Clear(m.b);
      const bool follows = MasksLink(masks_, rest[0], rest[1]);
      masks_.Set(m.a);
      masks_.Set(m.b);
      if (follows) return m;
    }
    return std::nullopt;
  }

  // How many tiles can never be taken. Tiles are freed one by one, each by a link to a tile of
  // its kind once every tile freed before it is gone; those never freed can never be taken:
  // the first of them to go would need such a link while all of them are still there. The
  // order of freeing (with each tile's partner) is kept for the positions below: taking a
  // pair only empties cells, so the order holds there again except where a partner is gone.
  int StuckTiles(const Move* last) {
    const std::size_t depth = path_.size();
    if (orders_.size() <= depth) orders_.resize(depth + 1);
    std::vector<Freed>& order = orders_[depth];
    order.clear();
    Stuck stuck{masks_, ExposedRows(masks_)};
    std::array<bool, kCellCount> freed{};
    auto free = [&](int t, int partner) {
      order.push_back(Freed{static_cast<std::int16_t>(t), static_cast<std::int16_t>(partner)});
      freed[t] = true;
      stuck.Clear(t);
    };
    std::array<int, kCellCount> pending;
    int n = 0;
    if (last != nullptr) {
      bool exact = true;  // every tile of the order so far freed: its links hold as they were
      for (const Freed& f : orders_[depth - 1]) {
        if (f.tile == last->a || f.tile == last->b) continue;
        if (exact && f.partner != last->a && f.partner != last->b) {
          free(f.tile, f.partner);
        } else if (const int p = PartnerOf(stuck, f.tile, f.partner); p >= 0) {
          free(f.tile, p);
        } else {
          exact = false;
          freed[f.tile] = true;  // only marked: tested again below
          pending[n++] = f.tile;
        }
      }
    }
    for (std::size_t k = 0; k < tilesOf_.size(); ++k)
      for (int cell : tilesOf_[k])
        if (masks_.Occupied(cell) && !freed[cell]) pending[n++] = cell;
    for (bool changed = true; changed && n > goal_;) {
      changed = false;
      for (int i = 0; i < n;) {
        if (const int p = PartnerOf(stuck, pending[i], -1); p >= 0) {
          free(pending[i], p);
          pending[i] = pending[--n];
          changed = true;
        } else {
          ++i;
        }
      }
    }
    return n;
  }

  // A tile of t's kind still on the board that links to t over `stuck` (the one tried first
  // when it does), or -1.
  int PartnerOf(const Stuck& stuck, int t, int first) const {
    const bool exposed = IsExposed(stuck.exposed, t);
    auto links = [&](int p) {
      return ((exposed && IsExposed(stuck.exposed, p)) || Adjacent(t, p)) &&
             MasksLink(stuck.masks, t, p);
    };
    if (first >= 0 && masks_.Occupied(first) && links(first)) return first;
    for (int p : tilesOf_[kind_[t]])
      if (p != t && p != first && masks_.Occupied(p) && links(p)) return p;
    return -1;
  }

  // Pairs that finish a kind first, then pairs that open up the board the most.
  std::int32_t Score(const Move& m, const std::array<std::uint32_t, kRows>& open) const {
    std::int32_t score = 0;
    const int k = kind_[m.a];
    score += (8 - std::min(left_[k], 8)) * 16;
    // Neighbours that get their first empty neighbour.
    for (int cell : {m.a, m.b}) {
      const int c = cell % kColumns, r = cell / kColumns;
      const int around[4] = {c > 0 ? cell - 1 : -1, c + 1 < kColumns ? cell + 1 : -1,
                             r > 0 ? cell - kColumns : -1, r + 1 < kRows ? cell + kColumns : -1};
      for (int n : around)
        if (n >= 0 && n != m.a && n != m.b && masks_.Occupied(n) && !IsExposed(open, n)) score += 4;
    }
    return score;
  }

  PlanSearchOptions options_;
  std::int64_t budget_;
  std::int64_t positions_ = 0;
  bool outOfBudget_ = false;
  DeadTable dead_;

  std::vector<std::vector<int>> tilesOf_;      // cells by dense kind
  std::array<std::int16_t, kCellCount> kind_;  // dense kind, -1: empty from the start
  std::vector<int> left_;                      // tiles left by dense kind
  LinkMasks masks_;                            // the tiles still on the board
  std::array<std::uint64_t, kCellCount> keys_;
  std::uint64_t hash_ = 0;
  int tiles_ = 0;
  int target_ = 0;        // tiles that must stay: one of each kind with an odd count
  int goal_ = 0;          // tiles the search may leave
  int stuckAtStart_ = 0;  // tiles proven never to be taken

  std::vector<Move> path_;
  std::vector<std::vector<Freed>> orders_;  // the dead-position test's order, by depth
  std::vector<Move> best_;
  int bestLeft_ = 0;
};

}  // namespace

BoardPlan PlanBoard(const BoardGrid& grid, PlanBudget budget, PlanSearchOptions options) {
  return Planner(grid, budget, options).Run();
}

}  // namespace lanxi
