// Clearing runs started and stopped by F4 key-downs from another thread while the window's
// own timers run: each key-down comes back on the event-loop thread as the hotkey, re-reads
// the board and toggles the run, and the periodic re-press starts stopped runs again from
// inside its own wait.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "input/input_primitives.h"
#include "tests/threads/live_desk.h"

namespace lanxi::threads {
namespace {

using practice::Layout;
using Type = practice::GameEvent::Type;

TEST_F(LiveDesk, F4KeyDownsFromAnotherThreadStartAndStopRunsThatClearTheWholeBoard) {
  AddGame({Layout::kPlayerClears, 21, {}});
  game->StartInPlay();
  const std::vector<practice::Pair> expected = PlayerOrder(game->CurrentBoard());
  ASSERT_EQ(expected.size(), 104u);
  StartLanxi("5");
  const auto begun = std::chrono::steady_clock::now();

  constexpr int kPresses = 30;
  for (int i = 0; i < kPresses; ++i) {
    os.SendKeyDown(static_cast<std::uint16_t>(kVirtualKeyF4), false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + (i * 37) % 100));
  }
  // Whatever the last key-down left, the re-press starts a stopped run again.
  ASSERT_TRUE(LiveProgram::WaitUntil(
      [&] { return game->CurrentScreen() == practice::Screen::kWon; }, kDeadlineMs))
      << PairsIn(game->Log()).size() << " pairs;" << Describe();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();

  const std::vector<LoggedEvent> log = game->Log();
  EXPECT_EQ(PairsIn(log), expected);
  EXPECT_EQ(Count(log, Type::kRefused), 0);
  EXPECT_EQ(Count(log, Type::kNoTile), 0);
  const int starts = CaptionCount(std::string(kCaptionRunStarted));
  const int stops = CaptionCount(std::string(kCaptionRunStopped));
  EXPECT_GE(starts, 2) << Describe();
  EXPECT_GE(stops, 1) << Describe();
  // Each start and each stop came from one of the test's key-downs or one of the re-press's
  // toggles, which stay inside the program: every key-down is the test's.
  const int keyDowns = os.KeyDowns(static_cast<std::uint16_t>(kVirtualKeyF4));
  const int ownToggles = program->ownTogglesPosted();
  EXPECT_EQ(keyDowns, kPresses);
  EXPECT_LE(starts + stops, keyDowns + ownToggles);
  EXPECT_TRUE(program->WaitForCaption("1", kDeadlineMs)) << "the run did not find the board empty";
  std::printf(
      "[ figures  ] F4 runs: %d key-downs, %d toggles of the re-press, %d starts, %d stops, %zu "
      "pairs, %d ticks and %d tasks on the loop thread, nesting %d, %.1f s\n",
      keyDowns, ownToggles, starts, stops, PairsIn(log).size(), program->loop().TicksRun(),
      program->loop().TasksRun(), program->loop().MaxNesting(), seconds);
}

// With 整盘规划 on, each read of the board is planned on the planner's own thread while the
// window's timers run: a deal the first-pair order strands is cleared in one F4 run.
TEST_F(LiveDesk, APlannedRunClearsADealTheFirstPairOrderStrands) {
  AddGame({Layout::kFull, 14, {}});
  game->StartInPlay();
  ASSERT_FALSE(practice::PlayerOrderClears(game->CurrentBoard()));
  StartLanxi("5", true);
  os.SendKeyDown(static_cast<std::uint16_t>(kVirtualKeyF4), false);
  ASSERT_TRUE(LiveProgram::WaitUntil(
      [&] { return game->CurrentScreen() == practice::Screen::kWon; }, kDeadlineMs))
      << PairsIn(game->Log()).size() << " pairs;" << Describe();
  const std::vector<LoggedEvent> log = game->Log();
  EXPECT_EQ(PairsIn(log).size(), 104u);
  EXPECT_EQ(Count(log, Type::kRefused), 0);
}

}  // namespace
}  // namespace lanxi::threads
