#include "tests/e2e/support/process_watch.h"

#include <tlhelp32.h>

namespace lanxi::e2e {

bool WindowAnswers(HWND window, int timeoutMs) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                               static_cast<UINT>(timeoutMs), &result) != 0;
}

bool ProcessRunning(const std::wstring& exeName) {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  bool found = false;
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !found;
       more = ::Process32NextW(snapshot, &entry)) {
    found = ::lstrcmpiW(entry.szExeFile, exeName.c_str()) == 0;
  }
  ::CloseHandle(snapshot);
  return found;
}

bool CrashHandlerRunning() {
  for (const wchar_t* name : {L"winedbg.exe", L"WerFault.exe", L"dwwin.exe", L"drwtsn32.exe"}) {
    if (ProcessRunning(name)) return true;
  }
  return false;
}

}  // namespace lanxi::e2e
