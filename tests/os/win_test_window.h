// A plain top-level test window whose client area shows a fixed picture and which records
// the messages the Win32 seam tests wait for. Header-only: shared by the *_win_test files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace lanxi::wintest {

// Colours as COLORREF (0x00BBGGRR).
inline constexpr COLORREF kTopColour = RGB(0x12, 0x34, 0x56);
inline constexpr COLORREF kBottomColour = RGB(0xC8, 0x88, 0x80);
inline constexpr COLORREF kMarkColour = RGB(0xF8, 0x04, 0x00);

struct Recorded {
  std::vector<UINT> messages;
  std::vector<WPARAM> hotkeys;
  std::vector<POINT> clicks;  // client positions of WM_LBUTTONDOWN
  int timerTicks = 0;
};

// A popup (no frame: window and client area coincide) with a top half, a bottom half and a
// one-pixel mark at client (3, 2), topmost so nothing covers it on the test display.
class TestWindow {
 public:
  TestWindow(int x, int y, int width, int height) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LanxiSeamTestWindow";
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    ::RegisterClassExW(&wc);
    hwnd_ = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName,
                              L"lanxi seam test", WS_POPUP | WS_VISIBLE, x, y, width, height,
                              nullptr, nullptr, wc.hInstance, &recorded_);
    ::UpdateWindow(hwnd_);
    Pump(300);
  }
  ~TestWindow() { Destroy(); }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  Recorded& recorded() { return recorded_; }
  void Destroy() {
    if (hwnd_) ::DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }

  // Serves this thread's messages for about `ms` milliseconds (lets Wine map and paint).
  static void Pump(int ms) {
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(ms);
    MSG msg;
    while (::GetTickCount64() < end) {
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* rec = reinterpret_cast<Recorded*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (rec) rec->messages.push_back(message);
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        Draw(hwnd, ::BeginPaint(hwnd, &ps));
        ::EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_PRINTCLIENT:  // PrintWindow's picture
        Draw(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_HOTKEY:
        if (rec) rec->hotkeys.push_back(wParam);
        return 0;
      case WM_LBUTTONDOWN:
        if (rec) {
          rec->clicks.push_back(
              POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        }
        return 0;
      case WM_TIMER:
        if (rec) ++rec->timerTicks;
        return 0;
      case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
      default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
  }

  static void Draw(HWND hwnd, HDC dc) {
    RECT client;
    ::GetClientRect(hwnd, &client);
    RECT top = client;
    top.bottom = client.bottom / 2;
    RECT bottom = client;
    bottom.top = top.bottom;
    Fill(dc, top, kTopColour);
    Fill(dc, bottom, kBottomColour);
    ::SetPixelV(dc, 3, 2, kMarkColour);
  }

  static void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
  }

  Recorded recorded_;
  HWND hwnd_ = nullptr;
};

// Pixel (x, y), top line first, of 24-bit bottom-up BMP file bytes, as 0x00BBGGRR.
inline std::uint32_t BmpPixel(const std::vector<std::uint8_t>& bmp, int x, int y) {
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{bmp[at]} | std::uint32_t{bmp[at + 1]} << 8 |
           std::uint32_t{bmp[at + 2]} << 16 | std::uint32_t{bmp[at + 3]} << 24;
  };
  const int width = static_cast<int>(u32(18));
  const int height = static_cast<int>(u32(22));
  const std::size_t stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
  const std::size_t at = u32(10) + stride * static_cast<std::size_t>(height - 1 - y) + 3u * x;
  return RGB(bmp[at + 2], bmp[at + 1], bmp[at]);
}

}  // namespace lanxi::wintest
