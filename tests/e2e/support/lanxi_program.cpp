/*
 * Starts lanxi.exe and works and reads its window from the test's process. Start fills in program
 * and window, which the control methods rely on; these look a control up by its text or kind, post
 * a click or send a message, and mostly poll until the window shows the result. TextRecorder
 * samples a window's caption on a thread of its own, stamped by LogClockMs, and TimesInOrder finds
 * awaited captions among its entries. EndPlayerAndGame closes both programs, after gathering what
 * a failure needs.
 */
#include "tests/e2e/support/lanxi_program.h"

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <utility>

#include "os/win_text.h"
#include "tests/e2e/support/desktop.h"

namespace lanxi::e2e {

namespace {
const std::wstring kLanxiTitle = L"澜犀连连看";
const std::wstring kNoticeTitle = L"2秒后阅读完毕自动消失";
constexpr int kControlTimeoutMs = 5000;

// 编辑框2, the one edit box the user types into: found by that, as its place grows with the
// display's scaling.
std::optional<ChildControl> PaceBox(HWND window) {
  for (const ChildControl& c : ChildControls(window)) {
    if (c.className == L"Edit" && !(c.style & (ES_READONLY | ES_MULTILINE))) return c;
  }
  return std::nullopt;
}
}  // namespace

// Only makes up a name; no file is created. The process id keeps test processes apart and the
// counter keeps calls within one apart: process 1234 gets lanxi-settings-1234-1.ini, then
// lanxi-settings-1234-2.ini.
std::wstring FreshSettingsPath() {
  static std::atomic<int> made{0};
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, temp);
  return std::wstring(temp) + L"lanxi-settings-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
         std::to_wstring(++made) + L".ini";
}

// The variable stays set in this process afterwards, so children started later inherit it until
// another call replaces it.
std::optional<Program> LaunchLanxi(const std::wstring& path, const std::wstring& arguments,
                                   const std::wstring& settingsPath) {
  // The child takes this process's environment as it stands at the start.
  ::SetEnvironmentVariableW(L"LANXI_SETTINGS_FILE", settingsPath.c_str());
  return Program::Launch(path, arguments);
}

bool LanxiProgram::Start(int timeoutMs, const std::wstring& arguments) {
  // Chosen once and kept, so a second Start of the same object finds the settings of the first.
  if (settingsPath.empty()) settingsPath = FreshSettingsPath();
  program =
      LaunchLanxi(exePath.empty() ? ProgramPath(L"lanxi.exe") : exePath, arguments, settingsPath);
  if (!program) return false;
  window = WaitForWindow(kLanxiTitle, timeoutMs, program->id());
  const HWND notice = WaitForWindow(kNoticeTitle, timeoutMs, program->id());
  // Ready means that the notice has been seen and has gone again. Each of the three waits has the
  // full timeoutMs, so a failing start can take up to three times as long.
  return window && notice && WaitUntil([&] { return !::IsWindow(notice); }, timeoutMs);
}

// Looks the button up by the text it shows now; nullptr when no button has it.
HWND LanxiProgram::Control(const std::string& text) const {
  const auto c = FindChild(window, L"Button", text);
  return c ? c->hwnd : nullptr;
}

bool LanxiProgram::Checked(const std::string& text) const {
  return SendTo(Control(text), BM_GETCHECK) == BST_CHECKED;
}

void LanxiProgram::SetChecked(const std::string& text, bool checked) {
  // A click toggles the box, so one that is already right must not be clicked.
  if (Checked(text) != checked) ClickControl(Control(text));
  WaitUntil([&] { return Checked(text) == checked; }, kControlTimeoutMs);
}

bool LanxiProgram::SetInstantPace() {
  ClickControl(Control("秒杀"));
  // The pace box reading "1" is taken as the sign that the button took effect.
  return WaitUntil(
      [&] {
        const auto pace = PaceBox(window);
        return pace && pace->text == "1";
      },
      kControlTimeoutMs);
}

