// lanxi.exe under the end-to-end tests: started after the game (so that its board capture
// finds it), its controls found by their texts and places, its caption (the status text)
// read and watched, and its text changes recorded as they happen.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/support/practice_game.h"
#include "tests/e2e/support/programs.h"

namespace lanxi::e2e {

inline constexpr int kLanxiStartTimeoutMs = 20000;
// The system menu's 保存诊断信息, as WM_SYSCOMMAND's wParam.
inline constexpr WPARAM kSaveDiagnosisCommand = 0x0130;

// Every start of lanxi.exe in the tests keeps its settings in a file of its own (named by
// LANXI_SETTINGS_FILE), so that what one test switches on never reaches another.
// A fresh path for such a file in the temporary folder (no file there yet).
std::wstring FreshSettingsPath();
// Starts lanxi.exe (path) with the arguments and that settings file.
std::optional<Program> LaunchLanxi(const std::wstring& path, const std::wstring& arguments,
                                   const std::wstring& settingsPath);

struct LanxiProgram {
  std::optional<Program> program;
  HWND window = nullptr;
  // Which lanxi.exe Start runs; empty: the one beside this program.
  std::wstring exePath;
  // Its settings file; Start gives it a fresh one when empty (kept for the next Start, so
  // that a restart finds what the last run kept).
  std::wstring settingsPath;

  // Starts lanxi.exe and waits until its window is up and its start-up notice has gone (F4 is
  // registered only then). False when either does not happen in time.
  // arguments: lanxi.exe's command line after its name (--plan).
  bool Start(int timeoutMs = kLanxiStartTimeoutMs, const std::wstring& arguments = L"");

  // The button or check box with this text (nullptr: none).
  HWND Control(const std::string& text) const;
  bool Checked(const std::string& text) const;
  void SetChecked(const std::string& text, bool checked);
  // 按钮3 ("秒杀"): a pace of 1 ms per pair.
  bool SetInstantPace();
  // The pace put into 编辑框2 as the user's typing would.
  bool SetPace(const std::string& milliseconds);
  // 按钮4: "开始" switches the automatic mode on, "停止" off.
  bool SwitchAutoPlay(bool on);

  // The text of the status bar's panel (0: the name, 1: messages and the options in force),
  // read from lanxi.exe's own memory (the status bar's text does not cross processes).
  std::string StatusPanel(int panel) const;
  // The status bar's first panel: the program's name, or the session's tally. (A status bar's
  // window text is its first panel's, so WM_GETTEXT reads it across processes.)
  std::string FirstPanel() const;

  std::string Caption() const;
  bool CaptionBecomes(const std::string& caption, int timeoutMs) const;
};

// A test's end: lanxi.exe killed, then the game ended. After a failure the game's log is named,
// so that its times can be read where LANXI_KEEP_LOGS keeps it, and where LANXI_SAVE_DIAGNOSIS
// is set lanxi.exe first saves its diagnosis (timeline.tsv) on the desktop.
void EndPlayerAndGame(LanxiProgram& lanxi, std::unique_ptr<PracticeGame>& game, bool failed);

// How long a test waits for lanxi.exe to end after WM_CLOSE: Wine alone takes about 2 s to end
// any process, more beside busy loops.
inline constexpr int kProcessEndTimeoutMs = 15000;

// The game log's clock (milliseconds of the performance counter), shared by every process on
// the machine, so that what the test sees lines up with the game's log.
std::int64_t LogClockMs();

// Records every text a window shows, with the time it was first seen, by polling the text
// every few milliseconds on a thread of its own. A text shown for less than a poll may be
// missed: keep what is asserted on up long enough.
class TextRecorder {
 public:
  struct Entry {
    std::int64_t t = 0;  // LogClockMs
    std::string text;
  };

  explicit TextRecorder(HWND window, int pollMs = 2);
  ~TextRecorder();
  TextRecorder(const TextRecorder&) = delete;
  TextRecorder& operator=(const TextRecorder&) = delete;

  std::vector<Entry> Entries() const;

 private:
  HWND window_;
  int pollMs_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Where each of `texts` shows in the recorded captions from `since` (LogClockMs) on, one after
// the other (each found after the one before it); -1 from the first that does not follow.
std::vector<std::int64_t> TimesInOrder(const std::vector<TextRecorder::Entry>& captions,
                                       const std::vector<std::string>& texts,
                                       std::int64_t since = 0);

// The recorded captions with their times, for a failure's message.
std::string Describe(const std::vector<TextRecorder::Entry>& captions);

}  // namespace lanxi::e2e
