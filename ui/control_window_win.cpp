#include "ui/control_window_win.h"

#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "control/window_layout.h"
#include "control/window_texts.h"
#include "lanxi_version.h"
#include "os/os_win.h"
#include "os/win_text.h"
#include "resources/resource_ids.h"
#include "ui/dpi_win.h"
#include "ui/one_instance_win.h"
#include "ui/program_windows_win.h"

namespace lanxi {

namespace {

constexpr const wchar_t* kClassName = kControlWindowClassName;
constexpr int kLeft = 50;
constexpr int kTop = 50;
// No WS_CLIPCHILDREN: the transparent labels show the window's own background through them.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW;

// Posted to the window: apply a model change made on another thread (wParam control,
// lParam change), and run the created event once the window is shown.
constexpr UINT kApplyChange = WM_APP + 1;
constexpr UINT kCreated = WM_APP + 2;
// Take up the second start's switches that WM_COPYDATA checked and kept (a post of this from
// elsewhere finds none kept and does nothing).
constexpr UINT kHandOver = WM_APP + 3;

// The system menu's 整盘规划（减少重组）: a command id below 0xF000 with its low four bits clear,
// as the system menu's own commands keep them for the system.
constexpr UINT kPlanBoardsCommand = 0x0110;
constexpr UINT kBackgroundModeCommand = 0x0120;
// The system menu's 保存诊断信息, under the same rule.
constexpr UINT kSaveDiagnosisCommand = 0x0130;
constexpr UINT kHintOnlyCommand = 0x0140;

constexpr int kFirstControlId = 1000;
int IdOf(Control c) { return kFirstControlId + static_cast<int>(c); }

// The status bar's panel whose click opens the system menu: the one that names the options.
constexpr int kOptionsPanel = 1;

const std::wstring& StatusNameText() {
  static const std::wstring text = L"澜犀连连看 " LANXI_VERSION_SHORT_WTEXT;
  return text;
}

// The first of the texts that fits the status bar's panel in the bar's font, else the last;
// none: the program's name.
std::wstring FittingPanelText(HWND status, int panel, const std::vector<std::string>& texts,
                              UINT dpi) {
  if (texts.empty()) return StatusNameText();
  RECT r{};
  ::SendMessageW(status, SB_GETRECT, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&r));
  const int room = r.right - r.left - 2 * ScaleForDpi(3, dpi);  // the panel's borders
  const WindowDc dc = WindowDc::Client(status);
  const SelectScope font(dc.get(),
                         reinterpret_cast<HGDIOBJ>(::SendMessageW(status, WM_GETFONT, 0, 0)));
  std::wstring text;
  for (const std::string& candidate : texts) {
    text = Widen(candidate);
    SIZE size{};
    if (dc &&
        ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size) &&
        size.cx <= room) {
      break;
    }
  }
  return text;
}

bool IsPaceCharacter(wchar_t ch) { return ch < 32 || ch == L'-' || (ch >= L'0' && ch <= L'9'); }

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace

ControlWindowView::ControlWindowView(ControlWindow& control, ControlModel& model,
                                     WinWindowServices& services, std::function<void()> onDestroyed)
    : control_(control), model_(model), services_(services), onDestroyed_(std::move(onDestroyed)) {}

ControlWindowView::~ControlWindowView() {
  if (hwnd_) ::DestroyWindow(hwnd_);
}

bool ControlWindowView::Create(HINSTANCE instance, int showCommand, std::optional<POINT> place) {
  instance_ = instance;
  threadId_ = ::GetCurrentThreadId();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_LANXI));
  wc.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_LANXI), IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXSMICON),
                                               ::GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  const std::wstring title = Widen(model_.StatusCaption());
  const POINT at = place.value_or(POINT{kLeft, kTop});
  ::CreateWindowExW(kExStyle, kClassName, title.c_str(), kStyle, at.x, at.y, kWindowOuterWidth,
                    kWindowOuterHeight, nullptr, nullptr, instance, this);
  if (!hwnd_) return false;
  ::ShowWindow(hwnd_, showCommand == SW_HIDE ? SW_SHOWNORMAL : showCommand);
  ::UpdateWindow(hwnd_);
  return true;
}

