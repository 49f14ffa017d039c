// Whether a program under test is still healthy, seen from outside: its window answers
// messages, and no crash handler has come up for it.
#pragma once

#include <windows.h>

#include <string>

namespace lanxi::e2e {

// The window's thread takes a message and returns within timeoutMs.
bool WindowAnswers(HWND window, int timeoutMs = 3000);

// Some process of this image name (case-insensitive) is running, e.g. L"winedbg.exe".
bool ProcessRunning(const std::wstring& exeName);

// A crash handler is up: Wine's debugger (whose dialog reports a crash) or Windows' own.
bool CrashHandlerRunning();

}  // namespace lanxi::e2e
