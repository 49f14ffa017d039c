// Drawing the game's screens. The pictures are drawn here into a Canvas; the window only
// adds the text labels (with the system's fonts) and then stamps the probe images again,
// so text can never disturb the pixels the player looks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "practice/canvas.h"
#include "practice/game.h"

namespace lanxi::practice {

inline constexpr std::uint32_t kEmptyColour = 0x24506A;  // every empty place, all the same
inline constexpr std::uint32_t kLinkColour = 0xF83838;   // the line of a pair being removed
inline constexpr std::uint32_t kDarkColour = 0x000000;   // every pixel while the screen is dark
inline constexpr std::uint32_t kBadgeColour = 0xF8C020;  // a score badge over an emptied place

// Where the link line passes through a place: a tile's middle, or just outside the board for
// the ring round it.
Point LinkPoint(Place p);

struct Label {
  Rect rect;
  std::string text;  // UTF-8
  std::uint32_t colour = 0xFFFFFF;
  int size = 16;  // pixel height of the font
  bool bold = false;
  bool centred = false;  // in the middle of its rectangle (button captions)
};

// The whole screen of the game as it stands, without text, probe images included; plain
// black while the screen is dark (no text, no probe images then).
void RenderScreen(const Game& game, Canvas& canvas);
// The probe images that the current screen shows (none on the won screen).
std::vector<const ProbeStamp*> ScreenStamps(const Game& game);
void StampProbes(const Game& game, Canvas& canvas);
std::vector<Label> ScreenLabels(const Game& game);

}  // namespace lanxi::practice
