#include "player/clearing_tick.h"

#include "input/tile_clicks.h"

namespace lanxi {

TickOutcome EliminationTick(BoardGrid& grid, GameWindowState& game, ControlModel& controls, Os& os,
                            const BoardRefresh& refresh, const RunGoesOn& runGoesOn,
                            ClickRoute route, const PairClicker& clicker) {
  PairSearch search = FindFirstPair(grid);
  int blockedWalks = search.blockedWalks;
  // Only a board read afresh may say that no pair is left: the model runs ahead of a game
  // that is slow to take its clicks.
  if (!search.pair && refresh && refresh()) {
    search = FindFirstPair(grid);
    blockedWalks += search.blockedWalks;
  }
  // One trim per tick at most: trimming on every blocked walk emptied the working set
  // thousands of times in one crowded tick, each time faulting every page back in.
  if (blockedWalks > 0 || !search.pair) os.TrimWorkingSet();
  if (!search.pair) {
    // The search and the fresh read take a while: a stop in the meantime has the last word.
    if (runGoesOn && !runGoesOn()) return {};
    controls.SetStatusCaption("1");
    game.AddNoPair();
    TickOutcome none;
    none.noPairReported = true;
    return none;
  }
  const std::optional<ClickBlock> blocked =
      clicker ? clicker(*search.pair)
              : ClickTilePair(os, game, search.pair->first, search.pair->second, route);
  if (!blocked) return {std::nullopt, ClickBlock::kNone, true};
  if (*blocked != ClickBlock::kNone) return {std::nullopt, *blocked};
  grid.At(search.pair->first).kind = 0;  // the sample stays until the next analysis
  grid.At(search.pair->second).kind = 0;
  return {search.pair, ClickBlock::kNone};
}

}  // namespace lanxi
