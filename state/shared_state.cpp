#include "state/shared_state.h"

namespace lanxi {

std::unique_ptr<ProgramState> InitSharedState() { return std::make_unique<ProgramState>(); }

void ReleaseSharedState(ProgramState& state) {
  // Assigning empty buffers (rather than clear()) gives their memory back.
  for (BoardCell& cell : state.grid.cells) cell.sample = Bytes{};
  state.game.SetRect(ScreenRect{});
  state.grid.emptyReference = Bytes{};
  state.captureBitmap = Bitmap{};
}

void EndProgramRun(ProgramState& state, Os& os, const std::function<void()>& endWorkers) {
  os.RequestShutdown();
  if (endWorkers) endWorkers();
  ReleaseSharedState(state);
}

}  // namespace lanxi
