#include "player/clearing_tick.h"

#include "input/tile_clicks.h"
#include "player/pace_controls.h"
#include "solver/pair_finder.h"

namespace lanxi {

namespace {

void ReportNoPair(GameWindowState& game, ControlModel& controls) {
  controls.SetStatusCaption("1");
  game.AddNoPair();
  if (!controls.Checked(Control::选择框1)) return;
  controls.SetPeriod(Control::时钟1, 0);
  SetPaceControlsEnabled(controls, true);
  controls.SetStatusCaption("已经停止自动点击");
}

}  // namespace

void EliminationTick(BoardGrid& grid, GameWindowState& game, ControlModel& controls, Os& os) {
  const PairSearch search = FindFirstPair(grid);
  // One trim per tick at most: trimming on every blocked walk emptied the working set
  // thousands of times in one crowded tick, each time faulting every page back in.
  if (search.blockedWalks > 0 || !search.pair) os.TrimWorkingSet();
  if (!search.pair) {
    ReportNoPair(game, controls);
    return;
  }
  ClickTilePair(os, game, search.pair->first, search.pair->second);
  grid.At(search.pair->first).kind = 0;  // the sample stays until the next analysis
  grid.At(search.pair->second).kind = 0;
}

}  // namespace lanxi
