#include "tests/fake/fake_clock.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lanxi::fake
