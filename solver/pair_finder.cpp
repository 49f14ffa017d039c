#include "solver/pair_finder.h"

#include <algorithm>
#include <array>

#include "solver/link_tests.h"

namespace lanxi {

namespace {

// For every occupied cell, the CellIndex of the next later cell of its kind (0: none). Walking
// this chain from a cell visits exactly the list CollectCandidates would build for it, in the
// same order, without rescanning the board for every tile.
using LaterPartners = std::array<int, kCellCount + 1>;

void ChainLaterPartners(const BoardGrid& grid, LaterPartners& next) {
  std::array<int, kCellCount> byKind{};  // tiles ordered by (kind, CellIndex)
  int count = 0;
  // Covered places (negative kinds) share a kind but are no tiles that could pair.
  for (int index = 1; index <= kCellCount; ++index)
    if (grid.At(index).kind > 0) byKind[count++] = index;
  std::sort(byKind.begin(), byKind.begin() + count, [&](int a, int b) {
    const std::int32_t ka = grid.At(a).kind, kb = grid.At(b).kind;
    return ka != kb ? ka < kb : a < b;
  });
  next.fill(0);
  for (int i = 0; i + 1 < count; ++i)
    if (grid.At(byKind[i]).kind == grid.At(byKind[i + 1]).kind) next[byKind[i]] = byKind[i + 1];
}

}  // namespace

CandidateList CollectCandidates(const BoardGrid& grid, int firstIndex, std::int32_t kind) {
  CandidateList list;
  for (int index = firstIndex + 1; index <= kCellCount; ++index)
    if (grid.At(index).kind == kind) list.push_back(CellPosOf(index));
  return list;
}

PairSearch FindFirstPair(const BoardGrid& grid) {
  PairSearch search;
  LaterPartners next;
  ChainLaterPartners(grid, next);
  for (int firstIndex = 1; firstIndex <= kCellCount; ++firstIndex) {
    if (grid.At(firstIndex).kind <= 0) continue;
    const CellPos first = CellPosOf(firstIndex);
    for (int partner = next[firstIndex]; partner != 0; partner = next[partner]) {
      const CellPos second = CellPosOf(partner);
      if (TestLink(grid, first, second, &search.blockedWalks)) {
        search.pair = TilePair{first, second};
        return search;
      }
    }
  }
  return search;
}

}  // namespace lanxi
