// The program's entry: one player a session, the kept settings, shared state, the control
// window, the message loop, the release.
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/kept_settings_keeper.h"
#include "control/start_switches.h"
#include "control/window_layout.h"
#include "lanxi_version.h"
#include "os/dll_search_win.h"
#include "os/event_loop_win.h"
#include "os/os_win.h"
#include "os/user_mouse_hook_win.h"
#include "os/win_text.h"
#include "state/program_state.h"
#include "state/shared_state.h"
#include "ui/control_window_win.h"
#include "ui/diagnosis_folder_win.h"
#include "ui/one_instance_win.h"
#include "ui/settings_file_win.h"
#include "ui/window_services_win.h"

namespace lanxi {

namespace {
void RunMessageLoop() {
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// What is waiting for this thread, while it waits for another (nothing blocks on us then).
void ServePendingMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

// The switches lanxi.exe was started with (--plan: 整盘规划 on, --background: 后台模式,
// --hint: 只提示（不点击）, --diagnose: only a diagnosis is written), in any order.
StartSwitches GivenSwitches() {
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!args) return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Narrow(args[i]));
  ::LocalFree(args);
  return ReadStartSwitches(arguments);
}

// How long a second start waits for the first's window (the first may be starting) or for
// the first to end.
constexpr int kFindFirstTimeoutMs = 5000;

// The kept window place, if a window there still shows on one of the screens.
std::optional<POINT> KeptWindowPlace(const KeptSettings& settings) {
  if (!settings.windowLeft || !settings.windowTop) return std::nullopt;
  const ScreenRect window{*settings.windowLeft, *settings.windowTop,
                          *settings.windowLeft + kWindowOuterWidth,
                          *settings.windowTop + kWindowOuterHeight};
  const std::vector<ScreenRect> areas = MonitorWorkAreas();
  if (!PlaceShowsOnScreen(window, areas)) return std::nullopt;
  return POINT{window.left, window.top};
}

// --diagnose, for a player whose window does not come up: the diagnosis's folder is written
// as the menu item writes it, with no window, no output and no file manager (the folder lies
// on the desktop under its plain name; whoever runs the switch from a script or a help chat
// gets no window in their way). The exit code says whether it was written.
int WriteDiagnosisOnly(Os& os, ProgramState& state) {
  return WriteDiagnosisFolder(GatherDiagnosis(os, state, LANXI_VERSION_TEXT, std::nullopt)).empty()
             ? 1
             : 0;
}
}  // namespace

// Per-monitor DPI awareness comes from the manifest, before any of this runs.
int StartProgram(HINSTANCE hInstance, int showCommand) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES;
  ::InitCommonControlsEx(&controls);
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the picture codecs

  int exitCode = 0;
  WinOs os;
  const StartSwitches switches = GivenSwitches();
  // The program-wide state, made once here and released once at the end of the run.
  std::unique_ptr<ProgramState> state = InitSharedState();
  // A diagnosis is a tool, not a second player: it takes no part in the one-player rule.
  std::optional<InstanceLock> instance;
  // Held from here to the end by the player; a test's start is one among its own file's.
  if (!switches.diagnose) instance.emplace(GivenSettingsFile());
  StartRole role = ChooseStartRole(switches, instance && !instance->Held());
  if (role == StartRole::kHandOver &&
      !HandOverToFirst(*instance, switches, hInstance, kFindFirstTimeoutMs) && instance->Held()) {
    role = StartRole::kPlayer;  // the first ended meanwhile
  }
  if (role == StartRole::kHandOver) {
    exitCode = 0;  // handed over, or the first never showed its window: it is on its way
  } else if (role == StartRole::kDiagnose) {
    exitCode = WriteDiagnosisOnly(os, *state);
  } else {
    // The kept settings, then the switches, which win for this run (they only switch on).
    const std::wstring settingsPath = SettingsFilePath();
    const SettingsOnFile onFile = LoadSettingsFile(settingsPath);
    ApplyKeptSettings(onFile.settings, *state);
    if (onFile.damaged)
      state->controls.SetText(Control::状态条1, std::string(kStatusSettingsDamaged));
    state->planBoards = state->planBoards || switches.plan;
    if (switches.background) state->game.SetBackgroundMode(true);
    state->hintOnly = state->hintOnly || switches.hint;

    WinEventLoop loop;
    WinWindowServices services(hInstance);
    ControlWindow control(*state, os, loop, services);
    ControlWindowView view(control, state->controls, services, [&] {
      // The control window goes: its timers stop and every wait in progress ends at once.
      loop.Stop();
      os.RequestShutdown();
    });
    KeptSettingsKeeper keeper(
        *state, loop, onFile.settings,
        [&settingsPath](const std::string& text) { return SaveSettingsFile(settingsPath, text); },
        [&services]() -> std::optional<ScreenPoint> {
          ScreenRect r;
          if (!services.ControlWindowRect(&r)) return std::nullopt;
          return ScreenPoint{r.left, r.top};
        });
    control.SetSettingsObserver([&keeper](KeptSetting setting) { keeper.Changed(setting); });
    if (!view.Create(hInstance, showCommand, KeptWindowPlace(onFile.settings))) {
      ::MessageBoxW(nullptr, L"无法创建澜犀连连看的窗口，程序即将退出。", L"澜犀连连看",
                    MB_OK | MB_ICONERROR);
      exitCode = 1;
    } else {
      instance->MarkPlayerWindow(view.hwnd());
      // The user's hand on the mouse stops a run; the hook reports to this, the loop's, thread.
      UserMouseHook hands(
          loop, os.ownCursorMoves(), [&](const HandSeen& seen) { control.OnUserMouseInput(seen); },
          MouseWatchForThisSystem());
      // Runs until the last program window (control or help window) has been destroyed.
      RunMessageLoop();
    }
    // Join point: the automatic mode's worker writes the shared state, so it has ended
    // before the state is released.
    EndProgramRun(*state, os, [&] { control.EndAutoPlay(&ServePendingMessages); });
    // A change of the last moments, whose timer went with the window.
    keeper.Flush();
  }

  if (SUCCEEDED(com)) ::CoUninitialize();
  return exitCode;
}

}  // namespace lanxi

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  // First of all: players start lanxi.exe from wherever their browser saved it, among
  // whatever else was downloaded there.
  lanxi::LimitDllSearchToSystemFolder();
  return lanxi::StartProgram(instance, showCommand);
}
