// Where the kept settings live and their file's reading and writing: a settings.ini beside
// lanxi.exe when the player put one there (the program carried on a USB stick), else
// %APPDATA%\澜犀连连看\settings.ini; LANXI_SETTINGS_FILE names another file (each test's own).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "os/os.h"
#include "state/kept_settings.h"

namespace lanxi {

// The environment variable that puts the settings elsewhere (the tests give each start its own).
inline constexpr wchar_t kSettingsFileVariable[] = L"LANXI_SETTINGS_FILE";

// The file LANXI_SETTINGS_FILE names; empty when it names none (a player's start).
std::wstring GivenSettingsFile();

// The settings file's path; empty when no place could be found (then nothing is kept).
std::wstring SettingsFilePath();

struct SettingsOnFile {
  KeptSettings settings;
  bool damaged = false;  // unreadable, or something in it was wrong (those keys took defaults)
};
// Reads the file: missing is no settings yet (the defaults), never a failure.
SettingsOnFile LoadSettingsFile(const std::wstring& path);

// Writes the whole text in place of the file, making its folder first; false when it failed.
bool SaveSettingsFile(const std::wstring& path, const std::string& text);

// The work areas of the monitors (to tell whether a kept window place still shows).
std::vector<ScreenRect> MonitorWorkAreas();

}  // namespace lanxi
