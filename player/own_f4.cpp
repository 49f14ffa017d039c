#include "player/own_f4.h"

#include "input/input_primitives.h"

namespace lanxi {

namespace {

// How long a request may wait for its answer, in ms: a start steps aside and reads the whole
// board first.
constexpr std::int64_t kAnswerWaitMs = 5000;

void AwaitAnswer(Os& os, OwnF4& f4, std::uint64_t ticket) {
  const std::int64_t until = os.NowMicros() + kAnswerWaitMs * 1000;
  os.PumpingWait(0);  // on the event-loop thread the request is served at once
  while (!f4.Run().Answered(ticket) && !os.ShutdownRequested() && os.NowMicros() < until)
    PumpingWait(os, 1);
}

}  // namespace

void PressOwnF4(Os& os, OwnF4& f4) { AwaitAnswer(os, f4, f4.PostToggle()); }

void StopRun(Os& os, OwnF4& f4, RunStop why) { AwaitAnswer(os, f4, f4.PostStop(why)); }

void PauseRun(Os& os, OwnF4& f4, RunPause why) { AwaitAnswer(os, f4, f4.PostPause(why)); }

}  // namespace lanxi
