#include "game/game_view.h"

#include <algorithm>

#include "game/game_profile.h"
#include "image/snapshot_bmp.h"

namespace lanxi {

namespace {

// Not knowing the empty place, only black counts: a board without tiles may be one colour.
bool Nothing(std::optional<std::uint32_t> flat, std::optional<std::uint32_t> emptyColour) {
  return flat && (emptyColour ? *flat != *emptyColour : *flat == 0);
}

}  // namespace

bool BoardShowsNothing(const Bitmap& window, std::optional<std::uint32_t> emptyColour) {
  const ProbeRegion& r = kBoardRegion;
  if (window.BitDepth() != 24 || r.x + r.width > window.Width() ||
      r.y + r.height > window.Height()) {
    return true;
  }
  const std::span<const std::uint8_t> rows = window.PixelRows();
  const auto row = [&](std::int32_t y) {
    return rows.data() + static_cast<std::size_t>(window.Height() - 1 - y) * window.Stride() +
           3 * static_cast<std::size_t>(r.x);
  };
  const std::uint8_t* first = row(r.y);
  for (std::int32_t y = r.y; y < r.y + r.height; ++y) {
    const std::uint8_t* line = row(y);
    for (std::int32_t x = 0; x < r.width; ++x) {
      if (!std::equal(line + 3 * x, line + 3 * x + 3, first)) return false;
    }
  }
  const std::uint32_t colour = static_cast<std::uint32_t>(first[0]) << 16 |
                               static_cast<std::uint32_t>(first[1]) << 8 | first[2];
  return Nothing(colour, emptyColour);
}

bool BoardShowsNothing(AreaReader& reader, WindowHandle window,
                       std::optional<std::uint32_t> emptyColour) {
  const ProbeRegion& r = kBoardRegion;
  const Bytes read = reader.Read(window, r.x, r.y, r.width, r.height);
  if (read.empty()) return true;
  return Nothing(SnapshotFlatColour(read), emptyColour);
}

}  // namespace lanxi
