// The state of the control window's controls: texts, check marks, enabled flags, the
// slider position and the timers' periods. Handlers change it and the window shows it.
//
// Any thread may read and write it: every access takes the model's lock, and each change
// is reported to the observer (the window, which brings the screen and the system timers
// in step on its own thread). Reads see a change as soon as it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "state/session_tally.h"

namespace lanxi {

// The window and its controls, by the names of the window's definition.
enum class Control : int {
  窗口,  // the ControlWindow itself; its text is the StatusCaption
  时钟3,
  选择框3,
  滑块条1,
  编辑框3,
  按钮6,
  选择框2,
  时钟2,
  透明标签2,
  状态条1,
  透明标签1,
  按钮5,
  按钮4,
  选择框1,
  按钮3,
  标签2,
  编辑框1,
  标签4,
  编辑框2,
  时钟1,
  按钮7,
  标签1,
  按钮2,
  按钮1,
  kCount
};

inline constexpr int kControlCount = static_cast<int>(Control::kCount);

// The slider's range; positions outside it are stored but shown at its ends.
inline constexpr std::int32_t kSliderMin = 1;
inline constexpr std::int32_t kSliderMax = 1000;

// One status caption of the history that the diagnostics report: the same text written again
// and again in a row is one entry.
struct CaptionEntry {
  std::int64_t firstMicros = 0;  // the clock's time of its first writing
  std::int64_t lastMicros = 0;   // and of its last
  std::int32_t times = 1;        // how often it was written in a row
  std::string text;
};
inline constexpr std::size_t kCaptionHistorySize = 50;

// What changed, for the observer.
// kTally: the session's tally changed what the status bar's first panel shows (told as 状态条1's).
enum class Change { kText, kChecked, kEnabled, kPeriod, kSliderPosition, kTally };

class ControlModel {
 public:
  using Observer = std::function<void(Control, Change)>;

  ControlModel();  // the start state of the window's definition

  // The window's title, used as status text.
  std::string StatusCaption() const { return Text(Control::窗口); }
  void SetStatusCaption(std::string caption) { SetText(Control::窗口, std::move(caption)); }
  // Writes the caption only where the player still sees `shown` (a message of the window's
  // own that no later caption has replaced).
  void ReplaceStatusCaption(std::string_view shown, std::string caption);

  std::string Text(Control c) const;
  void SetText(Control c, std::string text);  // UTF-8

  bool Checked(Control c) const;
  void SetChecked(Control c, bool checked);

  bool Enabled(Control c) const;
  void SetEnabled(Control c, bool enabled);

  // Timer period in milliseconds; 0 is stopped. A negative value is stored as 0. Writing the
  // value in force changes nothing (the observer is not told, the countdown goes on).
  std::int32_t Period(Control timer) const;
  void SetPeriod(Control timer, std::int32_t periodMs);

  // The slider's stored position: writes are clamped to 0..32767 (the slider shows 1..1000).
  std::int32_t SliderPosition() const;
  void SetSliderPosition(std::int32_t position);
  // Where the slider's thumb stands: the stored position clamped to kSliderMin..kSliderMax.
  std::int32_t ShownSliderPosition() const;

  // Called after every change, on the thread that made it, without the lock held.
  void SetObserver(Observer observer);

  // The last kCaptionHistorySize status captions, oldest first, timed by the clock (any
  // thread's; microseconds; none set: 0).
  std::vector<CaptionEntry> CaptionHistory() const;
  void SetClock(std::function<std::int64_t()> nowMicros);

  // The session's tally, for the status bar's first panel; its changes reach the observer.
  SessionTally& Tally() { return tally_; }
  const SessionTally& Tally() const { return tally_; }

 private:
  struct Item {
    std::string text;
    bool checked = false;
    bool enabled = true;
    std::int32_t period = 0;
  };
  void Notify(Control c, Change what);
  void RecordCaption(const std::string& text);  // with the lock held

  mutable std::mutex mutex_;
  Item items_[kControlCount];
  std::int32_t sliderPosition_ = 1000;
  Observer observer_;
  std::function<std::int64_t()> clock_;
  std::deque<CaptionEntry> captions_;
  SessionTally tally_{[this] { Notify(Control::状态条1, Change::kTally); }};
};

}  // namespace lanxi
