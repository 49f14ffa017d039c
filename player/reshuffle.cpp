#include "player/reshuffle.h"

#include <optional>
#include <string>

#include "board/board_capture.h"
#include "board/board_grid.h"
#include "input/click_guard.h"
#include "input/input_primitives.h"
#include "os/dpi_scope.h"
#include "player/click_block_captions.h"
#include "player/game_clicks.h"
#include "player/pace_controls.h"
#include "solver/pair_finder.h"

namespace lanxi {

namespace {

// Whether a read of the board as it stands now finds a pair; the cells another window covers
// count as unknown, as in a run's own read.
bool BoardHasPair(Os& os, GameWindowState& game) {
  Bitmap picture;
  BoardGrid grid;
  if (game.BackgroundMode() && CapturePrintedBoard(os, game, picture, grid)) {
    AnalyseBoard(picture, grid);
  } else {
    CaptureBoard(os, game, picture, grid);
    ScreenRect read{0, 0, picture.Width(), picture.Height()};
    if (game.Window() != 0) {
      DpiScope scope(os, game.Window());
      os.GetWindowRect(game.Window(), &read);
    }
    AnalyseBoard(picture, grid, CoveredCells(os, game, read));
  }
  return FindFirstPair(grid).pair.has_value();
}

class Reshuffler {
 public:
  Reshuffler(Os& os, GameWindowState& game, ControlModel& controls, OwnF4& ownF4,
             ScreenProbes& probes)
      : os_(os),
        game_(game),
        controls_(controls),
        ownF4_(ownF4),
        probes_(probes),
        window_(game.Window()),
        printed_(game.BackgroundMode()),
        route_(RouteFor(game)) {}

  ReshuffleEnd Run() {
    game_.SetNoPairCount(0);
    controls_.SetStatusCaption("等待重组");
    // No tick may click or report on a board that is about to change.
    controls_.SetPeriod(Control::时钟1, 0);
    // Two ticks without a pair can come from a board the game has not caught up with yet: its
    // last pairs still queued, the game won meanwhile. Then there is nothing to reshuffle.
    if (!probes_.InProgressScreen(window_, printed_)) return ReshuffleEnd::kLeftPlay;
    if (BoardHasPair(os_, game_)) return StartRun(ReshuffleEnd::kPairLeft);
    if (const std::optional<ReshuffleEnd> end = Interrupted()) return *end;
    controls_.SetStatusCaption("2");

    const std::optional<ProbeRegion> place = ClientRegionInWindow(os_, window_, kConfirmationPlace);
    if (!place) return Blocked(ClickBlock::kGameNotFound);
    const Bytes boardBefore = probes_.Look(window_, kBoardRegion, printed_);
    const Bytes placeBefore = probes_.Look(window_, *place, printed_);
    bool confirmation = false;
    // A confirmation that does not come is taken for one lost click.
    for (int attempt = 0; attempt < 2 && !confirmation; ++attempt) {
      if (const ClickBlock block = ClickReshuffleControl(os_, window_, route_);
          block != ClickBlock::kNone) {
        return Blocked(block);
      }
      if (attempt == 0) ++game_.counts.reshuffles;
      confirmation = WaitForChange(*place, placeBefore);
      if (const std::optional<ReshuffleEnd> end = Interrupted()) return *end;
    }
    if (!confirmation) return Stop(kCaptionNoConfirmation, ReshuffleEnd::kNoConfirmation);
    controls_.SetStatusCaption("3");
    const Bytes boardAsked = probes_.Look(window_, kBoardRegion, printed_);
    const Bytes placeAsked = probes_.Look(window_, *place, printed_);
    if (const ClickBlock block = ClickReshuffleConfirmation(os_, window_, route_);
        block != ClickBlock::kNone) {
      return Blocked(block);
    }
    if (!WaitForStillBoard(boardBefore, boardAsked)) {
      if (const std::optional<ReshuffleEnd> end = Interrupted()) return *end;
      // The question still stands: a run now would click tiles under it.
      if (probes_.Look(window_, *place, printed_) == placeAsked) {
        return Stop(kCaptionNoConfirmation, ReshuffleEnd::kNoConfirmation);
      }
    }
    if (const std::optional<ReshuffleEnd> end = Interrupted()) return *end;
    return StartRun(ReshuffleEnd::kRunStarted);
  }

 private:
  std::optional<ReshuffleEnd> Interrupted() {
    if (os_.ShutdownRequested()) return ReshuffleEnd::kEnding;
    if (ownF4_.UserTookOver()) return ReshuffleEnd::kUserTookOver;
    return std::nullopt;
  }

  // The run reads the board as it stands and starts on it; the counter from then on.
  ReshuffleEnd StartRun(ReshuffleEnd end) {
    if (const std::optional<ReshuffleEnd> stop = Interrupted()) return *stop;
    game_.SetNoPairCount(0);
    PressOwnF4(os_, ownF4_);
    return end;
  }

  // The run stays stopped, its controls free, and the caption says why.
  ReshuffleEnd Stop(std::string_view caption, ReshuffleEnd end) {
    SetPaceControlsEnabled(controls_, true);
    controls_.SetStatusCaption(std::string(caption));
    return end;
  }

  ReshuffleEnd Blocked(ClickBlock block) {
    if (os_.ShutdownRequested()) return ReshuffleEnd::kEnding;
    return Stop(ClickBlockCaption(block), ReshuffleEnd::kBlocked);
  }

  bool Wait(int ms) {
    PumpingWait(os_, ms);
    return !Interrupted();
  }

  // Whether the place comes to show something else than `before` within kConfirmationWaitMs.
  bool WaitForChange(const ProbeRegion& place, const Bytes& before) {
    const std::int64_t until = os_.NowMicros() + kConfirmationWaitMs * 1000;
    for (;;) {
      const Bytes now = probes_.Look(window_, place, printed_);
      if (!now.empty() && now != before) return true;
      if (os_.NowMicros() >= until || !Wait(kConfirmationLookMs)) return false;
    }
  }

  // Whether the board comes to show neither what it showed before the reshuffle nor the
  // question, and then the same picture for two looks in a row (a game may move its tiles
  // about for a while), within kBoardWaitMs.
  bool WaitForStillBoard(const Bytes& before, const Bytes& asked) {
    const std::int64_t until = os_.NowMicros() + kBoardWaitMs * 1000;
    Bytes last;
    for (;;) {
      Bytes now = probes_.Look(window_, kBoardRegion, printed_);
      const bool changed = !now.empty() && now != before && now != asked;
      if (changed && now == last) return true;
      last = changed ? std::move(now) : Bytes{};
      if (os_.NowMicros() >= until || !Wait(kBoardLookMs)) return false;
    }
  }

  Os& os_;
  GameWindowState& game_;
  ControlModel& controls_;
  OwnF4& ownF4_;
  ScreenProbes& probes_;
  const WindowHandle window_;
  const bool printed_;
  const ClickRoute route_;
};

}  // namespace

ReshuffleEnd ReshuffleStuckBoard(Os& os, GameWindowState& game, ControlModel& controls,
                                 OwnF4& ownF4, ScreenProbes& probes) {
  return Reshuffler(os, game, controls, ownF4, probes).Run();
}

}  // namespace lanxi
