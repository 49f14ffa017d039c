#include "state/control_model.h"

#include <algorithm>
#include <utility>

namespace lanxi {

namespace {
int Slot(Control c) { return static_cast<int>(c); }
}  // namespace

ControlModel::ControlModel() {
  auto text = [this](Control c, const char* t) { items_[Slot(c)].text = t; };
  text(Control::窗口, "澜犀连连看");
  text(Control::选择框3, "開啟隨機速度");
  text(Control::编辑框3,
       "更新日志：\r\n"
       "1.0 按F4读取棋盘并按设定速度消除；\r\n"
       "    自动模式：自动开局、消除、无解时重组；\r\n"
       "    截图和点击都按游戏自己的像素，任何显示缩放下都对得上。");
  text(Control::按钮6, "点我查看消除时乱点如何100%解决");
  text(Control::选择框2, "防止断链");
  text(Control::透明标签2, "-1");
  text(Control::透明标签1, "ps：纯模拟点击无后台，如未出现无解的情况几本无敌！");
  text(Control::按钮4, "开始");
  text(Control::选择框1, "消完后自动停止");
  text(Control::按钮3, "秒杀");
  text(Control::标签2,
       "F4开始消，（如果要修改速度，请先停止消。）\r\n速度过快可能消得不完全，重新再点F4即可。");
  text(Control::编辑框1, "1");
  text(Control::标签4, "秒消一对。\r\n\r\n毫秒消一对。");
  text(Control::编辑框2, "1000");
  text(Control::按钮7, "测试");
  text(Control::按钮2, "分析图块方阵");
  text(Control::按钮1, "抓图到文件");
  items_[Slot(Control::选择框2)].checked = true;
  items_[Slot(Control::时钟3)].period = 600;
  items_[Slot(Control::时钟2)].period = 800;
}

std::string ControlModel::Text(Control c) const {
  std::lock_guard lock(mutex_);
  return items_[Slot(c)].text;
}

void ControlModel::SetText(Control c, std::string text) {
  {
    std::lock_guard lock(mutex_);
    if (c == Control::窗口) RecordCaption(text);
    items_[Slot(c)].text = std::move(text);
  }
  Notify(c, Change::kText);
}

void ControlModel::ReplaceStatusCaption(std::string_view shown, std::string caption) {
  {
    std::lock_guard lock(mutex_);
    Item& window = items_[Slot(Control::窗口)];
    if (window.text != shown) return;
    RecordCaption(caption);
    window.text = std::move(caption);
  }
  Notify(Control::窗口, Change::kText);
}

bool ControlModel::Checked(Control c) const {
  std::lock_guard lock(mutex_);
  return items_[Slot(c)].checked;
}

void ControlModel::SetChecked(Control c, bool checked) {
  {
    std::lock_guard lock(mutex_);
    items_[Slot(c)].checked = checked;
  }
  Notify(c, Change::kChecked);
}

bool ControlModel::Enabled(Control c) const {
  std::lock_guard lock(mutex_);
  return items_[Slot(c)].enabled;
}

void ControlModel::SetEnabled(Control c, bool enabled) {
  {
    std::lock_guard lock(mutex_);
    items_[Slot(c)].enabled = enabled;
  }
  Notify(c, Change::kEnabled);
}

std::int32_t ControlModel::Period(Control timer) const {
  std::lock_guard lock(mutex_);
  return items_[Slot(timer)].period;
}

void ControlModel::SetPeriod(Control timer, std::int32_t periodMs) {
  periodMs = std::max<std::int32_t>(periodMs, 0);
  {
    std::lock_guard lock(mutex_);
    if (items_[Slot(timer)].period == periodMs) return;  // the countdown goes on
    items_[Slot(timer)].period = periodMs;
  }
  Notify(timer, Change::kPeriod);
}

std::int32_t ControlModel::SliderPosition() const {
  std::lock_guard lock(mutex_);
  return sliderPosition_;
}

std::int32_t ControlModel::ShownSliderPosition() const {
  return std::clamp(SliderPosition(), kSliderMin, kSliderMax);
}

void ControlModel::SetSliderPosition(std::int32_t position) {
  {
    std::lock_guard lock(mutex_);
    sliderPosition_ = std::clamp<std::int32_t>(position, 0, 32767);
  }
  Notify(Control::滑块条1, Change::kSliderPosition);
}

void ControlModel::SetObserver(Observer observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

void ControlModel::RecordCaption(const std::string& text) {
  const std::int64_t now = clock_ ? clock_() : 0;
  if (!captions_.empty() && captions_.back().text == text) {
    captions_.back().lastMicros = now;
    ++captions_.back().times;
    return;
  }
  if (captions_.size() == kCaptionHistorySize) captions_.pop_front();
  captions_.push_back({now, now, 1, text});
}

std::vector<CaptionEntry> ControlModel::CaptionHistory() const {
  std::lock_guard lock(mutex_);
  return {captions_.begin(), captions_.end()};
}

void ControlModel::SetClock(std::function<std::int64_t()> nowMicros) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(nowMicros);
}

void ControlModel::Notify(Control c, Change what) {
  Observer observer;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
  }
  if (observer) observer(c, what);
}

}  // namespace lanxi
