#include "ui/settings_file_win.h"

#include <windows.h>

#include "os/user_folders_win.h"
#include "os/whole_file_win.h"

namespace lanxi {

namespace {

constexpr wchar_t kFileName[] = L"settings.ini";
constexpr wchar_t kFolderName[] = L"澜犀连连看";

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::optional<std::wstring> EnvironmentValue(const wchar_t* name) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size <= 1) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD got = ::GetEnvironmentVariableW(name, value.data(), size);
  if (got == 0 || got >= size) return std::nullopt;
  value.resize(got);
  return value;
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return FolderOf(path);
    }
    path.resize(path.size() * 2);
  }
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (::GetMonitorInfoW(monitor, &info)) {
    reinterpret_cast<std::vector<ScreenRect>*>(areas)->push_back(
        {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
  }
  return TRUE;
}

}  // namespace

std::wstring GivenSettingsFile() {
  return EnvironmentValue(kSettingsFileVariable).value_or(std::wstring());
}

std::wstring SettingsFilePath() {
  if (std::optional<std::wstring> given = EnvironmentValue(kSettingsFileVariable)) return *given;
  // The portable form: the player's own settings.ini beside the program wins.
  if (const std::wstring folder = ProgramFolder(); !folder.empty()) {
    const std::wstring beside = folder + L"\\" + kFileName;
    if (FileExists(beside)) return beside;
  }
  if (std::optional<std::wstring> roaming = RoamingAppDataFolder())
    return *roaming + L"\\" + kFolderName + L"\\" + kFileName;
  return {};
}

SettingsOnFile LoadSettingsFile(const std::wstring& path) {
  SettingsOnFile loaded;
  if (path.empty()) return loaded;
  std::string bytes;
  switch (ReadWholeFile(path, kKeptSettingsMaxBytes, &bytes)) {
    case WholeFileRead::kMissing:
      return loaded;
    case WholeFileRead::kUnreadable:
      loaded.damaged = true;
      return loaded;
    case WholeFileRead::kRead:
      break;
  }
  KeptSettingsRead read = ReadKeptSettings(bytes);
  loaded.settings = read.settings;
  loaded.damaged = !read.problems.empty();
  return loaded;
}

bool SaveSettingsFile(const std::wstring& path, const std::string& text) {
  if (path.empty()) return false;
  // The folder under %APPDATA% is made at the first change (one level: %APPDATA% exists).
  if (const std::wstring folder = FolderOf(path); !folder.empty())
    ::CreateDirectoryW(folder.c_str(), nullptr);
  return ReplaceWholeFile(path, text);
}

std::vector<ScreenRect> MonitorWorkAreas() {
  std::vector<ScreenRect> areas;
  ::EnumDisplayMonitors(nullptr, nullptr, &AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

}  // namespace lanxi
