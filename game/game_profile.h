// Every fact the player knows about the game: its names, where its tiles lie in a snapshot,
// where a tile is clicked, the probe regions of its screens and their click points, and the
// key that starts and stops a clearing run. Pixel values are the game's own (96-DPI) pixels.
#pragma once

#include <cstdint>
#include <string_view>

namespace lanxi {

inline constexpr std::string_view kGameWindowTitle = "QQ游戏 - 连连看角色版";
inline constexpr std::string_view kGameProcessName = "kyodaiRPG.exe";

// Where the tile samples lie in a snapshot, counted from the window's outer top-left corner.
inline constexpr int kSampleWidth = 26;
inline constexpr int kSampleHeight = 30;
inline constexpr int kSampleColumnPitch = 31;
inline constexpr int kSampleRowPitch = 35;
inline constexpr int kSampleLeft = 14;
inline constexpr int kSampleTop = 185;

// A tile is clicked at (31 * column - 2, 34 * row + 163) from the window's outer corner on the
// screen: a row pitch of 34, not the samples' 35, which still lands inside every tile.
inline constexpr int kClickColumnPitch = 31;
inline constexpr int kClickRowPitch = 34;
inline constexpr int kClickLeft = -2;
inline constexpr int kClickTop = 163;

// A point of the game's client area.
struct ClientPoint {
  int x = 0;
  int y = 0;
};

// A probe region: top-left pixel (from the window's outer corner) and size.
struct ProbeRegion {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline constexpr ProbeRegion kReadyRegion1{647, 563, 3, 2};
inline constexpr ProbeRegion kReadyRegion2{327, 67, 3, 2};
inline constexpr ProbeRegion kPlayingRegion1{451, 577, 4, 4};
inline constexpr ProbeRegion kPlayingRegion2{627, 199, 5, 3};

// The ready screen's start point, and the reshuffle control with its confirmation.
inline constexpr ClientPoint kStartPoint{647, 563};
inline constexpr ClientPoint kReshufflePoint{652, 199};
inline constexpr ClientPoint kReshuffleConfirmPoint{441, 346};
// Where the reshuffle's confirmation shows: a small block around its click point, in client
// coordinates. Before the reshuffle control is clicked it shows the board.
inline constexpr ProbeRegion kConfirmationPlace{kReshuffleConfirmPoint.x - 4,
                                                kReshuffleConfirmPoint.y - 4, 9, 9};
// The board: every tile sample's area, from the window's outer corner (19 columns, 11 rows).
inline constexpr ProbeRegion kBoardRegion{kSampleLeft, kSampleTop,
                                          18 * kSampleColumnPitch + kSampleWidth,
                                          10 * kSampleRowPitch + kSampleHeight};

// F4, no modifier: the hotkey that starts and stops a clearing run.
inline constexpr std::uint32_t kVirtualKeyF4 = 115;

}  // namespace lanxi
