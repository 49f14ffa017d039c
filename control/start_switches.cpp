/*
 * Turns the command line into flags, picks the role of this start from them, and carries the
 * option switches to a running program as text. HandOverText writes that text and ReadHandOver
 * parses it, so the two must agree on the switch constants and on a line feed after each switch.
 */
#include "control/start_switches.h"

#include <utility>

namespace lanxi {

StartSwitches ReadStartSwitches(std::span<const std::string> arguments) {
  StartSwitches s;
  for (const std::string& a : arguments) {
    s.plan = s.plan || a == kSwitchPlan;
    s.background = s.background || a == kSwitchBackground;
    s.hint = s.hint || a == kSwitchHint;
    s.diagnose = s.diagnose || a == kSwitchDiagnose;
  }
  return s;
}

StartRole ChooseStartRole(const StartSwitches& switches, bool anotherRuns) {
  if (switches.diagnose) return StartRole::kDiagnose;  // a tool, not a second player
  return anotherRuns ? StartRole::kHandOver : StartRole::kPlayer;
}

std::string HandOverText(const StartSwitches& switches) {
  // --diagnose is left out because ReadHandOver refuses it. With all three options on, the text is
  // 7 + 13 + 7 = 27 bytes, within the reader's limit of 64.
  std::string text;
  for (const auto& [on, name] :
       {std::pair{switches.plan, kSwitchPlan}, std::pair{switches.background, kSwitchBackground},
        std::pair{switches.hint, kSwitchHint}}) {
    if (on) (text += name) += '\n';
  }
  return text;
}

bool ReadHandOver(std::string_view bytes, StartSwitches* switches) {
  if (bytes.size() > kHandOverMaxBytes) return false;
  // Empty bytes succeed and turn every switch of the caller off. A repeated switch is accepted,
  // while an empty line matches no switch and fails.
  StartSwitches read;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return false;  // every line ends
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    if (line == kSwitchPlan) {
      read.plan = true;
    } else if (line == kSwitchBackground) {
      read.background = true;
    } else if (line == kSwitchHint) {
      read.hint = true;
    } else {
      return false;
    }
  }
  *switches = read;
  return true;
}

}  // namespace lanxi
