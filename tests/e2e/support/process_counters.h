// What another process holds, read from outside as a task manager would: kernel handles, GDI
// and USER objects, working set and private bytes. A soak compares them game after game.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lanxi::e2e {

struct ProcessCounters {
  // GetProcessHandleCount; where it gives 0 (Wine's stub), the process's entries in the
  // system's handle table.
  std::uint64_t handles = 0;
  std::uint64_t gdiObjects = 0;   // GetGuiResources; Wine gives 0
  std::uint64_t userObjects = 0;  // GetGuiResources; Wine gives 0
  std::uint64_t windows = 0;      // top-level and child windows of its threads
  std::uint64_t workingSetBytes = 0;
  std::uint64_t privateBytes = 0;  // PrivateUsage; where it is 0 (Wine), PagefileUsage
};

// One reading; fields whose call fails stay 0. The handle needs PROCESS_QUERY_INFORMATION.
ProcessCounters ReadProcessCounters(HANDLE process, DWORD processId);

// Each field's smallest value over the readings: objects a process makes and frees within a
// moment (a snapshot's DC, a process list) drop out, while what it keeps stays in.
ProcessCounters Lowest(const std::vector<ProcessCounters>& readings);

// Several readings `intervalMs` apart, reduced by Lowest.
ProcessCounters SettledProcessCounters(HANDLE process, DWORD processId, int readings,
                                       int intervalMs);

// "handles 120, GDI 31, USER 18, windows 25, working set 14336 KB, private 9216 KB"
std::string Describe(const ProcessCounters& counters);

}  // namespace lanxi::e2e
