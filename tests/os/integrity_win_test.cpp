// Integrity levels against real processes under Wine: this program's own window and the
// practice game's, and the decision from the two levels for every way a read can end.
#include "os/integrity_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "os/os_win.h"
#include "tests/os/win_test_window.h"

namespace lanxi {
namespace {

constexpr std::uint32_t kMedium = 0x2000;
constexpr std::uint32_t kHigh = 0x3000;

TEST(WinIntegrity, TheDecisionFromTheTwoReads) {
  const IntegrityRead medium{kMedium};
  const IntegrityRead high{kHigh};
  const IntegrityRead unread{};  // a system without levels
  const struct {
    const char* name;
    IntegrityRead own;
    IntegrityRead peer;
    PeerIntegrity expected;
  } cases[] = {
      {"same level", medium, medium, PeerIntegrity::kNotHigher},
      {"peer higher", medium, high, PeerIntegrity::kHigher},
      {"peer lower", high, medium, PeerIntegrity::kNotHigher},
      {"peer's process closed to us",
       medium,
       {{}, "OpenProcess", ERROR_ACCESS_DENIED},
       PeerIntegrity::kHigher},
      {"peer's token closed to us",
       medium,
       {{}, "OpenProcessToken", ERROR_ACCESS_DENIED},
       PeerIntegrity::kHigher},
      {"closed even when our own level is unknown",
       unread,
       {{}, "OpenProcess", ERROR_ACCESS_DENIED},
       PeerIntegrity::kHigher},
      {"peer gone", medium, {{}, "OpenProcess", ERROR_INVALID_PARAMETER}, PeerIntegrity::kUnknown},
      {"token without a level",
       medium,
       {{}, "GetTokenInformation", ERROR_INVALID_PARAMETER},
       PeerIntegrity::kUnknown},
      {"denied only past the opening",
       medium,
       {{}, "GetTokenInformation", ERROR_ACCESS_DENIED},
       PeerIntegrity::kUnknown},
      {"our own level unknown", unread, medium, PeerIntegrity::kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareIntegrity(c.own, c.peer), c.expected) << c.name;
  }
}

std::string Describe(const IntegrityRead& read) {
  char text[96];
  if (read.level) {
    std::snprintf(text, sizeof text, "level 0x%04X", static_cast<unsigned>(*read.level));
  } else {
    std::snprintf(text, sizeof text, "%s failed, error %u", read.failedStep,
                  static_cast<unsigned>(read.error));
  }
  return text;
}

const char* Name(PeerIntegrity p) {
  switch (p) {
    case PeerIntegrity::kUnknown:
      return "unknown";
    case PeerIntegrity::kNotHigher:
      return "not higher";
    case PeerIntegrity::kHigher:
      return "higher";
  }
  return "?";
}

// A window of this same process is never higher: at the same level where levels are read,
// unknown where they are not.
TEST(WinIntegrity, AWindowOfThisProcessIsNotHigher) {
  WinOs os;
  wintest::TestWindow window(100, 120, 60, 40);
  const IntegrityRead own = ReadProcessIntegrity(::GetCurrentProcessId());
  const PeerIntegrity answer = os.WindowIntegrity(FromHwnd(window.hwnd()));
  std::printf("integrity: this process: %s; its own window: %s\n", Describe(own).c_str(),
              Name(answer));
  RecordProperty("own_process", Describe(own));
  EXPECT_EQ(answer, own.level ? PeerIntegrity::kNotHigher : PeerIntegrity::kUnknown);
  EXPECT_EQ(os.WindowIntegrity(0), PeerIntegrity::kUnknown);
}

// The practice game started by this test: the same user at the same level.
class PracticeGameProcess {
 public:
  PracticeGameProcess() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring exe(path, n);
    exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"kyodaiRPG.exe";
    std::wstring command = L"\"" + exe + L"\" --pos=200,150";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (::CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &info_)) {
      ::CloseHandle(info_.hThread);
      info_.hThread = nullptr;
    }
  }
  ~PracticeGameProcess() {
    if (!info_.hProcess) return;
    ::TerminateProcess(info_.hProcess, 0);
    ::WaitForSingleObject(info_.hProcess, 5000);
    ::CloseHandle(info_.hProcess);
  }
  DWORD Id() const { return info_.dwProcessId; }
  // The game's window once it is up (within `timeoutMs`), or null.
  HWND WaitForWindow(int timeoutMs) const {
    for (int waited = 0; info_.hProcess && waited < timeoutMs; waited += 50) {
      const HWND window = ::FindWindowW(L"LanxiPracticeGame", nullptr);
      DWORD process = 0;
      if (window && ::GetWindowThreadProcessId(window, &process) && process == Id()) {
        return window;
      }
      ::Sleep(50);
    }
    return nullptr;
  }

 private:
  PROCESS_INFORMATION info_{};
};

TEST(WinIntegrity, ThePracticeGameRunsAtThisProgramsLevel) {
  PracticeGameProcess game;
  const HWND window = game.WaitForWindow(20000);
  ASSERT_NE(window, nullptr) << "kyodaiRPG.exe beside the test did not show its window";
  WinOs os;
  const IntegrityRead own = ReadProcessIntegrity(::GetCurrentProcessId());
  const IntegrityRead peer = ReadProcessIntegrity(game.Id());
  const PeerIntegrity answer = os.WindowIntegrity(FromHwnd(window));
  std::printf("integrity: this process: %s; the practice game: %s; answer: %s\n",
              Describe(own).c_str(), Describe(peer).c_str(), Name(answer));
  RecordProperty("practice_game", Describe(peer));
  EXPECT_EQ(answer, CompareIntegrity(own, peer));
  EXPECT_NE(answer, PeerIntegrity::kHigher);  // started by us, as us
  if (own.level && peer.level) {
    EXPECT_EQ(*peer.level, *own.level);
  }
}

}  // namespace
}  // namespace lanxi
