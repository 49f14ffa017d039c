// The fine clock on Win32: timeBeginPeriod(1) and the process's opt-out of timer-resolution
// and execution-speed throttling while holds are taken, and what the system's clock runs at.
// Every function is looked up at run time: winmm is loaded only when a hold is first taken,
// SetProcessInformation came with Windows 8 (its power throttling with Windows 10 1709), and
// NtQueryTimerResolution is ntdll's own.
#include <windows.h>

#include <string>

#include "os/os_win.h"

namespace lanxi {

namespace {

// PROCESS_POWER_THROTTLING_STATE and its values, missing from older SDK headers.
struct PowerThrottlingState {
  ULONG version;
  ULONG controlMask;
  ULONG stateMask;
};
constexpr ULONG kThrottlingVersion = 1;
constexpr ULONG kThrottleExecutionSpeed = 0x1;
constexpr ULONG kThrottleIgnoreTimerResolution = 0x4;
constexpr int kProcessPowerThrottling = 4;  // PROCESS_INFORMATION_CLASS

struct ClockFunctions {
  using PeriodFn = UINT(WINAPI*)(UINT);
  using SetInformationFn = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
  using QueryResolutionFn = LONG(WINAPI*)(PULONG, PULONG, PULONG);
  PeriodFn beginPeriod = nullptr;
  PeriodFn endPeriod = nullptr;
  SetInformationFn setInformation = nullptr;
  QueryResolutionFn queryResolution = nullptr;

  ClockFunctions() {
    if (HMODULE winmm = ::LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
      beginPeriod = reinterpret_cast<PeriodFn>(
          reinterpret_cast<void (*)()>(::GetProcAddress(winmm, "timeBeginPeriod")));
      endPeriod = reinterpret_cast<PeriodFn>(
          reinterpret_cast<void (*)()>(::GetProcAddress(winmm, "timeEndPeriod")));
    }
    if (HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll")) {
      setInformation = reinterpret_cast<SetInformationFn>(
          reinterpret_cast<void (*)()>(::GetProcAddress(kernel32, "SetProcessInformation")));
    }
    if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
      queryResolution = reinterpret_cast<QueryResolutionFn>(
          reinterpret_cast<void (*)()>(::GetProcAddress(ntdll, "NtQueryTimerResolution")));
    }
  }
};

const ClockFunctions& Clock() {
  static const ClockFunctions functions;
  return functions;
}

constexpr UINT kFinePeriodMs = 1;

// Opts the process out of both throttlings (on), or leaves them to the system again (off).
// The answer in words: the call's result, or "missing" where the system lacks it.
std::string SetThrottlingOptOut(bool on) {
  const ClockFunctions& f = Clock();
  if (!f.setInformation) return "missing";
  PowerThrottlingState state{kThrottlingVersion,
                             on ? kThrottleExecutionSpeed | kThrottleIgnoreTimerResolution : 0, 0};
  if (f.setInformation(::GetCurrentProcess(), kProcessPowerThrottling, &state, sizeof(state))) {
    return "1";
  }
  return "0 (error " + std::to_string(::GetLastError()) + ")";
}

}  // namespace

void WinOs::HoldFineClock() {
  fineHolds_.Take([this](bool) {
    const ClockFunctions& f = Clock();
    const std::string period =
        f.beginPeriod ? std::to_string(f.beginPeriod(kFinePeriodMs)) : std::string("missing");
    const std::string throttling = SetThrottlingOptOut(true);
    std::lock_guard lock(clockMutex_);
    clockAnswers_ = "timeBeginPeriod(1) " + period + "; power throttling opt-out " + throttling;
    fineAsked_ = true;
  });
}

void WinOs::ReleaseFineClock() {
  fineHolds_.Give([this](bool) {
    const ClockFunctions& f = Clock();
    if (f.endPeriod) f.endPeriod(kFinePeriodMs);
    SetThrottlingOptOut(false);
    std::lock_guard lock(clockMutex_);
    fineAsked_ = false;
  });
}

ClockFacts WinOs::ClockFactsNow() {
  ClockFacts facts;
  const ClockFunctions& f = Clock();
  ULONG coarsest = 0, finest = 0, current = 0;
  if (f.queryResolution && f.queryResolution(&coarsest, &finest, &current) >= 0) {
    facts.inForce = current;
  }
  std::lock_guard lock(clockMutex_);
  facts.asked = fineAsked_ ? kFinePeriodMs * 10000 : 0;
  facts.answers = clockAnswers_;
  return facts;
}

}  // namespace lanxi
