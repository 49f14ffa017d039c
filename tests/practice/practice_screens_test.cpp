#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "practice/screens.h"
#include "practice/tile_art.h"

namespace lanxi::practice {
namespace {

// The regions the player compares and what they must show, as RRGGBB, top row first.
struct Probe {
  const char* name;
  Point at;
  int width;
  int height;
  std::vector<std::uint32_t> expected;
};

const Probe kReadyProbe1{
    "ready 1", {647, 563}, 3, 2, {0xF8FCF8, 0xF8FCF8, 0xF8FCF8, 0xC88888, 0xC88880, 0xC88888}};
const Probe kReadyProbe2{
    "ready 2", {327, 67}, 3, 2, {0x70B8D0, 0x1068A8, 0x1068A8, 0xB0F0F0, 0xB0F0F0, 0x58A8C8}};
const Probe kPlayingProbe1{"playing 1",
                           {451, 577},
                           4,
                           4,
                           {0xC8A400, 0xF8D000, 0xC8A400, 0xC8A400,  //
                            0xC8A400, 0xF8D000, 0xC8A400, 0xB89800,  //
                            0xC8A400, 0xF8D000, 0x987C00, 0xD8B400,  //
                            0xC8A400, 0xF8D000, 0x987C00, 0xC8A400}};
const Probe kPlayingProbe2{"playing 2",
                           {627, 199},
                           5,
                           3,
                           {0xF8FCF8, 0x707878, 0x800000, 0xF80000, 0x880000,  //
                            0xB0E4E0, 0x701C18, 0xF80000, 0xA82828, 0xF80400,  //
                            0xE0FCF8, 0x705050, 0x980000, 0xD81818, 0xA00400}};

bool Shows(const Canvas& c, const Probe& probe) {
  for (int y = 0; y < probe.height; ++y) {
    for (int x = 0; x < probe.width; ++x) {
      if (c.At(probe.at.x + x, probe.at.y + y) != probe.expected[y * probe.width + x]) return false;
    }
  }
  return true;
}

Canvas Render(const Game& game) {
  Canvas canvas(kWindowWidth, kWindowHeight);
  RenderScreen(game, canvas);
  return canvas;
}

TEST(PracticeScreens, EachScreenShowsExactlyItsOwnProbeImages) {
  Game game({Layout::kFull, 2, {}});
  struct Case {
    const char* name;
    bool ready;
    bool playing;
  };
  auto check = [&](const Case& c) {
    const Canvas canvas = Render(game);
    EXPECT_EQ(Shows(canvas, kReadyProbe1) && Shows(canvas, kReadyProbe2), c.ready) << c.name;
    EXPECT_EQ(Shows(canvas, kPlayingProbe1) && Shows(canvas, kPlayingProbe2), c.playing) << c.name;
  };
  check({"ready", true, false});
  StartPlay(game);
  check({"playing", false, true});
  Click(game, ClickPoint({19, 1}));
  game.selected = Place{19, 11};
  check({"playing with a selection", false, true});
  Click(game, kReshufflePoint);
  ASSERT_TRUE(game.confirmOpen);
  check({"reshuffle confirmation", false, true});
  game.screen = Screen::kWon;
  check({"won", false, false});
}

TEST(PracticeScreens, TheReadyProbesOnlyMatchTheReadyScreenSoNoOtherCanLookReady) {
  // Not one pixel of either ready region agrees off the ready screen, nor of the playing
  // regions off the playing screen: a partial match cannot come from drawing order.
  Game game({Layout::kFull, 2, {}});
  StartPlay(game);
  const Canvas playing = Render(game);
  game.screen = Screen::kWon;
  const Canvas won = Render(game);
  game.screen = Screen::kReady;
  const Canvas ready = Render(game);
  EXPECT_FALSE(Shows(playing, kReadyProbe1) || Shows(playing, kReadyProbe2));
  EXPECT_FALSE(Shows(won, kReadyProbe1) || Shows(won, kReadyProbe2));
  EXPECT_FALSE(Shows(ready, kPlayingProbe1) || Shows(ready, kPlayingProbe2));
  EXPECT_FALSE(Shows(won, kPlayingProbe1) || Shows(won, kPlayingProbe2));
}

TEST(PracticeScreens, ControlsLieUnderThePointsThePlayerClicks) {
  EXPECT_TRUE(kStartButton.Contains({647, 563}));
  EXPECT_TRUE(kReshuffleButton.Contains({652, 199}));
  EXPECT_TRUE(kConfirmButton.Contains({441, 346}));
  // The probe images lie on the controls that carry them and off the board.
  for (const ProbeStamp* s : {&ReadyStamp1(), &ReadyStamp2(), &PlayingStamp1(), &PlayingStamp2()}) {
    EXPECT_FALSE(kBoardArea.Intersects({s->at.x, s->at.y, s->width, s->height}));
  }
  EXPECT_TRUE(kStartButton.Contains(ReadyStamp1().at));
  EXPECT_TRUE(kReshuffleButton.Contains(PlayingStamp2().at));
  EXPECT_FALSE(kConfirmDialog.Intersects(kReshuffleButton));
}

// The 24-bit BMP form of a 26 x 30 sample, as the player builds it, and its zlib size.
std::vector<std::uint8_t> SampleBmp(const Canvas& c, Place p) {
  const Rect r = SampleRect(p);
  std::vector<std::uint8_t> bytes(54, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  for (int y = r.height - 1; y >= 0; --y) {
    for (int x = 0; x < r.width; ++x) {
      const std::uint32_t rgb = c.At(r.x + x, r.y + y);
      bytes.push_back(rgb & 0xFF);
      bytes.push_back(rgb >> 8 & 0xFF);
      bytes.push_back(rgb >> 16 & 0xFF);
    }
    bytes.push_back(0);
    bytes.push_back(0);
  }
  return bytes;
}

std::size_t CompressedSize(const std::vector<std::uint8_t>& bytes) {
  uLongf size = compressBound(bytes.size());
  std::vector<Bytef> out(size);
  EXPECT_EQ(compress2(out.data(), &size, bytes.data(), bytes.size(), Z_DEFAULT_COMPRESSION), Z_OK);
  return size;
}

TEST(PracticeScreens, SamplesAreEqualExactlyForEqualKindsAndEmptyPlacesCompressSmall) {
  Game game({Layout::kFull, 3, {}});
  StartPlay(game);
  game.board.At({4, 4}) = 0;  // a second empty place
  game.board.At({5, 4}) = 0;
  game.selected = PlaceAt(0);
  const Canvas canvas = Render(game);
  std::vector<std::vector<std::uint8_t>> samples;
  for (int i = 0; i < kPlaces; ++i) samples.push_back(SampleBmp(canvas, PlaceAt(i)));
  ASSERT_EQ(samples[0].size(), 2454u);

  for (int i = 0; i < kPlaces; ++i) {
    const int kind = game.board.kinds[i];
    if (kind == 0) {
      EXPECT_LT(CompressedSize(samples[i]), 80u) << i;
    } else {
      EXPECT_GT(CompressedSize(samples[i]), 800u) << i;
    }
    for (int j = i + 1; j < kPlaces; ++j) {
      EXPECT_EQ(samples[i] == samples[j], kind == game.board.kinds[j]) << i << " " << j;
    }
  }
}

TEST(PracticeScreens, SelectionChangesTheTileOnlyOutsideItsSample) {
  Game game({Layout::kFull, 3, {}});
  StartPlay(game);
  const Place p{7, 5};
  const Canvas plain = Render(game);
  game.selected = p;
  const Canvas selected = Render(game);
  EXPECT_EQ(SampleBmp(plain, p), SampleBmp(selected, p));
  const Rect t = TileRect(p);
  int changed = 0;
  for (int y = t.y; y < t.y + t.height; ++y) {
    for (int x = t.x; x < t.x + t.width; ++x) changed += plain.At(x, y) != selected.At(x, y);
  }
  EXPECT_GT(changed, 50);
  int changedAnywhere = 0;
  for (std::size_t n = 0; n < plain.pixels.size(); ++n) {
    changedAnywhere += plain.pixels[n] != selected.pixels[n];
  }
  EXPECT_EQ(changedAnywhere, changed);  // nothing else moved
}

// Whether the game takes clicks meanwhile or not, a linked pair looks the same until it goes.
TEST(PracticeScreens, ALinkedPairShowsItsLineUntilItGoes) {
  std::vector<std::uint32_t> blockingPicture;
  for (bool takesClicks : {false, true}) {
    SCOPED_TRACE(takesClicks);
    Game game({Layout::kFull, 3, {true}, 400, 0, takesClicks});
    StartPlay(game);
    game.board = Board{};
    game.board.At({1, 1}) = 5;
    game.board.At({2, 1}) = 9;
    game.board.At({3, 1}) = 5;
    Click(game, ClickPoint({1, 1}));
    Click(game, ClickPoint({3, 1}));
    ASSERT_EQ(NextLinkEndMs(game), 400);
    const Canvas linking = Render(game);
    // The line runs from tile to tile round the top of the board, over the ring.
    for (Place p : {Place{1, 1}, Place{1, 0}, Place{2, 0}, Place{3, 0}, Place{3, 1}}) {
      EXPECT_EQ(linking.At(LinkPoint(p).x, LinkPoint(p).y), kLinkColour)
          << p.column << "," << p.row;
    }
    EXPECT_NE(linking.At(LinkPoint({2, 1}).x, LinkPoint({2, 1}).y), kLinkColour);
    EXPECT_LT(LinkPoint({1, 0}).y, kBoardArea.y);
    EXPECT_TRUE(Shows(linking, kPlayingProbe1) && Shows(linking, kPlayingProbe2));
    if (takesClicks) {
      EXPECT_EQ(game.board.TileCount(), 1);  // off the board, still drawn as it was
      EXPECT_EQ(linking.pixels, blockingPicture);
    } else {
      blockingPicture = linking.pixels;
    }

    Advance(game, 400);
    const Canvas gone = Render(game);
    for (Place p : {Place{1, 1}, Place{3, 1}}) {
      EXPECT_EQ(gone.At(LinkPoint(p).x, LinkPoint(p).y), kEmptyColour);
    }
    for (std::size_t n = 0; n < gone.pixels.size(); ++n) {
      ASSERT_NE(gone.pixels[n], kLinkColour) << n;
    }
  }
}

// A game whose selection shows over the whole tile: the selected tile's sample is of no kind
// on the board, while the rest of the picture is as with the rim alone.
TEST(PracticeScreens, ASelectionOnTheFaceChangesTheSampleToOneOfNoKind) {
  Game game({Layout::kFull, 3, {}});
  game.settings.selectionOnFace = true;
  StartPlay(game);
  const Place p{7, 5};
  const Canvas plain = Render(game);
  game.selected = p;
  const Canvas selected = Render(game);
  const std::vector<std::uint8_t> sample = SampleBmp(selected, p);
  for (int i = 0; i < kPlaces; ++i) {
    EXPECT_NE(SampleBmp(plain, PlaceAt(i)), sample) << i;
  }
  game.settings.selectionOnFace = false;
  const Canvas onRim = Render(game);
  const Rect s = SampleRect(p);
  for (std::size_t n = 0; n < plain.pixels.size(); ++n) {
    const Point at{static_cast<int>(n % kWindowWidth), static_cast<int>(n / kWindowWidth)};
    if (!s.Contains(at)) {
      ASSERT_EQ(selected.pixels[n], onRim.pixels[n]) << at.x << "," << at.y;
    }
  }
}

// A silent finish shows nothing of the pair until it goes: the picture after its second click
// is the picture before its first, selection gone.
TEST(PracticeScreens, ASilentFinishLooksAsIfNothingWasClicked) {
  Game game({Layout::kFull, 3, {}});
  game.settings.silentFinishMs = 150;
  StartPlay(game);
  const auto pair = PlayerOrderPair(game.board);
  ASSERT_TRUE(pair);
  const Canvas before = Render(game);
  Click(game, ClickPoint(pair->first), 0);
  EXPECT_NE(Render(game).pixels, before.pixels);  // the first click still shows
  Click(game, ClickPoint(pair->second), 0);
  EXPECT_EQ(Render(game).pixels, before.pixels);
  Advance(game, 150);
  const Canvas gone = Render(game);
  EXPECT_EQ(gone.At(ClickPoint(pair->first).x, ClickPoint(pair->first).y), kEmptyColour);
  EXPECT_EQ(gone.At(ClickPoint(pair->second).x, ClickPoint(pair->second).y), kEmptyColour);
}

// While dark the window is black to its last pixel, with no text and no probe image; then the
// game shows as before.
TEST(PracticeScreens, TheDarkIsPlainBlackThenTheGameShowsAgain) {
  Game game({Layout::kFull, 3, {}});
  game.settings.darkAfterPairs = 1;
  game.settings.darkMs = 1000;
  StartPlay(game);
  const auto pair = PlayerOrderPair(game.board);
  ASSERT_TRUE(pair);
  Click(game, ClickPoint(pair->first), 0);
  Click(game, ClickPoint(pair->second), 0);
  ASSERT_TRUE(game.darkEndsMs);
  const Canvas dark = Render(game);
  EXPECT_EQ(std::count(dark.pixels.begin(), dark.pixels.end(), kDarkColour),
            static_cast<std::ptrdiff_t>(dark.pixels.size()));
  EXPECT_TRUE(ScreenLabels(game).empty());
  EXPECT_TRUE(ScreenStamps(game).empty());
  Advance(game, 1000);
  const Canvas light = Render(game);
  EXPECT_TRUE(Shows(light, kPlayingProbe1) && Shows(light, kPlayingProbe2));
  EXPECT_FALSE(ScreenLabels(game).empty());
}

TEST(PracticeScreens, ATileAcrossTheCanvasEdgeShowsJustItsPartInside) {
  constexpr std::uint32_t kGround = 0x010203;
  Canvas whole(kTileWidth, kTileHeight, kGround);
  DrawTile(whole, {0, 0}, 9, true);
  for (const Point at : {Point{-7, 0}, Point{0, -5}, Point{25, 30}, Point{-29, -33}, Point{39, 2},
                         Point{-30, 0}, Point{40, 40}}) {
    Canvas c(40, 40, kGround);
    DrawTile(c, at, 9, true);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int tx = x - at.x;
        const int ty = y - at.y;
        const bool inTile = tx >= 0 && ty >= 0 && tx < kTileWidth && ty < kTileHeight;
        wrong += c.At(x, y) != (inTile ? whole.At(tx, ty) : kGround);
      }
    }
    EXPECT_EQ(wrong, 0) << at.x << "," << at.y;
  }
}

}  // namespace
}  // namespace lanxi::practice
