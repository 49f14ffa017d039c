#include "input/input_primitives.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/game_profile.h"
#include "tests/fake/fake_os.h"

namespace lanxi {
namespace {

using fake::InputEvent;

struct InputTest : testing::Test {
  fake::FakeClock clock;
  fake::FakeOs os{clock};
  // The recorded cursor point is program-wide: every test starts and ends without one.
  void SetUp() override { ForgetRecordedCursorPoint(); }
  void TearDown() override { ForgetRecordedCursorPoint(); }

  // The button flags sent, one entry per batch.
  std::vector<std::vector<std::uint32_t>> Batches() const {
    std::vector<std::vector<std::uint32_t>> batches;
    for (const InputEvent& e : os.input)
      if (e.kind == InputEvent::kButtons) batches.push_back(e.flags);
    return batches;
  }
};

TEST_F(InputTest, PumpingWaitDueTimes) {
  struct Case {
    std::int32_t count;
    std::int32_t unit;
    std::int64_t due;  // 100-ns steps
  };
  const Case cases[] = {
      {3, 1, 30},
      {50, 0, 500'000},
      {2, 2, 20'000'000},
      {1, 3, 600'000'000},
      {1, 4, 36'000'000'000},
      {1, 5, 864'000'000'000},
      {7, 9, 70'000},   // unknown unit codes count as milliseconds
      {7, -1, 70'000},  //
      {std::numeric_limits<std::int32_t>::max(), 1, 21'474'836'470},
      // Beyond what 64 bits can say: the longest wait rather than a wrapped one.
      {std::numeric_limits<std::int32_t>::max(), 5, std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) {
    os.waits.clear();
    PumpingWait(os, c.count, c.unit);
    EXPECT_EQ(os.waits, std::vector<std::int64_t>{c.due}) << c.count << " of unit " << c.unit;
  }
}

TEST_F(InputTest, PumpingWaitOfNothingReturnsAtOnceServingNoEvents) {
  bool ran = false;
  clock.ScheduleAt(0, [&] { ran = true; });
  for (std::int32_t count : {0, -5, std::numeric_limits<std::int32_t>::min()})
    PumpingWait(os, count, 2);
  EXPECT_TRUE(os.waits.empty());
  EXPECT_FALSE(ran);
  PumpingWait(os, 50);  // a real wait serves what falls due meanwhile
  EXPECT_TRUE(ran);
  EXPECT_EQ(clock.NowMs(), 50);
}

TEST_F(InputTest, PressKeyWithoutWindowSendsTheKeyDownAndItsKeyUpThenWaits) {
  PressKey(os, 0, kVirtualKeyF4);
  ASSERT_EQ(os.input.size(), 2u);
  EXPECT_EQ(os.input[0].kind, InputEvent::kKeyDown);
  EXPECT_EQ(os.input[1].kind, InputEvent::kKeyUp);  // nothing is left held
  for (const InputEvent& e : os.input) {
    EXPECT_EQ(e.virtualKey, 115);
    EXPECT_FALSE(e.extended);
    EXPECT_EQ(e.atMicros, 0);
  }
  EXPECT_EQ(os.waits, std::vector<std::int64_t>{500'000});
}

TEST_F(InputTest, PressKeySendsTheLowSixteenBitsAndTheExtendedFlag) {
  PressKey(os, 0, 0x12345 /* low 16 bits 0x2345 */, true);
  ASSERT_EQ(os.input.size(), 2u);
  for (const InputEvent& e : os.input) {
    EXPECT_EQ(e.virtualKey, 0x2345);
    EXPECT_TRUE(e.extended);
  }
}

TEST_F(InputTest, PressKeyToADeadWindowDoesNothing) {
  const WindowHandle gone = os.AddWindow({});
  os.RemoveWindow(gone);
  PressKey(os, gone, kVirtualKeyF4);
  EXPECT_TRUE(os.input.empty());
  EXPECT_TRUE(os.waits.empty());
  EXPECT_EQ(clock.NowMicros(), 0);
}

TEST_F(InputTest, PressKeyToAWindowFocusesItAndWaitsBeforeAndAfterTheKey) {
  const WindowHandle window = os.AddWindow({});
  PressKey(os, window, kVirtualKeyF4);
  ASSERT_EQ(os.input.size(), 3u);
  EXPECT_EQ(os.input[0].kind, InputEvent::kFocus);
  EXPECT_EQ(os.input[0].window, window);
  EXPECT_EQ(os.input[0].atMicros, 0);
  EXPECT_EQ(os.input[1].kind, InputEvent::kKeyDown);
  EXPECT_EQ(os.input[1].virtualKey, 115);
  EXPECT_EQ(os.input[1].atMicros, 50'000);
  EXPECT_EQ(os.input[2].kind, InputEvent::kKeyUp);
  EXPECT_EQ(os.waits, (std::vector<std::int64_t>{500'000, 500'000}));
  EXPECT_EQ(clock.NowMs(), 100);
}

TEST_F(InputTest, MoveCursorToClientPointUsesTheClientOriginAndRecordsThePoint) {
  EXPECT_FALSE(RecordedCursorPoint());
  MoveCursorToClientPoint(os, 0, 647, 563);
  EXPECT_EQ(os.cursor, (ScreenPoint{647, 563}));
  EXPECT_EQ(RecordedCursorPoint(), (ScreenPoint{647, 563}));

  fake::FakeWindow game;
  game.clientOrigin = {100, 80};
  const WindowHandle window = os.AddWindow(game);
  MoveCursorToClientPoint(os, window, 647, 563);
  EXPECT_EQ(os.cursor, (ScreenPoint{747, 643}));
  MoveCursorToClientPoint(os, window, -150, -100);
  EXPECT_EQ(os.cursor, (ScreenPoint{-50, -20}));  // no check that it lies in the window
  EXPECT_EQ(RecordedCursorPoint(), (ScreenPoint{-50, -20}));
  for (const InputEvent& e : os.input) EXPECT_EQ(e.kind, InputEvent::kCursor);
}

TEST_F(InputTest, MouseButtonActionTable) {
  using namespace mouse_flag;
  struct Case {
    const char* name;
    std::int32_t button, action, holdMs;
    std::vector<std::vector<std::uint32_t>> batches;
    std::vector<std::int64_t> waits;
  };
  const std::vector<Case> cases = {
      {"left click, default hold", 0, 0, 50, {{kLeftDown}, {kLeftUp}}, {500'000}},
      {"left click, hold 0", 1, 1, 0, {{kLeftDown}, {kLeftUp}}, {}},
      {"right click, hold 20", 2, 1, 20, {{kRightDown}, {kRightUp}}, {200'000}},
      {"right press", 2, 3, 50, {{kRightDown}}, {}},
      {"middle release", 3, 4, 50, {{kMiddleUp}}, {}},
      {"left press", 1, 3, 50, {{kLeftDown}}, {}},
      {"double click",
       0,
       2,
       50,
       {{kLeftDown}, {kLeftUp}, {kLeftDown}, {kLeftUp}},
       {500'000, 5'000'000, 500'000}},
      {"unknown button", 4, 1, 50, {}, {}},
      {"negative button", -1, 0, 50, {}, {}},
      {"unknown action", 1, 7, 50, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os.input.clear();
    os.waits.clear();
    MouseButtonAction(os, c.button, c.action, c.holdMs);
    EXPECT_EQ(Batches(), c.batches);
    EXPECT_EQ(os.waits, c.waits);
  }
}

TEST_F(InputTest, MouseButtonActionDefaultsToALeftClickHeldFiftyMilliseconds) {
  MouseButtonAction(os);
  ASSERT_EQ(os.input.size(), 2u);
  EXPECT_EQ(os.input[0].flags, std::vector<std::uint32_t>{mouse_flag::kLeftDown});
  EXPECT_EQ(os.input[1].flags, std::vector<std::uint32_t>{mouse_flag::kLeftUp});
  EXPECT_EQ(os.input[1].atMicros - os.input[0].atMicros, 50'000);
}

TEST_F(InputTest, MouseButtonEventsCarryTheRecordedPointOrNone) {
  os.cursor = {5, 6};
  MouseButtonAction(os, 1, 1, 0);
  ASSERT_EQ(os.input.size(), 2u);
  EXPECT_FALSE(os.input[0].hasPoint);  // nothing recorded: wherever the cursor is
  EXPECT_FALSE(os.input[1].hasPoint);

  fake::FakeWindow game;
  game.clientOrigin = {100, 80};
  const WindowHandle window = os.AddWindow(game);
  MoveCursorToClientPoint(os, window, 647, 563);
  os.cursor = {1, 1};  // the user moved the mouse meanwhile
  os.input.clear();
  MouseButtonAction(os, 0, 2, 10);
  ASSERT_EQ(os.input.size(), 4u);
  for (const InputEvent& e : os.input) {
    EXPECT_TRUE(e.hasPoint);
    EXPECT_EQ(e.point, (ScreenPoint{747, 643}));
  }
}

}  // namespace
}  // namespace lanxi
