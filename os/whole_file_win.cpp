#include "os/whole_file_win.h"

#include <windows.h>

#include "os/win_handles.h"

namespace lanxi {

WholeFileRead ReadWholeFile(const std::wstring& path, std::size_t maxBytes, std::string* bytes) {
  bytes->clear();
  UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? WholeFileRead::kMissing
               : WholeFileRead::kUnreadable;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
    return WholeFileRead::kUnreadable;
  }
  std::string read(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  if (!read.empty() &&
      (!::ReadFile(file.get(), read.data(), static_cast<DWORD>(read.size()), &got, nullptr) ||
       got != read.size())) {
    return WholeFileRead::kUnreadable;
  }
  *bytes = std::move(read);
  return WholeFileRead::kRead;
}

bool ReplaceWholeFile(const std::wstring& path, std::string_view bytes) {
  const std::wstring temporary = path + L".tmp";
  {
    UniqueHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    const bool whole = ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                   &written, nullptr) &&
                       written == bytes.size() && ::FlushFileBuffers(file.get());
    if (!whole) {
      file.Reset();
      ::DeleteFileW(temporary.c_str());
      return false;
    }
  }
  if (::MoveFileExW(temporary.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  ::DeleteFileW(temporary.c_str());
  return false;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace lanxi
