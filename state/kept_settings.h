// The settings the program keeps from one start to the next, and their file's text: one
// "key=value" a line, UTF-8. Reading is pure and takes any bytes: whatever is wrong with a key
// (missing, unknown, out of range, not a number) leaves that key at its default and is
// counted as a problem, never more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanxi {

// The pace's range as 编辑框2 can hold it (at most 4 digits; a run takes at least 1 ms).
inline constexpr std::int32_t kKeptPaceMin = 1;
inline constexpr std::int32_t kKeptPaceMax = 9999;
// Window places beyond this distance from the primary monitor's origin are no screen's.
inline constexpr std::int32_t kKeptPlaceLimit = 100000;
// A settings file larger than this is no file this program wrote: it is read as unreadable.
inline constexpr std::size_t kKeptSettingsMaxBytes = 4096;

// Each kept setting; defaults are the window's start state.
struct KeptSettings {
  std::int32_t pace = 1000;      // 编辑框2, ms a pair (the slider and 编辑框1 follow it)
  bool keepLinking = true;       // 选择框2 防止断链
  bool randomPace = false;       // 选择框3 開啟隨機速度
  bool stopWhenCleared = false;  // 选择框1 消完后自动停止
  bool planBoards = false;       // 整盘规划（减少重组）
  bool backgroundMode = false;   // 后台模式（不占用鼠标）
  bool hintOnly = false;         // 只提示（不点击）
  std::optional<std::int32_t> windowLeft;  // the window's outer top-left corner on the screen,
  std::optional<std::int32_t> windowTop;   // both or neither; none: the designed place

  bool operator==(const KeptSettings&) const = default;
};

struct KeptSettingsRead {
  KeptSettings settings;
  // What was wrong, one entry a line or missing key ("line 3: …"); empty: a good file.
  std::vector<std::string> problems;
};

// Reads the file's text. An empty text (nothing but white space and a byte-order mark) is a
// file without settings yet, not a problem; otherwise each of the seven settings must be
// there (a file cut short says so), the window's place may be left out.
KeptSettingsRead ReadKeptSettings(std::string_view text);

// The whole file's text, every setting on its own line, which ReadKeptSettings reads back
// without a problem.
std::string KeptSettingsText(const KeptSettings& settings);

}  // namespace lanxi
