/*
 * Pins the wording the window shows for its options, change log, click mode and play tally. The
 * tests call the text functions directly with made-up values, so no window is needed, and most
 * compare whole strings, spaces included.
 */
#include "control/window_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lanxi {
namespace {

TEST(WindowTexts, TheStatusHintNamesTheOptionsInForceBesideF4) {
  struct Case {
    OptionsInForce options;
    std::string inForce;
    std::string hint;
  };
  // Rows with two values leave the third option false. With no option in force the hint has its
  // long form ending in 消除; any option switches to the short form, followed by a full-width space
  // and the names.
  const Case cases[] = {
      {{false, false}, "", "F4 开始 / 停止消除"},
      {{true, false}, "整盘规划", "F4 开始/停止　整盘规划"},
      {{false, true}, "后台模式", "F4 开始/停止　后台模式"},
      {{true, true}, "整盘规划 · 后台模式", "F4 开始/停止　整盘规划 · 后台模式"},
      {{false, false, true}, "只提示", "F4 开始/停止　只提示"},
      {{true, true, true},
       "整盘规划 · 后台模式 · 只提示",
       "F4 开始/停止　整盘规划 · 后台模式 · 只提示"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint);
    EXPECT_EQ(OptionsInForceText(c.options), c.inForce);
    EXPECT_EQ(StatusHintText(c.options), c.hint);
  }
}

TEST(WindowTexts, TheChangeLogSaysWhereTheMenuIsAndNamesEachOfItsItems) {
  const std::string log(kChangeLog);
  EXPECT_NE(log.find("左上角图标"), std::string::npos);
  EXPECT_NE(log.find("状态栏"), std::string::npos);  // the panel that opens the menu too
  // The search uses the menu's own constants, so renaming an item without updating the change log
  // fails here.
  for (std::string_view item :
       {kMenuPlanBoards, kMenuBackgroundMode, kMenuHintOnly, kMenuSaveDiagnosis}) {
    EXPECT_NE(log.find(item), std::string::npos) << item;
  }
}

TEST(WindowTexts, TheClickModeLabelTellsTheModeInForce) {
  EXPECT_EQ(ClickModeLabel(false), "ps：纯模拟点击无后台，如未出现无解的情况几本无敌！");
  const std::string background(ClickModeLabel(true));
  EXPECT_NE(background.find("后台模式"), std::string::npos);
  EXPECT_NE(background.find("游戏窗口"), std::string::npos);
  EXPECT_NE(background.find("鼠标"), std::string::npos);
  // The other mode's label contains 无后台, which would contradict this one.
  EXPECT_EQ(background.find("无后台"), std::string::npos);
}

PlayTally Games(std::int32_t games, std::int32_t wins, std::int32_t reshuffles,
                std::int64_t averageMs) {
  PlayTally t;
  t.games = games;
  t.wins = wins;
  t.reshuffles = reshuffles;
  // Tallies hold total time, so the average is multiplied up: 12 games at 8000 ms store 96000,
  // which divides back without a remainder.
  t.gamesMs = averageMs * games;
  t.shown = TallyShown::kGames;
  return t;
}

TEST(WindowTexts, TheTallyTellsTheGamesInShorterFormsAndTheLastF4Clear) {
  EXPECT_TRUE(TallyTexts(PlayTally{}).empty());  // the program's name stays
  // The forms run from longest to shortest, and only the last two give up the average.
  EXPECT_EQ(TallyTexts(Games(12, 12, 9, 8000)),
            (std::vector<std::string>{"12局 胜12 重组9 平均8.0秒", "12局 胜12 重组9 均8.0秒",
                                      "12局胜12 重组9 均8.0秒", "12局胜12重组9均8.0秒",
                                      "12局胜12 重组9", "12局胜12重组9"}));
  // Seconds: the nearest tenth below 10 s, whole seconds from there.
  const std::pair<std::int64_t, std::string> seconds[] = {
      {0, "0.0秒"},   {8049, "8.0秒"}, {8050, "8.1秒"}, {9949, "9.9秒"},
      {9950, "10秒"}, {23499, "23秒"}, {23500, "24秒"}, {125000, "125秒"}};
  // 9949 ms still rounds to 9.9, while 9950 would round to 10.0 and so moves to whole seconds.
  for (const auto& [ms, text] : seconds) {
    EXPECT_EQ(TallyTexts(Games(3, 2, 0, ms)).front(), "3局 胜2 重组0 平均" + text) << ms;
  }
  // The game figures stay filled in, which shows that `shown` alone selects the clear's text.
  PlayTally clear = Games(12, 12, 9, 8000);
  clear.lastClear = ClearFigures{104, 1449};
  clear.shown = TallyShown::kClear;
  EXPECT_EQ(TallyTexts(clear), std::vector<std::string>{"104对 1.4秒"});
}

}  // namespace
}  // namespace lanxi
