#include "tests/e2e/support/stand_in_window.h"

#include <windowsx.h>

#include <utility>

namespace lanxi::e2e {

namespace {
constexpr wchar_t kClassName[] = L"LanxiE2eStandIn";
constexpr int kStartTimeoutMs = 10000;

void RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
    };
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return ::RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}
}  // namespace

StandInWindow::StandInWindow(Options options) : options_(std::move(options)) {
  RegisterClassOnce();
  std::atomic<int> ready{0};  // 1: up, -1: failed
  thread_ = std::thread([this, &ready] { Run(&ready); });
  for (int waited = 0; ready.load() == 0 && waited < kStartTimeoutMs; waited += 5) ::Sleep(5);
  if (ready.load() != 1) hwnd_ = nullptr;
}

StandInWindow::~StandInWindow() {
  if (hwnd_) ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
  if (thread_.joinable()) thread_.join();
}

std::vector<POINT> StandInWindow::Clicks() const {
  std::lock_guard lock(mutex_);
  return clicks_;
}

void StandInWindow::Run(std::atomic<int>* ready) {
  const RECT& r = options_.place;
  const HWND hwnd =
      ::CreateWindowExW((options_.topmost ? WS_EX_TOPMOST : 0) | WS_EX_TOOLWINDOW, kClassName,
                        options_.title.c_str(), WS_POPUP, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!hwnd) {
    ready->store(-1);
    return;
  }
  hwnd_ = hwnd;
  ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
  // A hotkey belongs to the thread that registers it: this one, whose loop receives it.
  hotkeyTaken_ = options_.hotkey != 0 && ::RegisterHotKey(hwnd, 1, 0, options_.hotkey) != FALSE;
  ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  ::UpdateWindow(hwnd);
  ready->store(1);

  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

LRESULT CALLBACK StandInWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<StandInWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT StandInWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_LBUTTONDOWN: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ::ClientToScreen(hwnd_, &p);
      std::lock_guard lock(mutex_);
      clicks_.push_back(p);
      return 0;
    }
    case WM_HOTKEY:
      hotkeyPresses_.fetch_add(1);
      return 0;
    case WM_DESTROY:
      if (hotkeyTaken_) ::UnregisterHotKey(hwnd_, 1);
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void StandInWindow::Paint() {
  PAINTSTRUCT ps;
  const HDC dc = ::BeginPaint(hwnd_, &ps);
  const RECT& r = options_.place;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  practice::Canvas plain(width, height, options_.fill);
  const practice::Canvas& picture = options_.picture ? *options_.picture : plain;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = picture.width;
  bmi.bmiHeader.biHeight = -picture.height;  // top line first, as the canvas holds it
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(
      dc, 0, 0, static_cast<DWORD>(picture.width), static_cast<DWORD>(picture.height), 0, 0, 0,
      static_cast<UINT>(picture.height), picture.pixels.data(), &bmi, DIB_RGB_COLORS);
  ::EndPaint(hwnd_, &ps);
}

}  // namespace lanxi::e2e
