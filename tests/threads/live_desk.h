// The live desktop with the practice game's window beside lanxi's pieces, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/board_capture.h"
#include "practice/geometry.h"
#include "tests/fake/live_os.h"
#include "tests/threads/live_game.h"
#include "tests/threads/live_program.h"

namespace lanxi::threads {

inline constexpr ScreenRect kGameRect{460, 330, 460 + practice::kWindowWidth,
                                      330 + practice::kWindowHeight};

// Generous: the machine is shared and ThreadSanitizer slows everything several times.
inline constexpr int kDeadlineMs = 60000;

struct LiveDesk : testing::Test {
  fake::LiveOs os;
  std::shared_ptr<LiveGame> game;
  WindowHandle gameWindow = 0;
  std::unique_ptr<LiveProgram> program;

  // The game's process and window; the won screen shows for wonDelayMs.
  void AddGame(practice::GameSettings settings, int wonDelayMs = 400) {
    game = std::make_shared<LiveGame>(settings, wonDelayMs);
    gameWindow = os.AddWindow({std::string(kGameWindowTitle), kGameRect,
                               ScreenPoint{kGameRect.left, kGameRect.top}, game});
    os.SetProcesses(std::vector<ProcessEntry>{{4, "System"}, {1234, "kyodaiRPG.exe"}});
  }

  // lanxi beside it, at this pace (ms a pair).
  void StartLanxi(const std::string& pace, bool planBoards = false) {
    program = std::make_unique<LiveProgram>(os, planBoards);
    ASSERT_NE(program->HotkeyId(), 0) << "F4 was not registered";
    program->TypePace(pace);
  }

  void TearDown() override {
    if (program) program->Close();
  }

  std::string Describe() const {
    std::string all;
    if (!program) return all;
    for (const Caption& c : program->Captions())
      all += " [" + std::to_string(c.atMs) + " " + c.text + "]";
    return all.size() > 3000 ? "..." + all.substr(all.size() - 3000) : all;
  }

  int CaptionCount(const std::string& text) const {
    int n = 0;
    for (const Caption& c : program->Captions()) n += c.text == text;
    return n;
  }

  // Whether `texts` show in this order among the captions, each after the one before.
  bool CaptionsInOrder(const std::vector<std::string>& texts) const {
    const std::vector<Caption> all = program->Captions();
    std::size_t at = 0;
    for (const std::string& text : texts) {
      while (at < all.size() && all[at].text != text) ++at;
      if (at == all.size()) return false;
      ++at;
    }
    return true;
  }

  // The mode is off (the click has been handled) and no worker is in its loop any more.
  bool WorkerGone(int timeoutMs = kDeadlineMs) {
    return LiveProgram::WaitUntil(
        [&] {
          return program->controls().Text(Control::按钮4) == "开始" && os.LiveAreaReaders() == 0;
        },
        timeoutMs);
  }
};

}  // namespace lanxi::threads
