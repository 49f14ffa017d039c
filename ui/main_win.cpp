// The program's entry: shared state, the control window, the message loop, the release.
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <cwchar>
#include <memory>
#include <optional>

#include "lanxi_version.h"
#include "os/dll_search_win.h"
#include "os/event_loop_win.h"
#include "os/os_win.h"
#include "os/user_mouse_hook_win.h"
#include "state/program_state.h"
#include "state/shared_state.h"
#include "ui/control_window_win.h"
#include "ui/diagnosis_folder_win.h"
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

// Whether lanxi.exe was started with this switch (--plan: 整盘规划 on from the start,
// --background: 后台模式, --hint: 只提示（不点击）, --diagnose: only a diagnosis is written), in
// any order; other arguments are not ours to refuse.
bool SwitchGiven(const wchar_t* name) {
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!args) return false;
  bool given = false;
  for (int i = 1; i < count; ++i) given = given || std::wcscmp(args[i], name) == 0;
  ::LocalFree(args);
  return given;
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
int StartProgram(HINSTANCE instance, int showCommand) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES;
  ::InitCommonControlsEx(&controls);
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the picture codecs

  int exitCode = 0;
  WinOs os;
  // The program-wide state, made once here and released once at the end of the run.
  std::unique_ptr<ProgramState> state = InitSharedState();
  state->planBoards = SwitchGiven(L"--plan");
  state->game.SetBackgroundMode(SwitchGiven(L"--background"));
  state->hintOnly = SwitchGiven(L"--hint");
  if (SwitchGiven(L"--diagnose")) {
    exitCode = WriteDiagnosisOnly(os, *state);
  } else {
    WinEventLoop loop;
    WinWindowServices services(instance);
    ControlWindow control(*state, os, loop, services);
    ControlWindowView view(control, state->controls, services, [&] {
      // The control window goes: its timers stop and every wait in progress ends at once.
      loop.Stop();
      os.RequestShutdown();
    });
    if (!view.Create(instance, showCommand)) {
      ::MessageBoxW(nullptr, L"无法创建澜犀连连看的窗口，程序即将退出。", L"澜犀连连看",
                    MB_OK | MB_ICONERROR);
      exitCode = 1;
    } else {
      // The user's hand on the mouse stops a run; the hook reports to this, the loop's, thread.
      UserMouseHook hands(
          loop, os.ownCursorMoves(), [&] { control.OnUserMouseInput(); },
          MouseWatchForThisSystem());
      // Runs until the last program window (control or help window) has been destroyed.
      RunMessageLoop();
    }
    // Join point: the automatic mode's worker writes the shared state, so it has ended
    // before the state is released.
    EndProgramRun(*state, os, [&] { control.EndAutoPlay(&ServePendingMessages); });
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
