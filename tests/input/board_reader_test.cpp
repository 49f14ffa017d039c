// The one board read, as each of its callers asks for it: where the picture comes from, whose
// process the places must show, what a picture of nothing gives, and what is counted and
// recorded.
#include "input/board_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/board_grid.h"
#include "game/game_profile.h"
#include "record/flight_line.h"
#include "solver/pair_finder.h"
#include "tests/board/board_picture.h"
#include "tests/fake/fake_clock.h"
#include "tests/fake/fake_os.h"

namespace lanxi {
namespace {

constexpr CellPos kUnderCover{1, 1};
constexpr CellPos kPartner{3, 1};
const char* NameOf(BoardReadFor purpose) {
  constexpr const char* kNames[] = {"run", "reshuffle", "hint", "diagnosis"};
  return kNames[static_cast<int>(purpose)];
}
constexpr BoardReadFor kPurposes[] = {BoardReadFor::kRun, BoardReadFor::kReshuffle,
                                      BoardReadFor::kHint, BoardReadFor::kDiagnosis};

// Two pairs on the board, the first pair's first tile under a small window of another program.
board_picture::Layout TwoPairs() {
  board_picture::Layout layout{};
  layout[CellIndex(kUnderCover) - 1] = 11;
  layout[CellIndex(kPartner) - 1] = 11;
  layout[CellIndex(CellPos{5, 1}) - 1] = 12;
  layout[CellIndex(CellPos{7, 1}) - 1] = 12;
  return layout;
}

struct Desk {
  fake::FakeClock clock;
  fake::FakeOs os{clock};
  GameWindowState game;
  Bitmap picture;
  BoardGrid grid;
  BoardReader reader;
  WindowHandle window = 0;

  // withWindow false: the game shows on the whole screen under a window of no title.
  explicit Desk(bool withWindow = true) {
    fake::FakeWindow w;
    w.processId = 77;
    if (withWindow) {
      w.title = std::string(kGameWindowTitle);
      w.rect = {100, 50, 900, 650};
      w.clientOrigin = {103, 76};
      w.picture = board_picture::DrawBoard(TwoPairs(), 800, 600);
    } else {
      w.rect = {0, 0, os.screen.width, os.screen.height};
      os.screen = board_picture::DrawBoard(TwoPairs(), os.screen.width, os.screen.height);
    }
    window = os.AddWindow(w);
    os.processes = std::vector<ProcessEntry>{{4, "System"}, {77, std::string(kGameProcessName)}};
    const int x = w.rect.left + board_picture::SampleX(kUnderCover);
    const int y = w.rect.top + board_picture::SampleY(kUnderCover);
    fake::FakeWindow cover;
    cover.rect = {x, y, x + 6, y + 6};  // over the sample's top left corner
    os.AddWindow(cover);
  }

  BoardRead Read(BoardReadFor purpose, const char* why = nullptr) {
    return reader.Read(os, game, purpose, picture, grid, why);
  }
  std::int32_t Kind(CellPos p) const { return grid.At(p).kind; }
};

TEST(BoardReader, BackgroundModeReadsThePrintedWindowForEveryoneButTheHint) {
  struct Case {
    BoardReadFor purpose;
    bool background;
    bool printsNothing;  // the window prints black, as another process's does under Wine
    bool printed;
  };
  const Case cases[] = {
      {BoardReadFor::kRun, true, false, true},
      {BoardReadFor::kReshuffle, true, false, true},
      {BoardReadFor::kDiagnosis, true, false, true},
      {BoardReadFor::kHint, true, false, false},
      {BoardReadFor::kRun, true, true, false},
      {BoardReadFor::kReshuffle, true, true, false},
      {BoardReadFor::kRun, false, false, false},
      {BoardReadFor::kDiagnosis, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.purpose)) + (c.background ? " background" : "") +
                 (c.printsNothing ? " printing nothing" : ""));
    Desk d;
    d.game.SetBackgroundMode(c.background);
    if (c.printsNothing) d.os.Window(d.window).printed = fake::Picture(800, 600, 0);
    const BoardRead read = d.Read(c.purpose);

    EXPECT_EQ(read.printed, c.printed);
    // A print that shows nothing is said, so that the player knows the screen is read.
    EXPECT_EQ(read.screenForPrint, c.background && !c.printed && c.purpose != BoardReadFor::kHint);
    EXPECT_FALSE(read.showedNothing);
    EXPECT_EQ(d.os.printCount > 0, c.background && c.purpose != BoardReadFor::kHint);
    // No window lies over a print; on the screen the covered place is left unknown.
    if (c.printed) {
      EXPECT_EQ(d.Kind(kUnderCover), d.Kind(kPartner));
      EXPECT_GT(d.Kind(kUnderCover), 0);
    } else {
      EXPECT_EQ(d.Kind(kUnderCover), kCoveredKind);
    }
    EXPECT_GT(d.Kind({5, 1}), 0);
    EXPECT_EQ(d.Kind({5, 1}), d.Kind({7, 1}));
    EXPECT_EQ(d.game.Window(), d.window);
  }
}

