#include "control/window_layout.h"

namespace lanxi {

namespace {

using K = ControlKind;

// Five places differ from the window's first design, each for a text that did not fit its room
// in the message font of Chinese Windows (Microsoft YaHei UI, 16 pixels a line at 9 points):
// - 标签2's four lines: taller into the free room between the slider and 按钮6, and a point
//   smaller (four 9-point lines would need 64 pixels; there are 60);
// - 编辑框1 and 编辑框2: 21 pixels tall (from 20 and 19), so that a line fits inside their
//   edges at every scaling (at 125 % a 20-pixel line and two 3-pixel edges);
// - 状态条1 runs under 编辑框3 to that box's right edge, so that the second panel holds the F4
//   hint with the options in force; 编辑框3 ends where the bar begins.
constexpr ControlPlace kPlaces[] = {
    {Control::时钟3, K::kTimer, 0, 0, 0, 0},
    {Control::选择框3, K::kCheckBox, 152, 57, 96, 24},
    {Control::滑块条1, K::kSlider, 1, 102, 176, 24},
    {Control::编辑框3, K::kEdit, 264, 0, 160, 206},
    {Control::按钮6, K::kButton, 13, 186, 224, 24},
    {Control::选择框2, K::kCheckBox, 152, 32, 104, 24},
    {Control::时钟2, K::kTimer, 0, 0, 0, 0},
    {Control::透明标签2, K::kLabel, 191, 104, 64, 16},
    {Control::状态条1, K::kStatusBar, 0, 206, 424, 20},
    {Control::透明标签1, K::kLabel, 6, 62, 138, 48},
    {Control::按钮5, K::kButton, 128, 280, 80, 32},
    {Control::按钮4, K::kButton, 200, 155, 56, 24},
    {Control::选择框1, K::kCheckBox, 152, 8, 104, 24},
    {Control::按钮3, K::kButton, 200, 124, 56, 24},
    {Control::标签2, K::kLabel, 3, 126, 184, 60, kControlFontPoints - 1},
    {Control::编辑框1, K::kEdit, 8, 12, 56, 21},
    {Control::标签4, K::kLabel, 66, 12, 82, 48},
    {Control::编辑框2, K::kEdit, 8, 37, 56, 21},
    {Control::时钟1, K::kTimer, 0, 0, 0, 0},
    {Control::按钮7, K::kButton, 984, 888, 96, 32},
    {Control::标签1, K::kLabel, 192, 288, 56, 32},
    {Control::按钮2, K::kButton, 976, 840, 112, 40},
    {Control::按钮1, K::kButton, 976, 792, 112, 40},
};

}  // namespace

std::span<const ControlPlace> ControlPlaces() { return kPlaces; }

const ControlPlace& PlaceOf(Control c) {
  for (const ControlPlace& place : kPlaces)
    if (place.control == c) return place;
  return kPlaces[0];  // 窗口 has no place of its own; every control of the table has one
}

bool LiesOutsideWindow(const ControlPlace& place) {
  return place.x >= kWindowOuterWidth || place.y >= kWindowOuterHeight;
}

}  // namespace lanxi