LRESULT CALLBACK ControlWindowView::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<ControlWindowView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ControlWindowView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT ControlWindowView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate() ? 0 : -1;
    case kCreated:
      // After the window is shown, so the notice box neither delays nor hides it.
      control_.OnCreated();
      return 0;
    case kApplyChange:
      Apply(static_cast<Control>(wParam), static_cast<Change>(lParam));
      return 0;
    case WM_COPYDATA:
      return OnCopyData(wParam, lParam);
    case kHandOver:
      if (handedOver_) TakeHandOver(*std::exchange(handedOver_, std::nullopt));
      return 0;
    case WM_EXITSIZEMOVE:
      // The end of the player's drag or keyboard move (the program's own moves send none).
      control_.OnWindowMovedByUser();
      break;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == kPlanBoardsCommand) {
        ShowMenuCheck(kPlanBoardsCommand, control_.TogglePlanBoards());
        ApplyText(Control::状态条1);  // the options in force
        return 0;
      }
      if ((wParam & 0xFFF0) == kBackgroundModeCommand) {
        ShowMenuCheck(kBackgroundModeCommand, control_.ToggleBackgroundMode());
        ApplyText(Control::状态条1);
        return 0;
      }
      if ((wParam & 0xFFF0) == kHintOnlyCommand) {
        ShowMenuCheck(kHintOnlyCommand, control_.ToggleHintOnly());
        ApplyText(Control::状态条1);
        return 0;
      }
      if ((wParam & 0xFFF0) == kSaveDiagnosisCommand) {
        control_.SaveDiagnosis(LANXI_VERSION_TEXT);
        return 0;
      }
      break;
    case WM_NOTIFY:
      if (const auto* header = reinterpret_cast<const NMHDR*>(lParam);
          header->hwndFrom == control(Control::状态条1) && header->code == NM_CLICK) {
        OnStatusBarClick(*reinterpret_cast<const NMMOUSE*>(lParam));
        return TRUE;
      }
      break;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == control(Control::滑块条1)) {
        OnSliderScroll(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_HOTKEY:
      OnHotKey(wParam);
      break;  // then the window's normal handling
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_NCDESTROY: {
      ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      const HWND gone = hwnd_;
      hwnd_ = nullptr;
      controls_.fill(nullptr);
      // A window whose creation failed was never counted: it must not end the program.
      if (std::exchange(counted_, false)) ProgramWindowClosed();
      return ::DefWindowProcW(gone, message, wParam, lParam);
    }
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

bool ControlWindowView::OnCreate() {
  services_.SetControlWindow(hwnd_);
  dpi_ = DpiOfWindow(hwnd_);
  font_.Reset(CreateControlFont(dpi_));
  smallFont_.Reset(CreateControlFont(dpi_, kControlFontPoints - 1));
  CreateControls();
  if (!control(Control::标签1)) return false;  // the hotkey could never be received
  Layout();
  ApplyAll();
  AddMenuOptions();
  control_.SetWindowHandles(FromHwnd(hwnd_), FromHwnd(control(Control::标签1)));
  ProgramWindowOpened();
  counted_ = true;
  postTarget_.store(hwnd_);
  control_.SetViewObserver([this](Control c, Change what) { OnModelChanged(c, what); });
  ::PostMessageW(hwnd_, kCreated, 0, 0);
  return true;
}

void ControlWindowView::AddMenuOptions() {
  const HMENU menu = ::GetSystemMenu(hwnd_, FALSE);
  if (!menu) return;
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuW(menu, MF_STRING, kPlanBoardsCommand, Widen(kMenuPlanBoards).c_str());
  ::AppendMenuW(menu, MF_STRING, kBackgroundModeCommand, Widen(kMenuBackgroundMode).c_str());
  ::AppendMenuW(menu, MF_STRING, kHintOnlyCommand, Widen(kMenuHintOnly).c_str());
  ::AppendMenuW(menu, MF_STRING, kSaveDiagnosisCommand, Widen(kMenuSaveDiagnosis).c_str());
  ShowMenuChecks();
}

void ControlWindowView::ShowMenuChecks() {
  ShowMenuCheck(kPlanBoardsCommand, control_.PlansBoards());
  ShowMenuCheck(kBackgroundModeCommand, control_.InBackgroundMode());
  ShowMenuCheck(kHintOnlyCommand, control_.HintOnly());
}

LRESULT ControlWindowView::OnCopyData(WPARAM wParam, LPARAM lParam) {
  const std::optional<StartSwitches> switches = ReceivedHandOver(hwnd_, wParam, lParam);
  if (!switches) return FALSE;
  // The sender waits for the answer: the options are switched once it has it.
  // Two hand-overs before the first is taken up name what either named.
  StartSwitches all = handedOver_.value_or(StartSwitches{});
  all.plan = all.plan || switches->plan;
  all.background = all.background || switches->background;
  all.hint = all.hint || switches->hint;
  handedOver_ = all;
  ::PostMessageW(hwnd_, kHandOver, 0, 0);
  BringForward(hwnd_);
  return TRUE;
}

void ControlWindowView::TakeHandOver(const StartSwitches& switches) {
  control_.TakeHandedSwitches(switches);
  ShowMenuChecks();
  ApplyText(Control::状态条1);
}

void ControlWindowView::OnStatusBarClick(const NMMOUSE& click) {
  if (click.dwItemSpec != kOptionsPanel) return;
  const HMENU menu = ::GetSystemMenu(hwnd_, FALSE);
  if (!menu) return;
  // The same menu as the title bar's, opened under the click; its choice goes the way the
  // title bar's would, so the system's own items (move, close) work from here too.
  POINT at = click.pt;
  ::ClientToScreen(control(Control::状态条1), &at);
  const UINT command = static_cast<UINT>(::TrackPopupMenuEx(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, at.x,
      at.y, hwnd_, nullptr));
  if (command != 0) ::SendMessageW(hwnd_, WM_SYSCOMMAND, command, MAKELPARAM(at.x, at.y));
}

void ControlWindowView::ShowMenuCheck(UINT command, bool on) {
  if (const HMENU menu = ::GetSystemMenu(hwnd_, FALSE))
    ::CheckMenuItem(menu, command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void ControlWindowView::CreateControls() {
  for (const ControlPlace& spec : ControlPlaces()) {
    const wchar_t* cls = nullptr;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    switch (spec.kind) {
      case ControlKind::kTimer:
        continue;  // timers live in the event loop
      case ControlKind::kCheckBox:
        cls = L"BUTTON";
        style |= BS_CHECKBOX | WS_TABSTOP;  // the model, not the control, keeps the mark
        break;
      case ControlKind::kSlider:
        cls = TRACKBAR_CLASSW;
        style |= TBS_HORZ | TBS_NOTICKS | WS_TABSTOP;
        break;
      case ControlKind::kEdit:
        cls = L"EDIT";
        exStyle = WS_EX_CLIENTEDGE;
        if (spec.control == Control::编辑框3) {
          style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP;
        } else if (spec.control == Control::编辑框1) {
          style |= ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
        } else {
          style |= ES_AUTOHSCROLL | WS_TABSTOP;
        }
        break;
      case ControlKind::kButton:
        cls = L"BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP;
        break;
      case ControlKind::kLabel:
        cls = L"STATIC";
        style |= SS_LEFT | SS_NOPREFIX;
        if (spec.control == Control::透明标签2) style |= SS_NOTIFY;  // takes its button press
        break;
      case ControlKind::kStatusBar:
        cls = STATUSCLASSNAMEW;
        style |= CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
        break;
    }
    HWND child = ::CreateWindowExW(
        exStyle, cls, L"", style, 0, 0, 0, 0, hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(spec.control))), instance_, nullptr);
    controls_[static_cast<int>(spec.control)] = child;
    if (!child) continue;
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(spec)), FALSE);
  }

  if (HWND slider = control(Control::滑块条1)) {
    ::SendMessageW(slider, TBM_SETRANGEMIN, FALSE, kSliderMin);
    ::SendMessageW(slider, TBM_SETRANGEMAX, FALSE, kSliderMax);
    ::SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
    ::SendMessageW(slider, TBM_SETPAGESIZE, 0, 100);
  }
  if (HWND pace = control(Control::编辑框2)) {
    ::SendMessageW(pace, EM_SETLIMITTEXT, 4, 0);
    ::SetWindowSubclass(pace, &PaceEditProc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  if (HWND receiver = control(Control::标签1)) {
    ::SetWindowSubclass(receiver, &ReceiverProc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  if (HWND status = control(Control::状态条1)) {
    int edges[2];
    for (int i = 0; i < 2; ++i) edges[i] = ScaleForDpi(kStatusPanelRightEdges[i], dpi_);
    ::SendMessageW(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));  // before the texts
  }
}

// Places every control and sizes the window for the window's DPI (the design is at 96).
void ControlWindowView::Layout() {
  for (const ControlPlace& spec : ControlPlaces()) {
    HWND child = control(spec.control);
    if (!child) continue;
    ::SetWindowPos(child, nullptr, ScaleForDpi(spec.x, dpi_), ScaleForDpi(spec.y, dpi_),
                   ScaleForDpi(spec.width, dpi_), ScaleForDpi(spec.height, dpi_),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(spec)), TRUE);
  }
  if (HWND status = control(Control::状态条1)) {
    int edges[2];
    for (int i = 0; i < 2; ++i) edges[i] = ScaleForDpi(kStatusPanelRightEdges[i], dpi_);
    ::SendMessageW(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  }
  ApplyTally();  // the panel's room and font changed with the DPI
  const int width = ScaleForDpi(kWindowOuterWidth, dpi_);
  const int height = ScaleForDpi(kWindowOuterHeight, dpi_);
  RECT r;
  ::GetWindowRect(hwnd_, &r);
  if (r.right - r.left != width || r.bottom - r.top != height) {
    ::SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void ControlWindowView::ApplyAll() {
  for (int i = 0; i < kControlCount; ++i) {
    const auto c = static_cast<Control>(i);
    Apply(c, Change::kText);
    Apply(c, Change::kChecked);
    Apply(c, Change::kEnabled);
  }
  Apply(Control::滑块条1, Change::kSliderPosition);
}

void ControlWindowView::OnModelChanged(Control c, Change what) {
  if (::GetCurrentThreadId() == threadId_) {
    Apply(c, what);
  } else if (const HWND target = postTarget_.load()) {
    // Never SetWindowText or SendMessage across threads: the window's thread may be waiting
    // for this one. It reads the model's state when the message arrives.
    ::PostMessageW(target, kApplyChange, static_cast<WPARAM>(c), static_cast<LPARAM>(what));
  }
}

void ControlWindowView::Apply(Control c, Change what) {
  if (!hwnd_) return;
  switch (what) {
    case Change::kText:
      ApplyText(c);
      break;
    case Change::kChecked:
      if (HWND box = control(c);
          box && (::GetWindowLongW(box, GWL_STYLE) & BS_TYPEMASK) == BS_CHECKBOX) {
        ::SendMessageW(box, BM_SETCHECK, model_.Checked(c) ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      break;
    case Change::kEnabled:
      if (c != Control::窗口) {
        if (HWND child = control(c)) ::EnableWindow(child, model_.Enabled(c) ? TRUE : FALSE);
      }
      break;
    case Change::kSliderPosition:
      if (HWND slider = control(Control::滑块条1)) {
        const LPARAM shown = model_.ShownSliderPosition();
        if (::SendMessageW(slider, TBM_GETPOS, 0, 0) != shown) {
          ::SendMessageW(slider, TBM_SETPOS, TRUE, shown);
        }
      }
      break;
    case Change::kPeriod:
      break;  // timers are the event loop's
    case Change::kTally:
      ApplyTally();
      break;
  }
}

void ControlWindowView::ApplyTally() {
  HWND status = control(Control::状态条1);
  if (!status) return;
  const std::wstring text = FittingPanelText(status, 0, TallyTexts(model_.Tally().Figures()), dpi_);
  ::SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ControlWindowView::ApplyText(Control c) {
  if (c == Control::状态条1) {
    // The second panel: what the model says, else the F4 hint with the options in force.
    if (HWND status = control(c)) {
      std::string text = model_.Text(c);
      if (text.empty()) text = StatusHintText(control_.Options());
      ::SendMessageW(status, SB_SETTEXTW, kOptionsPanel,
                     reinterpret_cast<LPARAM>(Widen(text).c_str()));
    }
    return;
  }
  HWND target = c == Control::窗口 ? hwnd_ : control(c);
  if (!target) return;
  const std::wstring text = Widen(model_.Text(c));
  if (WindowText(target) == text) return;  // e.g. the user's own typing coming back
  applying_ = true;
  ::SetWindowTextW(target, text.c_str());
  applying_ = false;
  if (IsTransparentLabel(target)) {
    // Nothing paints behind a transparent label: repaint the window's background there.
    RECT r;
    ::GetWindowRect(target, &r);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    ::RedrawWindow(hwnd_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

HFONT ControlWindowView::FontFor(const ControlPlace& place) const {
  return place.fontPoints < kControlFontPoints && smallFont_.get() ? smallFont_.get() : font_.get();
}

bool ControlWindowView::IsTransparentLabel(HWND child) const {
  return child && (child == control(Control::透明标签1) || child == control(Control::透明标签2));
}

void ControlWindowView::OnCommand(int id, int code) {
  const int index = id - kFirstControlId;
  if (index < 0 || index >= kControlCount) return;
  const auto c = static_cast<Control>(index);
  if (c == Control::编辑框2) {
    if (code == EN_CHANGE && !applying_) {
      control_.OnPaceTyped(Narrow(WindowText(control(Control::编辑框2))));
    }
    return;
  }
  if (code != BN_CLICKED) return;
  switch (c) {
    case Control::选择框1:
    case Control::选择框2:
    case Control::选择框3:
      control_.OnCheckBoxClicked(c);
      break;
    case Control::按钮3:
      control_.SetInstantPace();
      break;
    case Control::按钮6:
      control_.OpenHelpWindow();
      break;
    case Control::按钮7:
      control_.ToggleTestTimer();
      break;
    case Control::按钮1:
      control_.CaptureBoardButton();
      break;
    case Control::按钮2:
      control_.AnalyseBoardButton();
      break;
    case Control::按钮4:
      control_.ToggleAutoPlay();
      break;
    default:
      break;  // 按钮5 has no handler
  }
}

void ControlWindowView::OnSliderScroll(int code) {
  if (code == TB_ENDTRACK) return;  // the end of a scroll is no change of its own
  const auto position =
      static_cast<int>(::SendMessageW(control(Control::滑块条1), TBM_GETPOS, 0, 0));
  control_.SliderToPace(position);
}

LRESULT ControlWindowView::OnCtlColorStatic(HDC dc, HWND child) {
  if (IsTransparentLabel(child)) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
  }
  return ::DefWindowProcW(hwnd_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(child));
}

void ControlWindowView::OnHotKey(WPARAM id) {
  if (!control_.ForwardsHotkey(id)) return;
  if (HWND receiver = control(Control::标签1)) {
    // Synchronous: the clearing run has been toggled when this returns.
    ::SendMessageW(receiver, kHotkeyForwardMessage, id, 0);
  }
}

void ControlWindowView::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi > 0 ? dpi : kDesignDpi;
  // The old font is deleted only once every control has the new one (end of this scope).
  FontObject old = std::move(font_);
  FontObject oldSmall = std::move(smallFont_);
  font_.Reset(CreateControlFont(dpi_));
  smallFont_.Reset(CreateControlFont(dpi_, kControlFontPoints - 1));
  ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  Layout();
}

void ControlWindowView::OnDestroy() {
  postTarget_.store(nullptr);
  ::RemovePropW(hwnd_, kInstanceProperty);  // a property goes before its window
  control_.SetViewObserver(nullptr);
  if (HWND pace = control(Control::编辑框2)) ::RemoveWindowSubclass(pace, &PaceEditProc, 1);
  if (HWND receiver = control(Control::标签1)) {
    ::RemoveWindowSubclass(receiver, &ReceiverProc, 1);
  }
  if (onDestroyed_) onDestroyed_();
}

LRESULT CALLBACK ControlWindowView::PaceEditProc(HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // Typed characters: digits and "-" only; control keys (backspace, paste, …) pass.
  if (message == WM_CHAR && !IsPaceCharacter(static_cast<wchar_t>(wParam))) return 0;
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ControlWindowView::ReceiverProc(HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  if (message == kHotkeyForwardMessage) {
    auto* view = reinterpret_cast<ControlWindowView*>(self);
    return view->control_.ToggleClearingRun(static_cast<int>(wParam), static_cast<int>(lParam));
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace lanxi
