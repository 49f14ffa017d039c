#include "input/tile_clicks.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/fake/fake_os.h"

namespace lanxi {
namespace {

const std::vector<std::uint32_t> kLeftClick = {mouse_flag::kLeftDown, mouse_flag::kLeftUp};

TEST(TileClickPoint, OffsetsFromTheWindowCorner) {
  struct Corner {
    CellPos position;
    ScreenPoint offset;  // from (left, top)
  };
  const Corner corners[] = {
      {{1, 1}, {29, 197}},    {{19, 1}, {587, 197}}, {{1, 11}, {29, 537}},
      {{19, 11}, {587, 537}}, {{10, 6}, {308, 367}}, {{2, 2}, {60, 231}},
  };
  const ScreenRect rects[] = {
      {0, 0, 0, 0},             // never filled: offsets from the screen's corner
      {100, 50, 900, 650},      //
      {-300, -40, 500, 560},    // partly off the screen: passed on unchanged
      {2000, 1500, 2800, 2100}  // wholly off the primary screen
  };
  for (const ScreenRect& rect : rects) {
    for (const Corner& c : corners) {
      EXPECT_EQ(TileClickPoint(rect, c.position),
                (ScreenPoint{rect.left + c.offset.x, rect.top + c.offset.y}))
          << "rect " << rect.left << "," << rect.top << " position " << c.position.column << ","
          << c.position.row;
    }
  }
  EXPECT_EQ(TileClickPoint({100, 50, 0, 0}, {1, 1}), (ScreenPoint{129, 247}));
  EXPECT_EQ(TileClickPoint({100, 50, 0, 0}, {19, 11}), (ScreenPoint{687, 587}));
  EXPECT_EQ(TileClickPoint({-300, -400, 0, 0}, {1, 1}), (ScreenPoint{-271, -203}));
}

TEST(ClickAtScreenPoint, MovesTheCursorThenSendsOneBatchCarryingThePoint) {
  fake::FakeClock clock;
  fake::FakeOs os(clock);
  ClickAtScreenPoint(os, -12, 40000);
  ASSERT_EQ(os.input.size(), 2u);
  EXPECT_EQ(os.input[0].kind, fake::InputEvent::kCursor);
  EXPECT_EQ(os.input[0].point, (ScreenPoint{-12, 40000}));
  EXPECT_EQ(os.input[1].kind, fake::InputEvent::kButtons);
  EXPECT_TRUE(os.input[1].hasPoint);
  EXPECT_EQ(os.input[1].point, (ScreenPoint{-12, 40000}));
  EXPECT_EQ(os.input[1].flags, kLeftClick);
  EXPECT_EQ(os.input[1].atMicros, os.input[0].atMicros);  // press and release back to back
}

TEST(ClickTilePair, ClicksFirstThenSecondTenMillisecondsLaterEachWithTheRectOfItsTime) {
  fake::FakeClock clock;
  fake::FakeOs os(clock);
  GameWindowState game;
  const WindowHandle window = os.AddWindow({"game", {100, 50, 900, 650}, {}, {}});
  game.SetWindow(window);
  game.SetRect({100, 50, 900, 650});
  bool ranEvent = false;
  clock.ScheduleAfterMs(5, [&] { ranEvent = true; });
  // The window moves and the automatic mode refreshes the rectangle between the two clicks.
  os.onButtons = [&](const fake::InputEvent&) {
    os.Window(window).rect = {-20, 10, 780, 610};
    game.SetRect({-20, 10, 780, 610});
  };
  EXPECT_EQ(ClickTilePair(os, game, {1, 1}, {19, 11}), ClickBlock::kNone);
  ASSERT_EQ(os.input.size(), 4u);
  EXPECT_EQ(os.input[0].point, (ScreenPoint{129, 247}));
  EXPECT_EQ(os.input[1].point, (ScreenPoint{129, 247}));
  EXPECT_EQ(os.input[2].point, (ScreenPoint{567, 547}));
  EXPECT_EQ(os.input[3].point, (ScreenPoint{567, 547}));
  EXPECT_EQ(os.input[3].flags, kLeftClick);
  EXPECT_EQ(os.input[2].atMicros - os.input[1].atMicros, 10000);
  EXPECT_FALSE(ranEvent);  // a plain sleep serves no events
  EXPECT_EQ(os.cursor, (ScreenPoint{567, 547}));
}

}  // namespace
}  // namespace lanxi
