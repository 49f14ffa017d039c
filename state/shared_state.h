// The program run's shared state: made at start-up, released once at the end.
#pragma once

#include <functional>
#include <memory>

#include "os/os.h"
#include "state/program_state.h"

namespace lanxi {

// A fresh state: 209 empty cells, a zero game window rectangle, an empty capture bitmap and
// the controls as the window's definition has them. Nothing is carried over between runs.
std::unique_ptr<ProgramState> InitSharedState();

// Releases what the run has gathered, in this order: each cell's sample (storage order), the
// game window rectangle, the empty-cell reference, the capture bitmap. Only once no thread
// but the caller's can touch the state.
void ReleaseSharedState(ProgramState& state);

// The end of a program run, once the event loop has ended: ends every wait in progress
// (os.RequestShutdown), then endWorkers — it must return only when every other thread that
// writes the shared state (the automatic mode's worker: AutoPlaySwitch::StopAndJoin) has
// ended — then ReleaseSharedState.
void EndProgramRun(ProgramState& state, Os& os, const std::function<void()>& endWorkers);

}  // namespace lanxi
