// lanxi.exe's command-line switches, and what a second start hands over to the program that
// already runs: the three options' switches, as a short text that the first start reads as
// outside input (a known switch a line, nothing else).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace lanxi {

inline constexpr std::string_view kSwitchPlan = "--plan";  // 整盘规划（减少重组）
inline constexpr std::string_view kSwitchBackground = "--background";  // 后台模式（不占用鼠标）
inline constexpr std::string_view kSwitchHint = "--hint";              // 只提示（不点击）
inline constexpr std::string_view kSwitchDiagnose = "--diagnose";  // write a diagnosis only

struct StartSwitches {
  bool plan = false;
  bool background = false;
  bool hint = false;
  bool diagnose = false;

  bool operator==(const StartSwitches&) const = default;
  bool AnyOption() const { return plan || background || hint; }
};

// The switches among the arguments after the program's name, in any order; other arguments
// are not ours to refuse.
StartSwitches ReadStartSwitches(std::span<const std::string> arguments);

// What a start does: write a diagnosis and end (whether or not another runs), hand its
// switches to the program that runs already and end, or run as the player.
enum class StartRole { kDiagnose, kHandOver, kPlayer };
StartRole ChooseStartRole(const StartSwitches& switches, bool anotherRuns);

// The hand-over's text: the given options' switches, one a line ("" for none).
inline constexpr std::size_t kHandOverMaxBytes = 64;
std::string HandOverText(const StartSwitches& switches);
// The switches of a hand-over's bytes; false for anything but known option switches, each on
// a line of its own, within kHandOverMaxBytes (then *switches is left as it was).
bool ReadHandOver(std::string_view bytes, StartSwitches* switches);

}  // namespace lanxi
