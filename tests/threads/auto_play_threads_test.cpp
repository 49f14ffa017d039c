// The automatic mode on real threads: AutoPlaySwitch's worker beside the control window's
// event loop, as lanxi.exe wires them, against the practice game on the live desktop. Run
// under ThreadSanitizer (preset tsan); every outcome is read from the game's log and the
// captions, so a lost update shows as a wrong game as well as a report.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/threads/live_desk.h"

namespace lanxi::threads {
namespace {

using practice::GameEvent;
using practice::Layout;
using Type = practice::GameEvent::Type;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string Counts(const std::vector<LoggedEvent>& log) {
  return "deals " + std::to_string(Count(log, Type::kDeal)) + ", pairs " +
         std::to_string(Count(log, Type::kPair)) + ", reshuffles " +
         std::to_string(Count(log, Type::kReshuffle)) + ", won " +
         std::to_string(Count(log, Type::kWon));
}

// Each game of the log, from its deal up to the next: the pairs went in the player's order,
// each reshuffle came only once that order was stuck, and the game ended won. Gives the
// number of games checked.
int ExpectGamesPlayedInOrder(const std::vector<LoggedEvent>& log, int games) {
  int checked = 0;
  for (std::size_t i = 0; i < log.size() && checked < games; ++i) {
    if (log[i].event.type != Type::kDeal) continue;
    ++checked;
    practice::Board board = log[i].event.board;
    std::vector<practice::Pair> pairs;
    bool won = false;
    for (std::size_t j = i + 1; j < log.size() && log[j].event.type != Type::kDeal; ++j) {
      const GameEvent& e = log[j].event;
      if (e.type == Type::kPair) pairs.push_back({e.first, e.second});
      if (e.type == Type::kReshuffle) {
        EXPECT_EQ(pairs, PlayerOrder(board)) << "game " << checked << ": reshuffled too early";
        board = e.board;
        pairs.clear();
      }
      won = won || e.type == Type::kWon;
    }
    EXPECT_TRUE(won) << "game " << checked;
    EXPECT_EQ(pairs, PlayerOrder(board)) << "game " << checked;
  }
  return checked;
}

TEST_F(LiveDesk, TheModePlaysGameAfterGameFromTheReadyScreenAndReshufflesAStuckBoard) {
  // Small boards that the ticks clear, and a smaller one without any pair: two kinds crossed
  // in the corner, A B over B A, where every tile is walled in. Whatever board a reshuffle
  // gives, its linkable pair leaves the other linkable, so one reshuffle is enough and the
  // board is cleared long before a second one could come.
  AddGame({Layout::kSparse, 5, {}}, 600);
  practice::Board crossed;
  crossed.At({1, 1}) = crossed.At({2, 2}) = 1;
  crossed.At({2, 1}) = crossed.At({1, 2}) = 2;
  game->QueueDeal(Layout::kSparse, 5);
  game->QueueDeal(Layout::kSparse, 6);
  game->QueueBoard(crossed);
  game->QueueDeal(Layout::kSparse, 7);
  StartLanxi("5");
  const auto begun = std::chrono::steady_clock::now();
  program->ClickButton(Control::按钮4);

  ASSERT_TRUE(
      LiveProgram::WaitUntil([&] { return Count(game->Log(), Type::kWon) >= 4; }, 2 * kDeadlineMs))
      << Counts(game->Log()) << Describe();
  program->ClickButton(Control::按钮4);  // off: the worker ends once the game is out of play
  ASSERT_TRUE(WorkerGone()) << Describe();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();

  const std::vector<LoggedEvent> log = game->Log();
  EXPECT_EQ(ExpectGamesPlayedInOrder(log, 4), 4);
  EXPECT_EQ(Count(log, Type::kRefused), 0);
  EXPECT_EQ(Count(log, Type::kNoTile), 0);
  EXPECT_EQ(Count(log, Type::kReshuffle), 1) << "the stuck board was reshuffled more than once";
  EXPECT_EQ(Count(log, Type::kReshuffleAsked), Count(log, Type::kReshuffle));
  // Between two games the worker usually sees the won screen ("游戏未进行") first; on a slow
  // machine the ready screen may already be back by its next cycle.
  EXPECT_TRUE(CaptionsInOrder({"已准备", "已经开始自动点击", "已准备", "已经开始自动点击"}))
      << Describe();
  EXPECT_TRUE(CaptionsInOrder({"等待重组", "2", "3", "已经开始自动点击"})) << Describe();
  EXPECT_EQ(program->controls().Text(Control::按钮4), "开始");
  EXPECT_EQ(os.MaxLiveAreaReaders(), 1) << "two workers at once";
  std::printf(
      "[ figures  ] automatic mode: %d games won, %d pairs, %d reshuffle(s), %d worker cycles "
      "(200 ms pauses), %d times \"游戏未进行\", %d own F4 toggles, %.1f s\n",
      Count(log, Type::kWon), Count(log, Type::kPair), Count(log, Type::kReshuffle),
      os.WaitsOf(200), CaptionCount("游戏未进行"), program->ownTogglesPosted(), seconds);
}

TEST_F(LiveDesk, WithStopWhenClearedTheWorkerSwitchesTheModeOffItselfAndCanBeSwitchedOnAgain) {
  AddGame({Layout::kSparse, 8, {}});
  game->StartInPlay();
  StartLanxi("5");
  program->ClickCheckBox(Control::选择框1);
  program->ClickButton(Control::按钮4);

  // The game is won, leaves play, and the worker ends the mode from its own thread.
  ASSERT_TRUE(
      LiveProgram::WaitUntil([&] { return Count(game->Log(), Type::kWon) == 1; }, kDeadlineMs))
      << Describe();
  ASSERT_TRUE(LiveProgram::WaitUntil(
      [&] { return program->controls().Text(Control::按钮4) == "开始"; }, kDeadlineMs))
      << Describe();
  ASSERT_TRUE(WorkerGone());
  const std::vector<LoggedEvent> log = game->Log();
  EXPECT_EQ(ExpectGamesPlayedInOrder(log, 1), 1);
  EXPECT_EQ(Count(log, Type::kRefused), 0);
  EXPECT_EQ(program->controls().Period(Control::时钟1), 0);
  EXPECT_EQ(program->controls().StatusCaption(), "");

  // On again: a fresh worker finds the ready screen after the won one and starts a new game.
  program->ClickButton(Control::按钮4);
  ASSERT_TRUE(
      LiveProgram::WaitUntil([&] { return Count(game->Log(), Type::kDeal) >= 2; }, kDeadlineMs))
      << Describe();
  EXPECT_EQ(program->controls().Text(Control::按钮4), "停止");
  EXPECT_EQ(os.MaxLiveAreaReaders(), 1) << "two workers at once";
}

// The user's hand stops the mode's run and the mode waits, its own F4 left unpressed, until the
// user switches it off and on again; moves just after switching it on do not count.
TEST_F(LiveDesk, TheUsersHandMakesTheModeWaitUntilItIsSwitchedOffAndOn) {
  AddGame({Layout::kPlayerClears, 21, {}});
  game->StartInPlay();
  StartLanxi("150");
  const auto pairs = [&] { return Count(game->Log(), Type::kPair); };
  program->ClickButton(Control::按钮4);
  program->UserMouseInput();  // the hand that switched it on, still on the mouse
  ASSERT_TRUE(LiveProgram::WaitUntil([&] { return pairs() >= 3; }, kDeadlineMs)) << Describe();
  EXPECT_EQ(CaptionCount(std::string(kCaptionUserTookOver)), 0) << Describe();

  // Past the grace: the hand counts.
  ASSERT_TRUE(LiveProgram::WaitUntil([&] { return program->NowMs() > kHandsOffGraceMs + 500; },
                                     kDeadlineMs));
  program->UserMouseInput();
  ASSERT_TRUE(program->WaitForCaption(std::string(kCaptionUserTookOver), kDeadlineMs))
      << Describe();
  const int stoppedAt = pairs();
  const int ownToggles = program->ownTogglesPosted();
  EXPECT_FALSE(LiveProgram::WaitUntil([&] { return pairs() > stoppedAt + 1; }, 1500))
      << "pairs went on while the user had the mouse";
  EXPECT_EQ(program->ownTogglesPosted(), ownToggles);
  EXPECT_EQ(program->controls().StatusCaption(), kCaptionUserTookOver);

  program->ClickButton(Control::按钮4);
  program->ClickButton(Control::按钮4);
  EXPECT_TRUE(LiveProgram::WaitUntil([&] { return pairs() > stoppedAt + 3; }, kDeadlineMs))
      << Describe();
}

TEST_F(LiveDesk, SwitchingTheModeOnAndOffQuicklyLeavesOneWorkerAtMost) {
  // The game's window is there but not its process: every cycle is "未启动游戏" and a pause.
  AddGame({Layout::kSparse, 5, {}});
  os.SetProcesses(std::vector<ProcessEntry>{{4, "System"}});
  StartLanxi("5");
  int toggles = 0;
  auto toggle = [&] {
    program->ClickButton(Control::按钮4);
    ++toggles;
  };

  // Bursts faster than a cycle.
  for (int i = 0; i < 24; ++i) {
    toggle();
    SleepMs((i * 7) % 13);
  }
  // Off just after a cycle began and on again around the end of its 200 ms pause, when the
  // worker reads the switch and is on its way out.
  toggle();  // on
  for (int i = 0; i < 12; ++i) {
    const int cycles = CaptionCount("未启动游戏");
    ASSERT_TRUE(
        LiveProgram::WaitUntil([&] { return CaptionCount("未启动游戏") > cycles; }, kDeadlineMs))
        << "no worker after " << toggles << " clicks";
    toggle();  // off
    SleepMs(170 + (i * 11) % 70);
    toggle();  // on
  }
  // The last click left the mode on: a worker is there and goes on cycling.
  const int cycles = CaptionCount("未启动游戏");
  EXPECT_TRUE(
      LiveProgram::WaitUntil([&] { return CaptionCount("未启动游戏") > cycles + 2; }, kDeadlineMs))
      << "no worker after " << toggles << " clicks";
  EXPECT_EQ(program->controls().Text(Control::按钮4), "停止");

  toggle();  // off
  ASSERT_TRUE(WorkerGone());
  const int afterEnd = CaptionCount("未启动游戏");
  SleepMs(500);  // longer than two cycles: no worker is left behind
  EXPECT_EQ(CaptionCount("未启动游戏"), afterEnd);
  EXPECT_EQ(os.LiveAreaReaders(), 0);
  EXPECT_EQ(os.MaxLiveAreaReaders(), 1) << "two workers at once";
  EXPECT_EQ(program->controls().Text(Control::按钮4), "开始");
  EXPECT_TRUE(program->controls().Enabled(Control::编辑框2));
  EXPECT_TRUE(program->controls().Enabled(Control::按钮1));
  std::printf("[ figures  ] %d clicks on 按钮4, %d worker loops, %d cycles\n", toggles,
              os.ReadersMade(), CaptionCount("未启动游戏"));
}

TEST_F(LiveDesk, ClosingTheProgramCutsTheReshuffleWaitShort) {
  practice::GameSettings slow{Layout::kNoPair, 5, {}};
  slow.confirmDelayMs = 60000;  // the worker waits for a confirmation that does not come
  AddGame(slow);
  game->StartInPlay();
  StartLanxi("300");  // ticks seldom enough to leave the reshuffle's captions readable
  program->ClickButton(Control::按钮4);
  ASSERT_TRUE(program->WaitForCaption("2", kDeadlineMs)) << Describe();
  SleepMs(200);  // well inside the wait for the confirmation

  const auto closing = std::chrono::steady_clock::now();
  program->Close();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - closing)
                      .count();
  EXPECT_LT(ms, 1000) << "the worker sat out its wait";
  EXPECT_EQ(os.LiveAreaReaders(), 0);
  const std::vector<LoggedEvent> log = game->Log();
  EXPECT_LE(Count(log, Type::kReshuffleAsked), 1) << "a reshuffle click after the close";
  EXPECT_EQ(Count(log, Type::kConfirmUnseen), 0) << "the confirmation's place clicked";
  EXPECT_EQ(Count(log, Type::kReshuffle), 0);
  EXPECT_EQ(Count(log, Type::kPair), 0);
  std::printf("[ figures  ] closed in %lld ms during the wait for the reshuffle's confirmation\n",
              static_cast<long long>(ms));
}

TEST_F(LiveDesk, ClosingTheProgramWhileTheWorkerProbesEndsIt) {
  AddGame({Layout::kPlayerClears, 21, {}});
  game->StartInPlay();
  StartLanxi("1000");  // a pair a second: the worker probes back to back meanwhile
  program->ClickButton(Control::按钮4);
  ASSERT_TRUE(program->WaitForCaption("已经开始自动点击", kDeadlineMs)) << Describe();
  const int reads = os.AreaReads();
  ASSERT_TRUE(LiveProgram::WaitUntil([&] { return os.AreaReads() > reads + 100; }, kDeadlineMs));

  const auto closing = std::chrono::steady_clock::now();
  program->Close();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - closing)
                      .count();
  EXPECT_EQ(os.LiveAreaReaders(), 0);
  const int readsAtClose = os.AreaReads();
  SleepMs(100);
  EXPECT_EQ(os.AreaReads(), readsAtClose) << "still probing after the close";
  const std::vector<LoggedEvent> log = game->Log();
  // The pairs cleared before the close are the start of the player's order.
  const std::vector<practice::Pair> pairs = PairsIn(log);
  std::vector<practice::Pair> expected = PlayerOrder(log.front().event.board);
  ASSERT_LE(pairs.size(), expected.size());
  expected.resize(pairs.size());
  EXPECT_EQ(pairs, expected);
  EXPECT_EQ(Count(log, Type::kRefused), 0);
  std::printf("[ figures  ] closed in %lld ms while the worker probed (%d area reads)\n",
              static_cast<long long>(ms), readsAtClose);
}

}  // namespace
}  // namespace lanxi::threads