bool LanxiProgram::SetPace(const std::string& milliseconds) {
  const auto edit = PaceBox(window);
  if (!edit) return false;
  const std::wstring text = Widen(milliseconds);
  // The system carries WM_SETTEXT's string over to the other process, so a local pointer will do
  // here, unlike in StatusPanel.
  SendTo(edit->hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return WaitUntil([&] { return WindowText(edit->hwnd) == milliseconds; }, kControlTimeoutMs);
}

bool LanxiProgram::SwitchAutoPlay(bool on) {
  // One button carries both texts and shows what a click would do. If the mode is already as
  // asked, no button has the text looked for and the result is false.
  const HWND button = Control(on ? "开始" : "停止");
  if (!button) return false;
  ClickControl(button);
  // Watches the handle found before the click, since the old text no longer finds the button once
  // it has switched.
  return WaitUntil([&] { return WindowText(button) == (on ? "停止" : "开始"); }, kControlTimeoutMs);
}

// The system does not carry the buffer of SB_GETTEXTW between processes, so the text is written to
// memory allocated inside the player and copied back from there. Empty when the bar is missing or
// a step fails.
std::string LanxiProgram::StatusPanel(int panel) const {
  HWND status = nullptr;
  for (const ChildControl& c : ChildControls(window))
    if (::lstrcmpiW(c.className.c_str(), STATUSCLASSNAMEW) == 0) status = c.hwnd;
  if (!status || !program) return {};
  const auto length = LOWORD(SendTo(status, SB_GETTEXTLENGTHW, panel));
  // Room for the terminator too: 5 characters take 6 * 2 = 12 bytes.
  const SIZE_T bytes = (length + 1u) * sizeof(wchar_t);
  void* remote =
      ::VirtualAllocEx(program->handle(), nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!remote) return {};
  SendTo(status, SB_GETTEXTW, panel, reinterpret_cast<LPARAM>(remote));
  std::wstring text(length + 1u, L'\0');
  SIZE_T read = 0;
  const bool got = ::ReadProcessMemory(program->handle(), remote, text.data(), bytes, &read);
  ::VirtualFreeEx(program->handle(), remote, 0, MEM_RELEASE);
  if (!got) return {};
  // Takes the terminator off again.
  text.resize(length);
  return Narrow(text);
}

// Uses the bar's window text as ChildControls read it, so no memory in the player is needed.
std::string LanxiProgram::FirstPanel() const {
  for (const ChildControl& c : ChildControls(window))
    if (::lstrcmpiW(c.className.c_str(), L"msctls_statusbar32") == 0) return c.text;
  return {};
}

std::string LanxiProgram::Caption() const { return WindowText(window); }

// Polls every 20 ms, so a caption that shows for less than that can be missed.
bool LanxiProgram::CaptionBecomes(const std::string& caption, int timeoutMs) const {
  return WaitUntil([&] { return Caption() == caption; }, timeoutMs, 20);
}

void EndPlayerAndGame(LanxiProgram& lanxi, std::unique_ptr<PracticeGame>& game, bool failed) {
  if (failed && lanxi.program && lanxi.window &&
      ::GetEnvironmentVariableW(L"LANXI_SAVE_DIAGNOSIS", nullptr, 0) > 0) {
    // The timeline of a failure, in a diagnosis folder on the desktop, as a player would send it.
    // Only when asked: the file manager it opens holds the output pipe a ctest run reads.
    DWORD_PTR answer = 0;
    // Has to come before the Kill below, as the player itself does the saving. The limit of 60 s
    // keeps a hung player from holding up the end of the test.
    if (::SendMessageTimeoutW(lanxi.window, WM_SYSCOMMAND, kSaveDiagnosisCommand, 0, SMTO_NORMAL,
                              60000, &answer))
      std::printf("[ diagnosis ] saved on the desktop\n");
  }
  if (lanxi.program) lanxi.program->Kill();
  // The path has to be read before the reset destroys the game object.
  if (failed && game) std::printf("[ game log ] %s\n", Narrow(game->LogPath()).c_str());
  game.reset();
}

// Whole milliseconds of the system-wide performance counter, so stamps of different processes can
// be compared. At a frequency of 10,000,000 the divisor is 10,000, and a count of 123,456,789
// gives 12,345.
std::int64_t LogClockMs() {
  LARGE_INTEGER frequency, now;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&now);
  return now.QuadPart / (frequency.QuadPart / 1000);
}

// Keeps changes only, the first text always, even an empty one. A stamp tells when the text was
// seen, which can be about pollMs after it changed.
TextRecorder::TextRecorder(HWND window, int pollMs) : window_(window), pollMs_(pollMs) {
  thread_ = std::thread([this] {
    std::string last;
    bool first = true;
    while (!stop_.load()) {
      std::string text = StoredWindowText(window_);
      if (first || last != text) {
        first = false;
        last = std::move(text);
        // Held just for the append; last belongs to this thread alone and needs no lock.
        std::lock_guard lock(mutex_);
        entries_.push_back({LogClockMs(), last});
      }
      ::Sleep(static_cast<DWORD>(pollMs_));
    }
  });
}

TextRecorder::~TextRecorder() {
  // Has to be set before the join, which would otherwise wait forever; the thread notices it after
  // its current sleep.
  stop_.store(true);
  thread_.join();
}

std::vector<TextRecorder::Entry> TextRecorder::Entries() const {
  std::lock_guard lock(mutex_);
  // A copy made under the lock, since the thread may go on appending.
  return entries_;
}

// One time per text, each searched after the match before it. Captions a at 10, b at 20 and a at
// 30 give 10, 20, 30 for {a, b, a}, but 20, -1 for {b, b}. A text not found uses up the entries,
// so those after it are -1 too.
std::vector<std::int64_t> TimesInOrder(const std::vector<TextRecorder::Entry>& captions,
                                       const std::vector<std::string>& texts, std::int64_t since) {
  std::vector<std::int64_t> times;
  std::size_t at = 0;
  while (at < captions.size() && captions[at].t < since) ++at;
  for (const std::string& text : texts) {
    while (at < captions.size() && captions[at].text != text) ++at;
    times.push_back(at < captions.size() ? captions[at].t : -1);
    if (at < captions.size()) ++at;
  }
  return times;
}

std::string Describe(const std::vector<TextRecorder::Entry>& captions) {
  std::string all;
  for (const auto& c : captions) all += " [" + std::to_string(c.t) + " " + c.text + "]";
  return all;
}

}  // namespace lanxi::e2e
