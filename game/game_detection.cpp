#include "game/game_detection.h"

#include <algorithm>

#include "game/game_profile.h"

namespace lanxi {

namespace {
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are UTF-8, where every byte of a multi-byte character is 0x80 or above, so folding
// single bytes never touches part of a wider character.
bool NamesEqual(std::string_view a, std::string_view b, bool exactCase) {
  if (exactCase) return a == b;
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}
}  // namespace

std::uint32_t FindProcessIdByName(Os& os, std::string_view name, bool exactCase) {
  const auto processes = os.ListProcesses();
  if (!processes) return 0;
  for (const ProcessEntry& p : *processes)
    if (NamesEqual(p.exeName, name, exactCase)) return p.id;
  return 0;
}

std::uint32_t DetectGame(Os& os, GameWindowState& game) {
  const std::uint32_t id = FindProcessIdByName(os, kGameProcessName);
  game.SetProcessId(id);
  game.SetWindow(os.FindTopLevelWindow(kGameWindowTitle));
  return id;
}

}  // namespace lanxi
