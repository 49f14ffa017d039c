#include "board/board_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/board_capture_reference.h"
#include "image/compress.h"
#include "tests/board/board_picture.h"
#include "tests/fake/fake_clock.h"
#include "tests/fake/fake_os.h"

namespace lanxi {
namespace {

using board_picture::DrawBoard;
using board_picture::Layout;
using board_picture::SampleOf;
using board_picture::UniformSample;

Layout FullBoard() {
  // Kinds in pairs: pattern 1 at cells 1 and 2, pattern 2 at 3 and 4, ...
  Layout layout{};
  for (int i = 0; i < kCellCount; ++i) layout[i] = i / 2 + 1;
  return layout;
}

std::vector<int> Kinds(const BoardGrid& grid) {
  std::vector<int> kinds;
  for (const BoardCell& cell : grid.cells) kinds.push_back(cell.kind);
  return kinds;
}

class BoardCaptureTest : public ::testing::Test {
 protected:
  WindowHandle AddGame(fake::Picture picture) {
    fake::FakeWindow window;
    window.title = std::string(kGameWindowTitle);
    window.rect = {100, 50, 100 + picture.width, 50 + picture.height};
    window.picture = std::move(picture);
    return os.AddWindow(std::move(window));
  }
  void CaptureAndAnalyse() {
    CaptureBoard(os, game, capture, grid);
    AnalyseBoard(capture, grid);
  }

