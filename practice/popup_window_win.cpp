#include "practice/popup_window_win.h"

#include <windowsx.h>

#include "practice/popup.h"

namespace lanxi::practice {
namespace {

constexpr wchar_t kPopupClass[] = L"LanxiPracticePopup";
constexpr wchar_t kPopupText[] = L"您有一条新消息";
constexpr UINT_PTR kHideTimer = 1;
constexpr COLORREF kFace = RGB(0xF0, 0xF0, 0xF0);  // plain, as a notice's face is
constexpr COLORREF kCaption = RGB(0x2A, 0x88, 0xC0);
constexpr int kCaptionHeight = 24;

void Paint(HWND hwnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  RECT all;
  GetClientRect(hwnd, &all);
  HBRUSH face = CreateSolidBrush(kFace);
  FillRect(dc, &all, face);
  DeleteObject(face);
  RECT caption{all.left, all.top, all.right, all.top + kCaptionHeight};
  HBRUSH strip = CreateSolidBrush(kCaption);
  FillRect(dc, &caption, strip);
  DeleteObject(strip);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
  DrawTextW(dc, kPopupText, -1, &caption, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  EndPaint(hwnd, &ps);
}

}  // namespace

PopupWindow::~PopupWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void PopupWindow::Show(HWND game, Rect place, int durationMs) {
  POINT at{place.x, place.y};
  if (!ClientToScreen(game, &at)) return;
  if (!hwnd_) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &PopupWindow::WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    RegisterClassExW(&wc);
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass,
                            kPopupText, WS_POPUP | WS_BORDER, at.x, at.y, place.width, place.height,
                            nullptr, nullptr, wc.hInstance, this);
    if (!hwnd_) return;
  }
  place_ = place;
  SetWindowPos(hwnd_, HWND_TOPMOST, at.x, at.y, place.width, place.height,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(hwnd_);
  SetTimer(hwnd_, kHideTimer, static_cast<UINT>(durationMs), nullptr);
  log_(FormatPopupShown(now_(), {at.x, at.y}, place));
}

void PopupWindow::Hide() {
  if (!Shown()) return;
  KillTimer(hwnd_, kHideTimer);
  ShowWindow(hwnd_, SW_HIDE);
  log_(FormatPopupGone(now_()));
}

LRESULT CALLBACK PopupWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<PopupWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Its messages while it is being made already need the handle.
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PopupWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT PopupWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(hwnd_);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a click is counted, the game keeps the foreground
    case WM_LBUTTONDOWN: {
      const std::int64_t now = now_();
      const auto waitedMs =
          static_cast<DWORD>(GetTickCount() - static_cast<DWORD>(GetMessageTime()));
      const Point at{place_.x + GET_X_LPARAM(lParam), place_.y + GET_Y_LPARAM(lParam)};
      log_(FormatPopupClick(now, at, waitedMs < 60000 ? now - waitedMs : -1));
      return 0;
    }
    case WM_TIMER:
      if (wParam == kHideTimer) Hide();
      return 0;
    case WM_DESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

}  // namespace lanxi::practice
