// The kept settings at work: put into the program's state before the control window exists,
// and written back, a while after the player changed one, on an event-loop timer of its own
// (never inside a clearing tick, and one write for a burst of changes).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "os/event_loop.h"
#include "os/os.h"
#include "state/kept_settings.h"
#include "state/program_state.h"

namespace lanxi {

// A setting the player changed.
enum class KeptSetting {
  kPace,
  kKeepLinking,
  kRandomPace,
  kStopWhenCleared,
  kPlanBoards,
  kBackgroundMode,
  kHintOnly,
  kWindowPlace,
};

// The status bar's words about the settings' file.
inline constexpr std::string_view kStatusSettingsDamaged = "设置文件有误，已用默认值";
inline constexpr std::string_view kStatusSettingsNotSaved = "设置无法保存";

// How long after the player's last change the file is written, and the timer that waits.
inline constexpr int kSettingsSaveDelayMs = 400;
inline constexpr int kSettingsSaveTimerId = 2003;
// A write that failed (another program, an editor or a virus scanner, holding the file) is
// tried again this much later, up to this many attempts in all; only then the status bar
// says so.
inline constexpr int kSettingsRetryMs = 1000;
inline constexpr int kSettingsSaveAttempts = 4;

// The settings as the state holds them at start: the pace into 编辑框2 (编辑框1 and the slider
// follow it), the three check boxes and the three options. The window's place is the view's.
void ApplyKeptSettings(const KeptSettings& settings, ProgramState& state);

// Whether a window with this outer rectangle still shows on one of the screens: a strip of
// its title bar, wide enough to take hold of, lies within one monitor's work area.
bool PlaceShowsOnScreen(const ScreenRect& window, std::span<const ScreenRect> workAreas);

// Keeps the record that the file holds and writes it whole when the player changes a setting.
// Only the changed setting is taken from the program's state: an option that a command-line
// switch turned on for this run stays as the file had it until the player changes it.
// Event-loop thread only.
class KeptSettingsKeeper {
 public:
  // write: the whole file's text to its place; false when it could not be written.
  // windowPlace: the control window's outer top-left corner, none without a window.
  KeptSettingsKeeper(ProgramState& state, EventLoop& loop, KeptSettings onFile,
                     std::function<bool(const std::string&)> write,
                     std::function<std::optional<ScreenPoint>()> windowPlace);
  ~KeptSettingsKeeper();
  KeptSettingsKeeper(const KeptSettingsKeeper&) = delete;
  KeptSettingsKeeper& operator=(const KeptSettingsKeeper&) = delete;

  // The player changed it: its value is taken now and the file written kSettingsSaveDelayMs
  // after the last such change.
  void Changed(KeptSetting setting);
  // Writes a change not yet written (at the program's end, after the event loop has stopped).
  void Flush();

  const KeptSettings& kept() const { return kept_; }

 private:
  // One attempt; a failed one is tried again on the timer until the attempts are spent.
  void Write();
  bool WriteOnce();

  ProgramState& state_;
  EventLoop& loop_;
  KeptSettings kept_;
  std::function<bool(const std::string&)> write_;
  std::function<std::optional<ScreenPoint>()> windowPlace_;
  bool pending_ = false;
  int attempts_ = 0;  // of the change waiting
};

}  // namespace lanxi
