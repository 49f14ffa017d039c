#include "os/user_folders_win.h"

// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

namespace lanxi {

namespace {
std::wstring WithoutTrailingBackslash(std::wstring path) {
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  return path;
}

std::optional<std::wstring> KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  const HRESULT got = ::SHGetKnownFolderPath(id, 0, nullptr, &path);
  std::optional<std::wstring> folder;
  if (SUCCEEDED(got) && path && *path) folder = WithoutTrailingBackslash(path);
  ::CoTaskMemFree(path);  // also when the call failed
  return folder;
}
}  // namespace

std::optional<std::wstring> DesktopFolder() { return KnownFolder(FOLDERID_Desktop); }

std::optional<std::wstring> RoamingAppDataFolder() { return KnownFolder(FOLDERID_RoamingAppData); }

std::optional<std::wstring> TempFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  return WithoutTrailingBackslash(path);
}

}  // namespace lanxi
