#include "diagnosis/read_overlay.h"

#include <utility>

#include "board/board_capture.h"
#include "game/reference_images.h"
#include "game/screen_probes.h"
#include "input/tile_clicks.h"
#include "solver/pair_finder.h"

namespace lanxi {

namespace {

constexpr std::uint32_t kSampleColour = 0x00FFFF00;   // cyan: a tile's sample
constexpr std::uint32_t kEmptyColour = 0x00A0A0A0;    // grey: an empty place
constexpr std::uint32_t kCoveredColour = 0x000080FF;  // orange: a place another window covered
constexpr std::uint32_t kNextColour = 0x00FF00FF;     // magenta: the pair clicked next
constexpr std::uint32_t kMatchColour = 0x0000C000;    // green: a probe that matches
constexpr std::uint32_t kMissColour = 0x000000FF;     // red: one that does not
constexpr std::uint32_t kLabelBack = 0x00FFFFFF;
constexpr std::uint32_t kLabelInk = 0x00000000;
constexpr std::int32_t kLabelScale = 2;
constexpr std::int32_t kNextMargin = 3;   // the next pair's frame lies this far outside
constexpr std::int32_t kProbeMargin = 3;  // as a probe's, around its few pixels

// A label on a plate of its background colour, one scaled pixel of margin around the glyphs.
void AddLabel(std::vector<OverlayMark>& marks, std::int32_t x, std::int32_t y, std::string text,
              std::uint32_t back, std::uint32_t ink) {
  const PixelRect size = LabelSize(text, kLabelScale);
  marks.push_back({OverlayMark::Kind::kFill,
                   {x, y, size.width + 2 * kLabelScale, size.height + 2 * kLabelScale},
                   1,
                   back,
                   {}});
  marks.push_back({OverlayMark::Kind::kLabel,
                   {x + kLabelScale, y + kLabelScale, size.width, size.height},
                   kLabelScale,
                   ink,
                   std::move(text)});
}

// A place's label sits in its sample's bottom-left corner: the click points lie in the upper
// half of every place, where the next pair's crosses go.
std::int32_t LabelTop(const PixelRect& sample) {
  return sample.y + sample.height - 1 - (kGlyphHeight + 2) * kLabelScale;
}

PixelRect Grown(const PixelRect& r, std::int32_t by) {
  return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace

PixelRect SampleRect(CellPos pos) {
  return {(pos.column - 1) * kSampleColumnPitch + kSampleLeft,
          (pos.row - 1) * kSampleRowPitch + kSampleTop, kSampleWidth, kSampleHeight};
}

PictureRead ReadPicture(const Bitmap& picture, BoardGrid grid, const CellMask& unseen) {
  grid.kindCounter = 0;  // as a capture leaves it
  AnalyseBoard(picture, grid, unseen);
  return PictureReadOf(picture, grid);
}

PictureRead PictureReadOf(const Bitmap& picture, const BoardGrid& grid) {
  PictureRead read;
  for (int index = 1; index <= kCellCount; ++index) read.kinds[index - 1] = grid.At(index).kind;
  read.next = FindFirstPair(grid).pair;
  const auto answer = [&](const char* label, const ProbeRegion& r,
                          std::span<const std::uint8_t> ref) {
    return ProbeAnswer{label, r, RegionMatchesReference(picture, r.x, r.y, r.width, r.height, ref)};
  };
  read.probes = {answer("R1", kReadyRegion1, kReadyReference1),
                 answer("R2", kReadyRegion2, kReadyReference2),
                 answer("P1", kPlayingRegion1, kPlayingReference1),
                 answer("P2", kPlayingRegion2, kPlayingReference2)};
  return read;
}

std::vector<OverlayMark> ReadOverlay(const PictureRead& read) {
  std::vector<OverlayMark> marks;
  for (int index = 1; index <= kCellCount; ++index) {
    const PixelRect sample = SampleRect(CellPosOf(index));
    const std::int32_t kind = read.kinds[index - 1];
    if (kind == 0) {
      marks.push_back({OverlayMark::Kind::kFrame, sample, 1, kEmptyColour, {}});
      // A small plate in the middle: an empty place at a glance, its picture still visible.
      marks.push_back({OverlayMark::Kind::kFill,
                       {sample.x + sample.width / 2 - 2, sample.y + sample.height / 2 - 2, 4, 4},
                       1,
                       kEmptyColour,
                       {}});
    } else if (kind == kCoveredKind) {
      marks.push_back({OverlayMark::Kind::kFrame, sample, 1, kCoveredColour, {}});
      AddLabel(marks, sample.x + 1, LabelTop(sample), "?", kCoveredColour, kLabelInk);
    } else {
      marks.push_back({OverlayMark::Kind::kFrame, sample, 1, kSampleColour, {}});
      AddLabel(marks, sample.x + 1, LabelTop(sample), std::to_string(kind), kLabelBack, kLabelInk);
    }
  }
  if (read.next) {
    for (const CellPos pos : {read.next->first, read.next->second}) {
      marks.push_back(
          {OverlayMark::Kind::kFrame, Grown(SampleRect(pos), kNextMargin), 2, kNextColour, {}});
      // Where the click lands: a cross on a dark outline, visible on any tile.
      const ScreenPoint at = TileClickPoint(ScreenRect{}, pos);
      for (const auto& [rect, colour] : {std::pair{PixelRect{at.x - 4, at.y - 1, 9, 3}, kLabelInk},
                                         {PixelRect{at.x - 1, at.y - 4, 3, 9}, kLabelInk},
                                         {PixelRect{at.x - 3, at.y, 7, 1}, kNextColour},
                                         {PixelRect{at.x, at.y - 3, 1, 7}, kNextColour}})
        marks.push_back({OverlayMark::Kind::kFill, rect, 1, colour, {}});
    }
  }
  for (const ProbeAnswer& probe : read.probes) {
    if (probe.label.empty()) continue;  // not looked at (a kept read's picture)
    const PixelRect region{probe.region.x, probe.region.y, probe.region.width, probe.region.height};
    const std::uint32_t colour = probe.matches ? kMatchColour : kMissColour;
    const PixelRect frame = Grown(region, kProbeMargin);
    marks.push_back({OverlayMark::Kind::kFrame, frame, 2, colour, {}});
    AddLabel(marks, frame.x + frame.width + 1, frame.y, probe.label, colour, kLabelBack);
  }
  return marks;
}

void DrawOverlay(Bitmap& picture, std::span<const OverlayMark> marks) {
  for (const OverlayMark& mark : marks) {
    switch (mark.kind) {
      case OverlayMark::Kind::kFill:
        FillRect(picture, mark.rect, mark.colour);
        break;
      case OverlayMark::Kind::kFrame:
        FrameRect(picture, mark.rect, mark.size, mark.colour);
        break;
      case OverlayMark::Kind::kLabel:
        DrawLabel(picture, mark.rect.x, mark.rect.y, mark.text, mark.size, mark.colour);
        break;
    }
  }
}

}  // namespace lanxi
