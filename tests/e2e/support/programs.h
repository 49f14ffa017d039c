// Starting and ending the programs under test, and where their files are.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace lanxi::e2e {

// The folder of the running test executable; the programs under test are built beside it.
std::wstring ExeDirectory();
std::wstring ProgramPath(const std::wstring& exeName);
// bin/../artifacts (created on demand): screenshots and other outputs of a test run.
std::wstring ArtifactsDirectory();

// A started process. Ended (TerminateProcess) when the object goes, unless it has exited.
class Program {
 public:
  static std::optional<Program> Launch(const std::wstring& path,
                                       const std::wstring& arguments = L"");
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  DWORD id() const { return id_; }
  HANDLE handle() const { return process_; }
  bool Running() const;
  // The exit code once the process has ended within timeoutMs; nullopt while it still runs.
  std::optional<DWORD> WaitForExit(int timeoutMs);
  void Kill();

 private:
  Program(HANDLE process, DWORD id) : process_(process), id_(id) {}
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

}  // namespace lanxi::e2e