  fake::FakeClock clock;
  fake::FakeOs os{clock};
  GameWindowState game;
  Bitmap capture;
  BoardGrid grid;
};

TEST_F(BoardCaptureTest, CaptureSnapshotsTheGameWindowAndResetsOnlyTheCounter) {
  fake::FakeWindow other;
  other.title = "QQ游戏";
  other.picture = fake::Picture(10, 10);
  os.AddWindow(other);
  const WindowHandle handle = AddGame(DrawBoard(FullBoard(), 700, 620));
  grid.kindCounter = 17;
  grid.At(5).kind = 9;

  CaptureBoard(os, game, capture, grid);

  EXPECT_EQ(game.Window(), handle);
  EXPECT_EQ(os.snapshotCount, 1);
  EXPECT_EQ(capture.Width(), 700);
  EXPECT_EQ(capture.Height(), 620);
  EXPECT_EQ(capture.BitDepth(), 24);
  EXPECT_EQ(grid.kindCounter, 0);
  EXPECT_EQ(grid.At(5).kind, 9);  // cells wait for the analysis
}

TEST_F(BoardCaptureTest, WithoutTheGameTheWholeScreenIsCapturedAndAnalysed) {
  game.SetWindow(0x999);
  board_picture::DrawTile(os.screen, CellPos{3, 2}, 5);
  CaptureAndAnalyse();

  EXPECT_EQ(game.Window(), 0u);
  EXPECT_EQ(capture.Width(), 1280);
  EXPECT_EQ(capture.Height(), 1024);
  // The plain screen is uniform: cell 1 becomes the reference and every place but the
  // drawn tile is empty.
  EXPECT_EQ(grid.emptyReference, UniformSample(0x00202020));
  for (int index = 1; index <= kCellCount; ++index) {
    EXPECT_EQ(grid.At(index).kind, index == CellIndex({3, 2}) ? 1 : 0) << index;
  }
  EXPECT_EQ(grid.kindCounter, 1);
}

TEST_F(BoardCaptureTest, SamplesAreTheCapturePixelsAtTheSamplePlaces) {
  const fake::Picture picture = DrawBoard(FullBoard());
  AddGame(picture);
  CaptureAndAnalyse();
  for (CellPos pos : {CellPos{1, 1}, CellPos{19, 11}, CellPos{7, 4}, CellPos{19, 1}}) {
    const Bytes& sample = grid.At(pos).sample;
    ASSERT_EQ(sample.size(), 2454u);
    EXPECT_EQ(sample, SampleOf(picture, pos)) << pos.column << "," << pos.row;
  }
  // The very corners: sample (1,1) starts at x 14, y 185; (19,11) ends at x 597, y 564.
  fake::Picture marked = picture;
  marked.At(14, 185) = 0x00010203;
  marked.At(597, 564) = 0x00040506;
  Bitmap corners;
  ASSERT_TRUE(corners.LoadBmpBytes(marked.ToSnapshotBmp()));
  AnalyseBoard(corners, grid);
  const Bytes& first = grid.At(CellPos{1, 1}).sample;
  const Bytes& last = grid.At(CellPos{19, 11}).sample;
  // Line 0 is stored last, line 29 first.
  EXPECT_THAT(Bytes(first.begin() + 54 + 29 * 80, first.begin() + 54 + 29 * 80 + 3),
              ::testing::ElementsAre(0x01, 0x02, 0x03));
  EXPECT_THAT(Bytes(last.begin() + 54 + 25 * 3, last.begin() + 54 + 26 * 3),
              ::testing::ElementsAre(0x04, 0x05, 0x06));
}

TEST_F(BoardCaptureTest, KindsFollowScanOrderOfFirstAppearance) {
  Layout layout{};
  layout[0] = 10;  // cell 1
  layout[1] = 20;
  layout[2] = 10;
  layout[3] = 30;
  layout[30] = 20;
  layout[208] = 30;
  for (int i = 4; i < 30; ++i) layout[i] = 40 + i % 3;
  AddGame(DrawBoard(layout));
  CaptureAndAnalyse();

  std::vector<int> expected(kCellCount, 0);
  expected[0] = 1;
  expected[1] = 2;
  expected[2] = 1;
  expected[3] = 3;
  for (int i = 4; i < 30; ++i) expected[i] = 4 + (i - 4) % 3;  // 41, 42, 40 in that order
  expected[30] = 2;
  expected[208] = 3;
  EXPECT_EQ(Kinds(grid), expected);
  EXPECT_EQ(grid.kindCounter, 6);
}

TEST_F(BoardCaptureTest, FreshRunTakesTheFirstUniformSampleAsTheReference) {
  Layout layout = FullBoard();
  layout[6] = 0;   // cell 7: the first empty place
  layout[50] = 0;  // a later empty place
  AddGame(DrawBoard(layout));
  ASSERT_TRUE(grid.emptyReference.empty());
  CaptureAndAnalyse();

  EXPECT_EQ(grid.emptyReference, UniformSample(board_picture::kBackground));
  EXPECT_EQ(grid.At(7).sample, grid.emptyReference);
  // The cells before it keep their kinds; it and later empty places get 0.
  const std::vector<int> kinds = Kinds(grid);
  EXPECT_THAT(std::vector<int>(kinds.begin(), kinds.begin() + 9),
              ::testing::ElementsAre(1, 1, 2, 2, 3, 3, 0, 4, 5));
  EXPECT_EQ(kinds[50], 0);
  EXPECT_EQ(kinds[49], 25);
}

TEST_F(BoardCaptureTest, ReferenceIsTheFirstUniformSampleWhateverItShows) {
  // A plain-coloured "tile" at cell 3 comes before the real empty places.
  Layout layout = FullBoard();
  layout[2] = 0;
  layout[40] = 0;
  layout[41] = 0;
  fake::Picture picture = DrawBoard(layout);
  picture.Fill(board_picture::SampleX(CellPosOf(3)), board_picture::SampleY(CellPosOf(3)),
               kSampleWidth, kSampleHeight, 0x00FFFFFF);
  AddGame(picture);
  CaptureAndAnalyse();

  EXPECT_EQ(grid.emptyReference, UniformSample(0x00FFFFFF));
  EXPECT_EQ(grid.At(3).kind, 0);
  // The real empty places compress well too, but are not the reference: they share a kind.
  EXPECT_GT(grid.At(41).kind, 0);
  EXPECT_EQ(grid.At(42).kind, grid.At(41).kind);

  // Once held the reference stays, even against a later board with other empty places.
  fake::Picture later = DrawBoard(layout, board_picture::kWidth, board_picture::kHeight, 0);
  os.Window(game.Window()).picture = later;
  CaptureAndAnalyse();
  EXPECT_EQ(grid.emptyReference, UniformSample(0x00FFFFFF));
  EXPECT_GT(grid.At(3).kind, 0);
  EXPECT_EQ(grid.At(41).kind, grid.At(3).kind);
  EXPECT_THAT(Kinds(grid), ::testing::Not(::testing::Contains(0)));
}

TEST_F(BoardCaptureTest, UnseenPlacesAreNeitherKindsNorTheReference) {
  // Another window, a plain grey, lies over cells 1..4 and over cell 9; it shows in the
  // capture. Cells 5 and 6 are a pair, 7 an empty place, 8 the partner of cell 9.
  Layout layout{};
  layout[4] = layout[5] = 5;
  layout[7] = layout[8] = 8;
  fake::Picture picture = DrawBoard(layout);
  for (int index : {1, 2, 3, 4, 9})
    picture.Fill(board_picture::SampleX(CellPosOf(index)), board_picture::SampleY(CellPosOf(index)),
                 kSampleWidth, kSampleHeight, 0x00C0C0C0);
  AddGame(picture);
  CellMask unseen;
  for (int index : {1, 2, 3, 4, 9}) unseen.set(index - 1);
  CaptureBoard(os, game, capture, grid);
  AnalyseBoard(capture, grid, unseen);

  // The grey was not taken for the empty place, nor numbered; the empty places still read
  // as empty, and the unseen cell 9 does not make cell 8 a pair.
  EXPECT_EQ(grid.emptyReference, UniformSample(board_picture::kBackground));
  const std::vector<int> kinds = Kinds(grid);
  EXPECT_THAT(std::vector<int>(kinds.begin(), kinds.begin() + 10),
              ::testing::ElementsAre(kCoveredKind, kCoveredKind, kCoveredKind, kCoveredKind, 1, 1,
                                     0, 2, kCoveredKind, 0));
  EXPECT_EQ(grid.kindCounter, 2);
}

TEST_F(BoardCaptureTest, AnalysisWithoutCaptureContinuesTheNumbering) {
  AddGame(DrawBoard(FullBoard()));
  CaptureAndAnalyse();
  const std::vector<int> first = Kinds(grid);
  EXPECT_EQ(grid.kindCounter, 105);

  grid.At(1).kind = 0;  // as a cleared pair leaves it
  grid.At(2).kind = 0;
  AnalyseBoard(capture, grid);
  EXPECT_EQ(grid.kindCounter, 210);
  for (int i = 0; i < kCellCount; ++i) EXPECT_EQ(Kinds(grid)[i], first[i] + 105) << i;

  CaptureAndAnalyse();
  EXPECT_EQ(Kinds(grid), first);
}

TEST_F(BoardCaptureTest, SamplesDifferingInOneByteGetDifferentKinds) {
  Layout layout{};
  layout[0] = 7;
  layout[1] = 7;
  layout[2] = 7;
  fake::Picture picture = DrawBoard(layout);
  const CellPos second = CellPosOf(2);
  std::uint32_t& pixel =
      picture.At(board_picture::SampleX(second) + 11, board_picture::SampleY(second) + 17);
  pixel ^= 0x00010000;  // one bit of one blue byte
  AddGame(picture);
  CaptureAndAnalyse();
  EXPECT_EQ(grid.At(1).kind, 1);
  EXPECT_EQ(grid.At(2).kind, 2);
  EXPECT_EQ(grid.At(3).kind, 1);
}

TEST_F(BoardCaptureTest, SmallCaptureReadsBlackOutsideAndKeepsTheSampleSize) {
  const fake::Picture picture = DrawBoard(FullBoard(), 590, 560);
  AddGame(picture);
  CaptureAndAnalyse();
  for (const BoardCell& cell : grid.cells) EXPECT_EQ(cell.sample.size(), 2454u);
  // Column 19 (x 572..597) and row 11 (y 535..564) stick out of the picture.
  EXPECT_EQ(grid.At(CellPos{19, 11}).sample, SampleOf(picture, {19, 11}));
  EXPECT_EQ(grid.At(CellPos{19, 3}).sample, SampleOf(picture, {19, 3}));
  EXPECT_EQ(grid.At(CellPos{4, 11}).sample, SampleOf(picture, {4, 11}));

  // A tiny capture: every sample is black, the first becomes the reference.
  os.RemoveWindow(game.Window());
  AddGame(fake::Picture(5, 5, 0x00FFFFFF));
  CaptureAndAnalyse();
  EXPECT_EQ(grid.emptyReference, UniformSample(0));
  EXPECT_THAT(Kinds(grid), ::testing::Each(0));
}

TEST_F(BoardCaptureTest, UnloadableSnapshotWithoutAReferenceEmptiesEveryCell) {
  AddGame(fake::Picture());  // a 0 x 0 picture: the snapshot does not load
  grid.At(4).kind = 3;
  CaptureAndAnalyse();
  EXPECT_TRUE(capture.Empty());
  EXPECT_THAT(Kinds(grid), ::testing::Each(0));
  for (const BoardCell& cell : grid.cells) EXPECT_TRUE(cell.sample.empty());
  EXPECT_TRUE(grid.emptyReference.empty());
  EXPECT_EQ(grid.kindCounter, 0);
}

TEST_F(BoardCaptureTest, UnloadableSnapshotWithAReferenceGivesEveryCellOneKind) {
  Layout layout = FullBoard();
  layout[0] = 0;
  const WindowHandle handle = AddGame(DrawBoard(layout));
  CaptureAndAnalyse();
  ASSERT_FALSE(grid.emptyReference.empty());

  os.Window(handle).picture = fake::Picture();
  CaptureAndAnalyse();
  EXPECT_TRUE(capture.Empty());
  EXPECT_THAT(Kinds(grid), ::testing::Each(1));
  EXPECT_EQ(grid.kindCounter, 1);
  EXPECT_EQ(grid.emptyReference, UniformSample(board_picture::kBackground));
}

TEST_F(BoardCaptureTest, CutTileSampleTakesTheReferenceOnlyOnce) {
  AddGame(DrawBoard(Layout{}));
  CaptureBoard(os, game, capture, grid);
  const Bytes tile = CutTileSample(capture, grid, 1, 1);
  EXPECT_EQ(tile, UniformSample(board_picture::kBackground));
  EXPECT_EQ(grid.emptyReference, tile);

  fake::Picture black(700, 600, 0);
  Bitmap other;
  ASSERT_TRUE(other.LoadBmpBytes(black.ToSnapshotBmp()));
  EXPECT_EQ(CutTileSample(other, grid, 2, 2), UniformSample(0));
  EXPECT_EQ(grid.emptyReference, tile);

  // Positions far outside the board read as black rather than anywhere else.
  EXPECT_EQ(CutTileSample(capture, grid, 100000000, -100000000), UniformSample(0));
}

TEST_F(BoardCaptureTest, ClassifyTileTakesTheFirstEqualEarlierCell) {
  const Bytes a = UniformSample(1);
  const Bytes b = UniformSample(2);
  grid.kindCounter = 4;
  grid.At(1) = {5, a};
  grid.At(2) = {0, b};
  grid.At(3) = {6, b};
  ClassifyTile(grid, 4, b);
  EXPECT_EQ(grid.At(4).kind, 0);  // cell 2 comes first
  EXPECT_EQ(grid.At(4).sample, b);
  ClassifyTile(grid, 5, UniformSample(3));
  EXPECT_EQ(grid.At(5).kind, 5);
  EXPECT_EQ(grid.kindCounter, 5);
  ClassifyTile(grid, 1, b);  // no earlier cell at all
  EXPECT_EQ(grid.At(1).kind, 6);
}

void ExpectSameGrid(const BoardGrid& fast, const BoardGrid& reference, const std::string& what) {
  EXPECT_EQ(fast.kindCounter, reference.kindCounter) << what;
  EXPECT_TRUE(fast.emptyReference == reference.emptyReference) << what;
  for (int i = 1; i <= kCellCount; ++i) {
    ASSERT_EQ(fast.At(i).kind, reference.At(i).kind) << what << ", cell " << i;
    ASSERT_TRUE(fast.At(i).sample == reference.At(i).sample) << what << ", cell " << i;
  }
}

// A random board: tiles from a small pool (so kinds repeat), empty places of the
// background, near-empty places one pixel off, and plain places of another colour.
fake::Picture RandomBoard(std::mt19937& rng, std::uint32_t background) {
  std::uniform_int_distribution<int> width(560, 660), height(520, 600), what(0, 9), pool(1, 12);
  fake::Picture picture(width(rng), height(rng), background);
  for (int index = 1; index <= kCellCount; ++index) {
    const CellPos pos = CellPosOf(index);
    const int x = board_picture::SampleX(pos);
    const int y = board_picture::SampleY(pos);
    switch (what(rng)) {
      case 0:
      case 1:
      case 2:
        break;  // empty
      case 3:
        if (x + 3 < picture.width && y + 5 < picture.height) picture.At(x + 3, y + 5) ^= 1;
        break;
      case 4:
        picture.Fill(x, y, kSampleWidth, kSampleHeight, 0x00336699);
        break;
      default:
        board_picture::DrawTile(picture, pos, pool(rng));
    }
  }
  return picture;
}

Bitmap AtDepth(const fake::Picture& picture, std::int16_t depth) {
  Bitmap b;
  if (depth == 24) {
    EXPECT_TRUE(b.LoadBmpBytes(picture.ToSnapshotBmp()));
    return b;
  }
  EXPECT_TRUE(b.Create(picture.width, picture.height, depth));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) b.SetPixel(x, y, picture.At(x, y));
  return b;
}

TEST(AnalyseBoardFast, AgreesWithTheLiteralAnalysisOnRandomBoards) {
  std::mt19937 rng(2024);
  for (int run = 0; run < 6; ++run) {
    BoardGrid fast;
    BoardGrid reference;
    // Some runs start with a reference held that the boards' empty places do not match.
    if (run % 4 == 3) fast.emptyReference = reference.emptyReference = UniformSample(0x00336699);
    const std::uint32_t background = run % 2 ? 0x00406080 : 0x00000000;
    for (int step = 0; step < 4; ++step) {
      const std::string what = "run " + std::to_string(run) + " step " + std::to_string(step);
      const std::int16_t depth = step == 2 ? (run % 2 ? 32 : 16) : 24;
      Bitmap capture;
      if (step == 3 && run % 3 == 0) {
        capture = Bitmap();  // an unloadable snapshot
      } else {
        capture = AtDepth(RandomBoard(rng, background), depth);
      }
      if (step != 1) fast.kindCounter = reference.kindCounter = 0;  // a capture before
      AnalyseBoard(capture, fast);
      AnalyseBoardReference(capture, reference);
      ExpectSameGrid(fast, reference, what);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace lanxi
