// Game-facing work (capture, probes, cell reads, clicks) in the game window's own DPI
// awareness for the length of a scope; the thread's awareness comes back at its end.
#pragma once

#include <cstdint>

#include "os/os.h"

namespace lanxi {

class DpiScope {
 public:
  DpiScope(Os& os, WindowHandle window) : os_(os), previous_(os.EnterDpiContextOf(window)) {}
  ~DpiScope() { os_.RestoreDpiContext(previous_); }
  DpiScope(const DpiScope&) = delete;
  DpiScope& operator=(const DpiScope&) = delete;

 private:
  Os& os_;
  std::uintptr_t previous_;
};

}  // namespace lanxi
