// Small files read and written whole: a read takes the file only up to a size, a write goes
// to a temporary file beside it that then replaces the old one, so that a crash or a full disk
// leaves the old file or the new one, never half of either.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lanxi {

enum class WholeFileRead { kRead, kMissing, kUnreadable };

// The file's bytes into *bytes when it exists and holds at most maxBytes; kUnreadable for a
// larger one or one that cannot be opened or read (*bytes then empty).
WholeFileRead ReadWholeFile(const std::wstring& path, std::size_t maxBytes, std::string* bytes);

// Writes the bytes to path + ".tmp", flushes them to the disk and renames that over the file
// (MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); false when any step
// failed, and then the temporary file is gone and the old file as it was.
bool ReplaceWholeFile(const std::wstring& path, std::string_view bytes);

// Whether a file (not a folder) is at the path.
bool FileExists(const std::wstring& path);

}  // namespace lanxi
