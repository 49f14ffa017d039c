#include "state/control_model.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace lanxi {
namespace {

TEST(ControlModel, TimerPeriodWritesFollowTheTimerRules) {
  ControlModel model;
  std::vector<Change> seen;
  model.SetObserver([&](Control c, Change what) {
    if (c == Control::时钟1) seen.push_back(what);
  });
  model.SetPeriod(Control::时钟1, 0);  // value in force: nothing happens
  EXPECT_TRUE(seen.empty());
  model.SetPeriod(Control::时钟1, 250);
  model.SetPeriod(Control::时钟1, 250);
  EXPECT_EQ(seen.size(), 1u);
  model.SetPeriod(Control::时钟1, -7);
  EXPECT_EQ(model.Period(Control::时钟1), 0);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(ControlModel, SliderPositionIsClampedWhenStoredAndShownWithinItsRange) {
  ControlModel model;
  model.SetSliderPosition(40000);
  EXPECT_EQ(model.SliderPosition(), 32767);
  EXPECT_EQ(model.ShownSliderPosition(), 1000);
  model.SetSliderPosition(2500);
  EXPECT_EQ(model.SliderPosition(), 2500);
  EXPECT_EQ(model.ShownSliderPosition(), 1000);
  model.SetSliderPosition(-3);
  EXPECT_EQ(model.SliderPosition(), 0);
  EXPECT_EQ(model.ShownSliderPosition(), 1);
}

TEST(ControlModel, StartStateIsTheWindowsDefinition) {
  ControlModel model;
  const std::pair<Control, const char*> texts[] = {
      {Control::窗口, "澜犀连连看"},
      {Control::选择框3, "開啟隨機速度"},
      {Control::按钮6, "点我查看消除时乱点如何100%解决"},
      {Control::选择框2, "防止断链"},
      {Control::透明标签2, "-1"},
      {Control::透明标签1, "ps：纯模拟点击无后台，如未出现无解的情况几本无敌！"},
      {Control::按钮5, ""},
      {Control::按钮4, "开始"},
      {Control::选择框1, "消完后自动停止"},
      {Control::按钮3, "秒杀"},
      {Control::标签2,
       "F4开始消，（如果要修改速度，请先停止消。）\r\n速度过快可能消得不完全，重新再点F4即可。"},
      {Control::编辑框1, "1"},
      {Control::标签4, "秒消一对。\r\n\r\n毫秒消一对。"},
      {Control::编辑框2, "1000"},
      {Control::按钮7, "测试"},
      {Control::标签1, ""},
      {Control::按钮2, "分析图块方阵"},
      {Control::按钮1, "抓图到文件"},
  };
  for (const auto& [control, text] : texts) EXPECT_EQ(model.Text(control), text);
  EXPECT_EQ(model.StatusCaption(), "澜犀连连看");
  EXPECT_FALSE(model.Text(Control::编辑框3).empty());  // the change log

  for (int i = 0; i < kControlCount; ++i) {
    const auto c = static_cast<Control>(i);
    EXPECT_TRUE(model.Enabled(c)) << i;
    EXPECT_EQ(model.Checked(c), c == Control::选择框2) << i;
  }
  EXPECT_EQ(model.Period(Control::时钟1), 0);
  EXPECT_EQ(model.Period(Control::时钟2), 800);
  EXPECT_EQ(model.Period(Control::时钟3), 600);
  EXPECT_EQ(model.SliderPosition(), 1000);
}

}  // namespace
}  // namespace lanxi
