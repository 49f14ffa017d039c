#include "tests/fake/fake_clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/fake/fake_os.h"

namespace lanxi::fake {
namespace {

TEST(FakeClock, AdvanceRunsDueTasksInTimeOrderAtTheirTime) {
  FakeClock clock;
  std::vector<std::pair<int, std::int64_t>> ran;
  clock.ScheduleAfterMs(20, [&] { ran.emplace_back(2, clock.NowMs()); });
  clock.ScheduleAfterMs(10, [&] { ran.emplace_back(1, clock.NowMs()); });
  const int cancelled = clock.ScheduleAfterMs(15, [&] { ran.emplace_back(9, clock.NowMs()); });
  clock.Cancel(cancelled);
  clock.AdvanceMs(19);
  ASSERT_EQ(ran.size(), 1u);
  clock.AdvanceMs(1);
  EXPECT_EQ(ran, (std::vector<std::pair<int, std::int64_t>>{{1, 10}, {2, 20}}));
}

TEST(FakeEventLoop, TimerTicksOncePerPeriodAndLateTicksDoNotPileUp) {
  FakeClock clock;
  FakeEventLoop loop(clock);
  int ticks = 0;
  loop.SetTimer(1, 100, [&] { ++ticks; });
  clock.AdvanceMs(350);
  EXPECT_EQ(ticks, 3);
  clock.Skip(1000 * 1000);  // the thread was busy for a second
  clock.RunDue();
  EXPECT_EQ(ticks, 4);
  loop.SetTimer(1, 0, nullptr);
  clock.AdvanceMs(1000);
  EXPECT_EQ(ticks, 4);
}

// On the Windows clock a 10 ms timer ticks on the system's 15.625 ms interrupt until the
// program holds the fine clock, and on time while it does; a plain sleep ends on the same
// interrupt, a high-resolution wait within half a millisecond.
TEST(FakeEventLoop, OnTheWindowsClockTimersAndWaitsEndOnTheSystemsTick) {
  struct Case {
    bool hold;
    std::vector<std::int64_t> ticksUs;
    std::int64_t sleptTo;   // a 3 ms Sleep after the last tick
    std::int64_t waitedTo;  // a 3.2 ms pumping wait after it
  };
  for (const Case& c : {Case{false, {15625, 31250, 46875}, 62500, 66000},
                        Case{true, {10000, 20000, 30000}, 33000, 36500}}) {
    SCOPED_TRACE(c.hold);
    FakeClock clock;
    clock.windowsClock = true;
    FakeOs os(clock);
    FakeEventLoop loop(clock);
    std::optional<FineClockHold> hold;
    if (c.hold) hold.emplace(os);
    std::vector<std::int64_t> ticks;
    loop.SetTimer(1, 10, [&] { ticks.push_back(clock.NowMicros()); });
    clock.Advance(c.ticksUs.back());
    EXPECT_EQ(ticks, c.ticksUs);
    loop.SetTimer(1, 0, nullptr);
    os.Sleep(3);
    EXPECT_EQ(clock.NowMicros(), c.sleptTo);
    os.PumpingWait(32000);
    EXPECT_EQ(clock.NowMicros(), c.waitedTo);
  }
}

}  // namespace
}  // namespace lanxi::fake
