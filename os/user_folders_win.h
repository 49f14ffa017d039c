// The user's own folders that a diagnosis may be written to.
#pragma once

#include <optional>
#include <string>

namespace lanxi {

// The desktop (the known folder FOLDERID_Desktop), without a trailing backslash.
std::optional<std::wstring> DesktopFolder();
// The temporary folder (GetTempPathW), without a trailing backslash.
std::optional<std::wstring> TempFolder();

}  // namespace lanxi
