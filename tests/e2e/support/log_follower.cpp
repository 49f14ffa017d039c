/*
 * Reads what has been appended to a log since the last call, sharing the file so its writer can
 * carry on. offset_ counts the bytes already read, including those held back in partial_, which go
 * in front of the next read.
 */
#include "tests/e2e/support/log_follower.h"

#include <windows.h>

namespace lanxi::e2e {

std::vector<practice::LogRecord> LogFollower::ReadNew() {
  HANDLE file = ::CreateFileW(path_.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset_);
  std::string text = partial_;
  if (::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
      text.append(buffer, read);
      offset_ += read;
    }
  }
  ::CloseHandle(file);
  // The unfinished last line waits for the next read; ParseLog leaves it out.
  const auto lastNewline = text.find_last_of('\n');
  auto records = practice::ParseLog(text);
  // After "a\nb" this keeps "b"; if "c\n" follows, the next call parses "bc\n".
  partial_ = lastNewline == std::string::npos ? text : text.substr(lastNewline + 1);
  return records;
}

}  // namespace lanxi::e2e
