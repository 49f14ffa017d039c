/*
 * Pins down how the model normalises the timer periods and slider positions written to it, and
 * when its observer hears of a change.
 */
#include "ui/control_model.h"

#include <gtest/gtest.h>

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
  // -7 is stored as 0, which differs from the 250 in force, so the observer is called a second
  // time.
  model.SetPeriod(Control::时钟1, -7);
  EXPECT_EQ(model.Period(Control::时钟1), 0);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(ControlModel, SliderPositionIsClampedWhenStored) {
  ControlModel model;
  model.SetSliderPosition(40000);
  EXPECT_EQ(model.SliderPosition(), 32767);
  model.SetSliderPosition(-3);
  EXPECT_EQ(model.SliderPosition(), 0);
}

}  // namespace
}  // namespace lanxi
