#include "tests/e2e/support/process_counters.h"

// <windows.h> comes before its companions.
// clang-format off
#include <psapi.h>
// clang-format on

#include <algorithm>

namespace lanxi::e2e {
namespace {

// SystemExtendedHandleInformation (64) of NtQuerySystemInformation: one entry per open handle
// of every process.
struct HandleTableEntry {
  PVOID object;
  ULONG_PTR processId;
  ULONG_PTR handle;
  ULONG grantedAccess;
  USHORT creatorBackTraceIndex;
  USHORT objectTypeIndex;
  ULONG handleAttributes;
  ULONG reserved;
};
struct HandleTable {
  ULONG_PTR count;
  ULONG_PTR reserved;
  HandleTableEntry entries[1];
};
constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

std::uint64_t HandlesInSystemTable(DWORD processId) {
  using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return 0;
  std::vector<unsigned char> buffer(1 << 20);
  for (int attempt = 0; attempt < 8; ++attempt) {
    ULONG needed = 0;
    const LONG status = query(kSystemExtendedHandleInformation, buffer.data(),
                              static_cast<ULONG>(buffer.size()), &needed);
    if (status == kInfoLengthMismatch) {
      buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 65536));
      continue;
    }
    if (status != 0) return 0;
    const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
    std::uint64_t n = 0;
    for (ULONG_PTR i = 0; i < table->count; ++i) n += table->entries[i].processId == processId;
    return n;
  }
  return 0;
}

struct WindowCount {
  DWORD processId;
  std::uint64_t n;
};

BOOL CALLBACK CountChild(HWND window, LPARAM param) {
  auto* count = reinterpret_cast<WindowCount*>(param);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  count->n += owner == count->processId;
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
  auto* count = reinterpret_cast<WindowCount*>(param);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner != count->processId) return TRUE;
  ++count->n;
  ::EnumChildWindows(window, CountChild, param);  // every descendant, not only direct ones
  return TRUE;
}

}  // namespace

ProcessCounters ReadProcessCounters(HANDLE process, DWORD processId) {
  ProcessCounters c;
  DWORD handles = 0;
  if (::GetProcessHandleCount(process, &handles)) c.handles = handles;
  if (c.handles == 0) c.handles = HandlesInSystemTable(processId);
  c.gdiObjects = ::GetGuiResources(process, GR_GDIOBJECTS);
  c.userObjects = ::GetGuiResources(process, GR_USEROBJECTS);
  WindowCount windows{processId, 0};
  ::EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
  c.windows = windows.n;
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof(memory);
  if (::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof(memory))) {
    c.workingSetBytes = memory.WorkingSetSize;
    c.privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
  }
  return c;
}

ProcessCounters Lowest(const std::vector<ProcessCounters>& readings) {
  if (readings.empty()) return {};
  ProcessCounters low = readings.front();
  for (const ProcessCounters& r : readings) {
    low.handles = std::min(low.handles, r.handles);
    low.gdiObjects = std::min(low.gdiObjects, r.gdiObjects);
    low.userObjects = std::min(low.userObjects, r.userObjects);
    low.windows = std::min(low.windows, r.windows);
    low.workingSetBytes = std::min(low.workingSetBytes, r.workingSetBytes);
    low.privateBytes = std::min(low.privateBytes, r.privateBytes);
  }
  return low;
}

ProcessCounters SettledProcessCounters(HANDLE process, DWORD processId, int readings,
                                       int intervalMs) {
  std::vector<ProcessCounters> all;
  for (int i = 0; i < readings; ++i) {
    if (i) ::Sleep(static_cast<DWORD>(intervalMs));
    all.push_back(ReadProcessCounters(process, processId));
  }
  return Lowest(all);
}

std::string Describe(const ProcessCounters& c) {
  return "handles " + std::to_string(c.handles) + ", GDI " + std::to_string(c.gdiObjects) +
         ", USER " + std::to_string(c.userObjects) + ", windows " + std::to_string(c.windows) +
         ", working set " + std::to_string(c.workingSetBytes / 1024) + " KB, private " +
         std::to_string(c.privateBytes / 1024) + " KB";
}

}  // namespace lanxi::e2e
