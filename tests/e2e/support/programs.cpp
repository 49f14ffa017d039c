#include "tests/e2e/support/programs.h"

#include <utility>
#include <vector>

namespace lanxi::e2e {

std::wstring ExeDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n < buffer.size()) {
      std::wstring path(buffer.data(), n);
      const auto slash = path.find_last_of(L"\\/");
      return slash == std::wstring::npos ? L"." : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring ProgramPath(const std::wstring& exeName) { return ExeDirectory() + L"\\" + exeName; }

std::wstring ArtifactsDirectory() {
  const std::wstring dir = ExeDirectory() + L"\\..\\artifacts";
  ::CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

std::optional<Program> Program::Launch(const std::wstring& path, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + path + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
    return std::nullopt;
  }
  ::CloseHandle(info.hThread);
  return Program(info.hProcess, info.dwProcessId);
}

Program::Program(Program&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), id_(other.id_) {}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    if (process_) {
      Kill();
      ::CloseHandle(process_);
    }
    process_ = std::exchange(other.process_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

Program::~Program() {
  if (!process_) return;
  Kill();
  ::CloseHandle(process_);
}

bool Program::Running() const {
  return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Program::WaitForExit(int timeoutMs) {
  if (!process_ ||
      ::WaitForSingleObject(process_, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process_, &code);
  return code;
}

void Program::Kill() {
  if (Running()) {
    ::TerminateProcess(process_, 99);
    ::WaitForSingleObject(process_, 5000);
  }
}

}  // namespace lanxi::e2e
