#include "os/marks_overlay_win.h"

#include <algorithm>
#include <climits>

#include "os/win_handles.h"

namespace lanxi {

namespace {

constexpr wchar_t kClassName[] = L"LanxiHintMarks";
// Everything but the marks: the system shows what lies beneath instead.
constexpr COLORREF kKeyColour = RGB(0xFF, 0x00, 0xFF);

std::vector<RECT> Relative(std::span<const ScreenRect> rects, const RECT& bounds) {
  std::vector<RECT> out;
  for (const ScreenRect& r : rects)
    out.push_back(
        {r.left - bounds.left, r.top - bounds.top, r.right - bounds.left, r.bottom - bounds.top});
  return out;
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const RECT& x, const RECT& y) { return ::EqualRect(&x, &y) != FALSE; });
}

void FillAll(HDC dc, const std::vector<RECT>& rects, COLORREF colour) {
  BrushObject brush(::CreateSolidBrush(colour));
  for (const RECT& r : rects) ::FillRect(dc, &r, brush.get());
}

}  // namespace

WinMarksOverlay::~WinMarksOverlay() {
  if (hwnd_) ::DestroyWindow(hwnd_);
}

bool WinMarksOverlay::Create() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  hwnd_ = ::CreateWindowExW(kMarksOverlayExStyle, kClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                            nullptr, instance, this);
  if (!hwnd_) return false;
  ::SetLayeredWindowAttributes(hwnd_, kKeyColour, 255, LWA_COLORKEY);
  return true;
}

void WinMarksOverlay::Show(const ScreenRect& area, std::span<const ScreenRect> frames,
                           std::span<const ScreenRect> path) {
  if (frames.empty() && path.empty()) {
    Hide();
    return;
  }
  RECT bounds{area.left, area.top, area.right, area.bottom};
  for (auto rects : {frames, path}) {
    for (const ScreenRect& r : rects) {
      bounds = {std::min<LONG>(bounds.left, r.left), std::min<LONG>(bounds.top, r.top),
                std::max<LONG>(bounds.right, r.right), std::max<LONG>(bounds.bottom, r.bottom)};
    }
  }
  std::vector<RECT> newFrames = Relative(frames, bounds);
  std::vector<RECT> newPath = Relative(path, bounds);
  if (!hwnd_ && !Create()) return;
  const bool visible = ::IsWindowVisible(hwnd_) != FALSE;
  if (visible && ::EqualRect(&bounds, &bounds_) && SameRects(newFrames, frames_) &&
      SameRects(newPath, path_)) {
    return;  // as shown: nothing to redo
  }
  bounds_ = bounds;
  frames_ = std::move(newFrames);
  path_ = std::move(newPath);

  ::SetWindowPos(hwnd_, HWND_TOPMOST, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, SWP_NOACTIVATE);
  if (!visible) ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  ::InvalidateRect(hwnd_, nullptr, FALSE);
  ::UpdateWindow(hwnd_);  // the marks appear now, not when the thread next goes idle
}

void WinMarksOverlay::Hide() {
  if (hwnd_ && ::IsWindowVisible(hwnd_)) ::ShowWindow(hwnd_, SW_HIDE);
}

void WinMarksOverlay::Paint(HDC dc) const {
  RECT client;
  ::GetClientRect(hwnd_, &client);
  BrushObject key(::CreateSolidBrush(kKeyColour));
  ::FillRect(dc, &client, key.get());
  FillAll(dc, frames_, kMarksFrameColour);
  FillAll(dc, path_, kMarksPathColour);
}

LRESULT CALLBACK WinMarksOverlay::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_NCCREATE) {
    ::SetWindowLongPtrW(
        hwnd, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<WinMarksOverlay*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = ::BeginPaint(hwnd, &ps);
      if (self) self->Paint(dc);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      if (self) self->hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace lanxi
