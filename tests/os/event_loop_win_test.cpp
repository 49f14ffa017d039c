// Timers and posted work of the Win32 event loop, on the test's own thread.
#include "os/event_loop_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "os/os_win.h"

namespace lanxi {
namespace {

// Serves the loop until `done` holds, for 10 s at the most (a busy machine delays timers far
// beyond their period); returns the milliseconds it served.
std::int64_t PumpUntil(WinOs& os, const std::function<bool()>& done) {
  const std::int64_t start = os.NowMicros();
  while (!done() && os.NowMicros() - start < 10'000'000) os.PumpingWait(100'000);
  return (os.NowMicros() - start) / 1000;
}

TEST(WinEventLoop, TimersTickOnTheLoopThreadAndStopOrRestartWhenTheirPeriodIsWritten) {
  WinOs os;
  WinEventLoop loop;
  int fast = 0;
  int slow = 0;
  loop.SetTimer(1, 20, [&] { ++fast; });
  loop.SetTimer(2, 1000, [&] { ++slow; });
  const std::int64_t served = PumpUntil(os, [&] { return fast >= 3; });
  EXPECT_GE(fast, 3);
  EXPECT_LE(slow, served / 1000);  // each timer at its own period

  loop.SetTimer(1, 0, [&] { ++fast; });
  const int stoppedAt = fast;
  os.PumpingWait(1'000'000);
  EXPECT_EQ(fast, stoppedAt);

  // A tick that rewrites its own timer: the new period holds, the old tick is not called.
  int first = 0;
  int second = 0;
  loop.SetTimer(3, 20, [&] {
    ++first;
    loop.SetTimer(3, 30, [&] { ++second; });
  });
  PumpUntil(os, [&] { return second >= 2; });
  EXPECT_EQ(first, 1);
  EXPECT_GE(second, 2);
  loop.Stop();
  const int afterStop = second;
  os.PumpingWait(1'000'000);
  EXPECT_EQ(second, afterStop);
}

TEST(WinEventLoop, WorkPostedFromAnyThreadRunsOnTheLoopThreadInOrder) {
  WinOs os;
  WinEventLoop loop;
  EXPECT_TRUE(loop.OnLoopThread());
  std::vector<int> ran;
  std::vector<bool> onLoop;
  bool workerSawLoop = true;
  std::thread worker([&] {
    workerSawLoop = loop.OnLoopThread();
    for (int i = 0; i < 50; ++i) {
      loop.Post([&, i] {
        ran.push_back(i);
        onLoop.push_back(loop.OnLoopThread());
      });
    }
  });
  worker.join();
  loop.Post([&] { ran.push_back(50); });
  PumpUntil(os, [&] { return ran.size() >= 51; });
  EXPECT_FALSE(workerSawLoop);
  ASSERT_EQ(ran.size(), 51u);
  for (int i = 0; i < 51; ++i) EXPECT_EQ(ran[i], i);
  for (bool b : onLoop) EXPECT_TRUE(b);
}

TEST(WinEventLoop, ATimerSetFromAnotherThreadIsStartedOnTheLoopThread) {
  WinOs os;
  WinEventLoop loop;
  int ticks = 0;
  bool tickOnLoop = true;
  std::thread worker([&] {
    loop.SetTimer(7, 20, [&] {
      ++ticks;
      tickOnLoop = tickOnLoop && loop.OnLoopThread();
    });
  });
  worker.join();
  PumpUntil(os, [&] { return ticks >= 3; });
  EXPECT_GE(ticks, 3);
  EXPECT_TRUE(tickOnLoop);
  loop.Stop();
  loop.Post([&] { ticks = -100; });  // dropped: the loop has stopped
  os.PumpingWait(500'000);
  EXPECT_GE(ticks, 3);
}

}  // namespace
}  // namespace lanxi
