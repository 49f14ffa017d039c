// The user's own folders: where a diagnosis may be written, and where settings are kept.
#pragma once

#include <optional>
#include <string>

namespace lanxi {

// The desktop (the known folder FOLDERID_Desktop), without a trailing backslash.
std::optional<std::wstring> DesktopFolder();
// The temporary folder (GetTempPathW), without a trailing backslash.
std::optional<std::wstring> TempFolder();
// The roaming application-data folder (FOLDERID_RoamingAppData, %APPDATA%), without a
// trailing backslash.
std::optional<std::wstring> RoamingAppDataFolder();

}  // namespace lanxi
