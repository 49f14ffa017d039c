#include "autoplay/reshuffle.h"

#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "autoplay/game_clicks.h"
#include "input/board_reader.h"
#include "input/click_guard.h"
#include "input/input_primitives.h"
#include "player/click_block_captions.h"
#include "solver/pair_finder.h"

namespace lanxi {

namespace {

// Whether a read of the board as it stands now finds a pair; the cells another window covers
// count as unknown, as in a run's own read. A read that saw nothing of the game proves no board
// stuck: the run, started on it, waits for the game to show again.
bool BoardHasPair(Os& os, GameWindowState& game, ReshuffleReads& reads) {
  const BoardRead read =
      reads.reader.Read(os, game, BoardReadFor::kReshuffle, reads.picture, reads.grid);
  return read.showedNothing || FindFirstPair(reads.grid).pair.has_value();
}

// What a look showed, in a few bytes: only equality matters, and a look at the whole board is
// large. 0: nothing could be read.
std::uint64_t Fingerprint(const Bytes& look) {
  if (look.empty()) return 0;
  // Eight bytes at a time: a look at the board is some 650 KB, taken every few dozen ms.
  std::uint64_t h = 0xCBF29CE484222325ull ^ look.size();
  const std::uint8_t* data = look.data();
  const std::size_t words = look.size() / 8;
  for (std::size_t i = 0; i < words; ++i) {
    std::uint64_t w;
    std::memcpy(&w, data + 8 * i, 8);
    h = (std::rotl(h, 23) ^ w) * 0x9E3779B97F4A7C15ull;
  }
  for (std::size_t i = 8 * words; i < look.size(); ++i) h = (h ^ data[i]) * 0x100000001B3ull;
  return h | 1;  // never 0
}

class Reshuffler {
 public:
  Reshuffler(Os& os, GameWindowState& game, ControlModel& controls, OwnF4& ownF4,
             ScreenProbes& probes, ReshuffleReads& reads)
      : reads_(reads),
        os_(os),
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
    PauseRun(os_, ownF4_, RunPause::kReshuffle);
    Note("pause: run stopped for it");
    // Two ticks without a pair can come from a board the game has not caught up with yet: its
    // last pairs still queued, the game won meanwhile. Then there is nothing to reshuffle.
    if (!probes_.InProgressScreen(window_, printed_)) {
      Note("left play");
      return ReshuffleEnd::kLeftPlay;
    }
    if (BoardHasPair(os_, game_, reads_)) {
      Note("pair left");
      return StartRun(ReshuffleEnd::kPairLeft);
    }
    Note("stuck");
    if (const std::optional<ReshuffleEnd> end = Interrupted()) return *end;
    controls_.SetStatusCaption("2");

    const std::optional<ProbeRegion> place = ClientRegionInWindow(os_, window_, kConfirmationPlace);
    if (!place) return Blocked(ClickBlock::kGameNotFound);
    const std::uint64_t boardBefore = LookAt(kBoardRegion);
    const std::uint64_t placeBefore = LookAt(*place);
    bool confirmation = false;
    // A confirmation that does not come is taken for one lost click.
    for (int attempt = 0; attempt < 2 && !confirmation; ++attempt) {
      if (const ClickBlock block = ClickReshuffleControl(os_, window_, route_);
          block != ClickBlock::kNone) {
        return Blocked(block);
      }
      if (attempt == 0) ++game_.counts.reshuffles;
      Note("control clicked");
      confirmation = WaitForChange(*place, placeBefore);
      if (const std::optional<ReshuffleEnd> end = Interrupted()) return *end;
    }
    if (!confirmation) return Stop(kCaptionNoConfirmation, ReshuffleEnd::kNoConfirmation);
    Note("confirmation shown");
    controls_.SetStatusCaption("3");
    const std::uint64_t boardAsked = LookAt(kBoardRegion);
    const std::uint64_t placeAsked = LookAt(*place);
    if (const ClickBlock block = ClickReshuffleConfirmation(os_, window_, route_);
        block != ClickBlock::kNone) {
      return Blocked(block);
    }
    Note("confirmation clicked");
    controls_.Tally().Reshuffled();
    if (!WaitForStillBoard(boardBefore, boardAsked)) {
      Note("board not still");
      if (const std::optional<ReshuffleEnd> end = Interrupted()) return *end;
      // The question still stands: a run now would click tiles under it.
      if (LookAt(*place) == placeAsked) {
        return Stop(kCaptionConfirmationStands, ReshuffleEnd::kNoConfirmation);
      }
    }
    if (const std::optional<ReshuffleEnd> end = Interrupted()) return *end;
    Note("board still: F4");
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
    Note(end == ReshuffleEnd::kBlocked ? "click kept" : "stopped: no confirmation");
    StopRun(os_, ownF4_, RunStop::kReshuffleFailed);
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

  void Note(const char* step) {
    game_.recorder.Add({os_.NowMicros(), FlightKind::kReshuffle, {step, nullptr}, {}});
  }

  // Whether the place comes to show something else than `before` within kConfirmationWaitMs.
  std::uint64_t LookAt(const ProbeRegion& region) {
    return Fingerprint(probes_.Look(window_, region, printed_));
  }

  bool WaitForChange(const ProbeRegion& place, std::uint64_t before) {
    const std::int64_t until = os_.NowMicros() + kConfirmationWaitMs * 1000;
    for (;;) {
      const std::uint64_t now = LookAt(place);
      if (now != 0 && now != before) return true;
      if (os_.NowMicros() >= until || !Wait(kConfirmationLookMs)) return false;
    }
  }

  // Whether the board comes to show neither what it showed before the reshuffle nor the
  // question, and then the same picture for two looks in a row (a game may move its tiles
  // about for a while), within kBoardWaitMs.
  bool WaitForStillBoard(std::uint64_t before, std::uint64_t asked) {
    const std::int64_t until = os_.NowMicros() + kBoardWaitMs * 1000;
    std::uint64_t last = 0;
    for (;;) {
      const std::uint64_t now = LookAt(kBoardRegion);
      const bool changed = now != 0 && now != before && now != asked;
      if (changed && now == last) return true;
      last = changed ? now : 0;
      if (os_.NowMicros() >= until || !Wait(kBoardLookMs)) return false;
    }
  }

  ReshuffleReads& reads_;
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
                                 OwnF4& ownF4, ScreenProbes& probes, ReshuffleReads& reads) {
  return Reshuffler(os, game, controls, ownF4, probes, reads).Run();
}

}  // namespace lanxi
