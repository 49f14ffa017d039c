#include "practice/popup_window_win.h"

#include <windowsx.h>

#include "practice/popup.h"

namespace lanxi::practice {
namespace {

constexpr wchar_t kClassName[] = L"LanxiPracticePopup";
constexpr UINT_PTR kHideTimer = 1;
constexpr COLORREF kFace = RGB(0xD4, 0xD0, 0xC8);  // one plain colour, as a message box's face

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
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    // Not owned by the game window: a top-level window of its own, as a game's invitation is.
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName,
                            L"消息", WS_POPUP, at.x, at.y, place.width, place.height, nullptr,
                            nullptr, wc.hInstance, this);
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
    self->hwnd_ = hwnd;  // the messages of its creation come before CreateWindowExW returns
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PopupWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT PopupWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd_, &ps);
      RECT r{0, 0, place_.width, place_.height};
      HBRUSH face = CreateSolidBrush(kFace);
      FillRect(dc, &r, face);
      DeleteObject(face);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN: {
      // The click's own time: the input's tick count against now, as the game's clicks carry.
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
