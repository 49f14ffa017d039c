#include "practice/popup_window_win.h"

#include <windowsx.h>

#include <utility>

namespace lanxi::practice {
namespace {

constexpr wchar_t kPopupClass[] = L"LanxiPracticePopup";
constexpr wchar_t kPopupText[] = L"您有一条新消息";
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

LRESULT CALLBACK PopupWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<PopupWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<PopupWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a click is counted, the game keeps the foreground
    case WM_LBUTTONDOWN:
      if (self && self->onClick_) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &p);
        self->onClick_({p.x, p.y});
      }
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

std::unique_ptr<PopupWindow> PopupWindow::Show(const RECT& place, ClickHandler onClick) {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &PopupWindow::WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) return nullptr;
  std::unique_ptr<PopupWindow> popup(new PopupWindow());
  popup->onClick_ = std::move(onClick);
  popup->hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, kPopupText,
                                 WS_POPUP | WS_BORDER, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), popup.get());
  if (!popup->hwnd_) return nullptr;
  ShowWindow(popup->hwnd_, SW_SHOWNOACTIVATE);
  UpdateWindow(popup->hwnd_);
  return popup;
}

PopupWindow::~PopupWindow() {
  if (!hwnd_) return;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

}  // namespace lanxi::practice
