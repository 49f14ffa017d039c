// What the player made of one picture of the game, and the marks that show it over the picture
// for whoever looks into a diagnosis: each place's kind, the empty and covered places, the
// sample rectangles, the pair a run would click next with its click points and the screen
// probes' answers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/board_grid.h"
#include "game/game_profile.h"
#include "image/bitmap.h"
#include "image/bitmap_drawing.h"
#include "solver/tile_pair.h"

namespace lanxi {

struct ProbeAnswer {
  std::string label;  // "R1", "R2": the ready screen's; "P1", "P2": a game in progress
  ProbeRegion region;
  bool matches = false;
};

struct PictureRead {
  std::array<std::int32_t, kCellCount> kinds{};  // by CellIndex - 1; 0 empty, kCoveredKind
  std::optional<TilePair> next;                  // the pair a run would click next
  std::array<ProbeAnswer, 4> probes;
};

// Reads the picture as an F4 does, from the grid's recognition state (its empty reference):
// the unseen places are covered; the next pair is the first-pair order's.
PictureRead ReadPicture(const Bitmap& picture, BoardGrid grid, const CellMask& unseen);
// The same of a picture already read into the grid.
PictureRead PictureReadOf(const Bitmap& picture, const BoardGrid& grid);

// Where a place's tile sample lies in a picture of the game window.
PixelRect SampleRect(CellPos pos);

struct OverlayMark {
  enum class Kind { kFill, kFrame, kLabel } kind = Kind::kFill;
  PixelRect rect;            // a label's: where its glyphs go
  std::int32_t size = 1;     // a frame's thickness, a label's scale
  std::uint32_t colour = 0;  // 0x00BBGGRR
  std::string text;          // a label's
};

// The marks in drawing order (later ones over earlier ones).
std::vector<OverlayMark> ReadOverlay(const PictureRead& read);
void DrawOverlay(Bitmap& picture, std::span<const OverlayMark> marks);

}  // namespace lanxi