// Read from the whole screen, the places count as the game's where the game's process shows:
// a process id left from a game that has since started again would leave every place unknown.
TEST(BoardReader, FromTheWholeScreenEveryPurposeLooksTheGamesProcessUpAfresh) {
  for (const BoardReadFor purpose : kPurposes) {
    SCOPED_TRACE(NameOf(purpose));
    Desk d(/*withWindow=*/false);
    d.game.SetProcessId(55);  // the game's earlier process
    d.Read(purpose);

    EXPECT_EQ(d.game.Window(), 0u);
    EXPECT_EQ(d.game.ProcessId(), 77u);
    EXPECT_EQ(d.Kind(kUnderCover), kCoveredKind);
    EXPECT_GT(d.Kind({5, 1}), 0);
    EXPECT_EQ(d.Kind({5, 1}), d.Kind({7, 1}));
    ASSERT_TRUE(FindFirstPair(d.grid).pair.has_value());
  }
}

// One flat board is an empty one where it has the empty place's colour, once a read has shown
// the game; any other flat picture (black, before that) is none of the game's and gives no tile,
// nor its colour for the empty place's.
TEST(BoardReader, APictureOfNothingGivesNoTileAndTheEmptyBoardIsKnownByItsColour) {
  struct Step {
    const char* name;
    std::optional<std::uint32_t> flat;  // none: the game's board with its two pairs
    bool showedNothing;
  };
  const Step steps[] = {
      {"black before any read of the game", 0, true},
      {"the game", std::nullopt, false},
      {"an empty board", board_picture::kBackground, false},
      {"a flat colour not the empty place's", 0x00FF00FF, true},
      {"black", 0, true},
  };
  Desk d;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    d.os.Window(d.window).picture =
        s.flat ? fake::Picture(800, 600, *s.flat) : board_picture::DrawBoard(TwoPairs(), 800, 600);
    const BoardRead read = d.Read(BoardReadFor::kReshuffle);
    EXPECT_EQ(read.showedNothing, s.showedNothing);
    EXPECT_EQ(FindFirstPair(d.grid).pair.has_value(), !s.flat);
    int tiles = 0;
    for (const BoardCell& cell : d.grid.cells) tiles += cell.kind > 0;
    // The game's four tiles, one of them under the cover; its empty places known as empty.
    EXPECT_EQ(tiles, s.flat ? 0 : 3);
  }
}

TEST(BoardReader, EachReadIsCountedAndRecordedWithItsWordButTheDiagnosissOwn) {
  struct Case {
    BoardReadFor purpose;
    bool withWindow;
    const char* line;  // the recorder's line up to its numbers; null: nothing recorded
    bool pictureKept;  // only the event loop's reads of the game's own window
  };
  const Case cases[] = {
      {BoardReadFor::kRun, true, "read\tmoved", true},
      {BoardReadFor::kRun, false, "read\tmoved", false},
      {BoardReadFor::kHint, true, "read\thint", true},
      {BoardReadFor::kReshuffle, true, "read\treshuffle check", false},
      {BoardReadFor::kDiagnosis, true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.purpose)) + (c.withWindow ? "" : " from the screen"));
    Desk d(c.withWindow);
    d.Read(c.purpose, "moved");

    EXPECT_EQ(d.game.counts.boardReads.load(), c.line ? 1 : 0);
    const FlightSpan span = d.game.recorder.Span();
    if (c.line) {
      ASSERT_EQ(span.events.size(), 1u);
      const std::string line = FlightLine(span.events[0]);
      EXPECT_TRUE(line.starts_with(std::string(c.line) + "\t")) << line;
      EXPECT_EQ(span.events[0].numbers[0], 3) << "tiles, the covered one not among them";
    } else {
      EXPECT_TRUE(span.events.empty());
    }
    const auto kept = d.game.recorder.reads.Reads();
    ASSERT_EQ(kept.size(), c.pictureKept ? 1u : 0u);
    if (c.pictureKept) {
      EXPECT_EQ(kept[0].kinds[CellIndex(kPartner) - 1], d.Kind(kPartner));
    }
  }
}

}  // namespace
}  // namespace lanxi
