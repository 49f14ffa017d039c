#include "player/pace_controls.h"

#include <algorithm>

#include "base/text_conversions.h"

namespace lanxi {

void SetPaceControlsEnabled(ControlModel& controls, bool enabled) {
  for (Control c : {Control::按钮3, Control::编辑框1, Control::编辑框2, Control::滑块条1})
    controls.SetEnabled(c, enabled);
}

void SyncPaceControls(ControlModel& controls) {
  controls.SetText(Control::编辑框1, RealText(RealValue(controls.Text(Control::编辑框2)) / 1000.0));
  controls.SetSliderPosition(IntegerValue(controls.Text(Control::编辑框2)));
}

std::int32_t RunPace(const ControlModel& controls) {
  return std::max(IntegerValue(controls.Text(Control::编辑框2)), kSliderMin);
}

}  // namespace lanxi
