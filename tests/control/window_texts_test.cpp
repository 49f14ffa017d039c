#include "control/window_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace lanxi {
namespace {

TEST(WindowTexts, TheStatusHintNamesTheOptionsInForceBesideF4) {
  struct Case {
    OptionsInForce options;
    std::string inForce;
    std::string hint;
  };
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
  EXPECT_EQ(background.find("无后台"), std::string::npos);
}

}  // namespace
}  // namespace lanxi
