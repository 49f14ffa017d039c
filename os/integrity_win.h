// Integrity levels of processes: what a process's token says of its mandatory level, and how
// another process's level stands to this program's. Windows drops synthesized input from a
// lower level to a higher one without a word (SendInput still reports success), so a game run
// as administrator cannot be clicked by a program that is not.
#pragma once

#include <cstdint>
#include <optional>

#include "os/os.h"

namespace lanxi {

// A process's integrity level (its label's last sub-authority: 0x1000 low, 0x2000 medium,
// 0x3000 high, 0x4000 system), or where reading it failed and with what last error.
struct IntegrityRead {
  std::optional<std::uint32_t> level;
  const char* failedStep = "";  // "OpenProcess", "OpenProcessToken", "GetTokenInformation", ...
  std::uint32_t error = 0;      // GetLastError of that step
};

IntegrityRead ReadProcessIntegrity(std::uint32_t processId);

// The peer's level against this program's (`own`). A peer whose process or token cannot be
// opened for want of access runs higher; any other failure, or no level to compare, says
// nothing.
PeerIntegrity CompareIntegrity(const IntegrityRead& own, const IntegrityRead& peer);

}  // namespace lanxi
