#include "solver/elimination_tick.h"

#include <algorithm>
#include <array>

#include "input/tile_clicks.h"
#include "solver/link_tests.h"

namespace lanxi {

namespace {

// For every occupied cell, the CellIndex of the next later cell of its kind (0: none). Walking
// this chain from a cell visits exactly the list CollectCandidates would build for it, in the
// same order, without rescanning the board for every tile.
using LaterPartners = std::array<int, kCellCount + 1>;

void ChainLaterPartners(const BoardGrid& grid, LaterPartners& next) {
  std::array<int, kCellCount> byKind{};  // occupied cells ordered by (kind, CellIndex)
  int count = 0;
  for (int index = 1; index <= kCellCount; ++index)
    if (grid.At(index).kind != 0) byKind[count++] = index;
  std::sort(byKind.begin(), byKind.begin() + count, [&](int a, int b) {
    const std::int32_t ka = grid.At(a).kind, kb = grid.At(b).kind;
    return ka != kb ? ka < kb : a < b;
  });
  next.fill(0);
  for (int i = 0; i + 1 < count; ++i)
    if (grid.At(byKind[i]).kind == grid.At(byKind[i + 1]).kind) next[byKind[i]] = byKind[i + 1];
}

void ReportNoPair(GameWindowState& game, ControlModel& controls, Os& os) {
  os.TrimWorkingSet();
  controls.SetStatusCaption("1");
  game.AddNoPair();
  if (!controls.Checked(Control::选择框1)) return;
  controls.SetPeriod(Control::时钟1, 0);
  controls.SetEnabled(Control::按钮3, true);
  controls.SetEnabled(Control::编辑框1, true);
  controls.SetEnabled(Control::编辑框2, true);
  controls.SetEnabled(Control::滑块条1, true);
  controls.SetStatusCaption("已经停止自动点击");
}

}  // namespace

CandidateList CollectCandidates(const BoardGrid& grid, int firstIndex, std::int32_t kind) {
  CandidateList list;
  for (int index = firstIndex + 1; index <= kCellCount; ++index)
    if (grid.At(index).kind == kind) list.push_back(CellPosOf(index));
  return list;
}

void EliminationTick(BoardGrid& grid, GameWindowState& game, ControlModel& controls, Os& os) {
  LaterPartners next;
  ChainLaterPartners(grid, next);
  // The earliest tile with a linkable later partner wins, and of its partners the earliest.
  for (int firstIndex = 1; firstIndex <= kCellCount; ++firstIndex) {
    if (grid.At(firstIndex).kind == 0) continue;
    const CellPos first = CellPosOf(firstIndex);
    for (int partner = next[firstIndex]; partner != 0; partner = next[partner]) {
      const CellPos second = CellPosOf(partner);
      if (!TestLink(grid, first, second, os)) continue;
      ClickTilePair(os, game, first, second);
      grid.At(first).kind = 0;  // the sample stays until the next analysis
      grid.At(second).kind = 0;
      return;
    }
  }
  ReportNoPair(game, controls, os);
}

}  // namespace lanxi
