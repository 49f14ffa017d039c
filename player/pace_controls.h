// The pace controls of a clearing run: the milliseconds-per-pair text (编辑框2), the seconds
// shown beside it (编辑框1), the slider (滑块条1) and the fastest-pace button (按钮3).
#pragma once

#include <cstdint>

#include "state/control_model.h"

namespace lanxi {

// 按钮3, 编辑框1, 编辑框2 and 滑块条1, in this order: locked while a run goes.
void SetPaceControlsEnabled(ControlModel& controls, bool enabled);

// 编辑框1 and the slider follow the text of 编辑框2.
void SyncPaceControls(ControlModel& controls);

// The period a run starts with: 编辑框2's number, at least the slider's fastest pace (a pace
// below 1 would write a period of 0 and start no run while the controls were locked).
std::int32_t RunPace(const ControlModel& controls);

}  // namespace lanxi
