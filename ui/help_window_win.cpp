/*
 * Shows one picture from the program's resources in a top-level window of its own. Open decodes
 * the picture and creates the window, or raises the one that exists; WindowProc ties the handle to
 * the object and passes messages on to OnMessage, which sizes, repaints and takes down the window.
 * A non-null hwnd_ means the window exists: it is set in WM_NCCREATE and cleared in WM_NCDESTROY,
 * after which Open can create a new one.
 */
#include "ui/help_window_win.h"

#include <algorithm>
#include <span>

#include "resources/resource_ids.h"
#include "ui/dpi_win.h"
#include "ui/program_windows_win.h"

namespace lanxi {

namespace {
constexpr wchar_t kClassName[] = L"LanxiHelpWindow";
constexpr wchar_t kTitle[] = L"右键软件属性";
constexpr int kOuterWidth = 736;
constexpr int kOuterHeight = 652;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The span points into the loaded module's own resource data, so nothing is freed; it is empty
// when the resource cannot be found or loaded.
std::span<const std::uint8_t> ResourceBytes(HINSTANCE instance, int id) {
  HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RCDATA
  if (!found) return {};
  HGLOBAL loaded = ::LoadResource(instance, found);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const std::uint8_t*>(data), ::SizeofResource(instance, found)};
}
}  // namespace

HelpWindow::~HelpWindow() {
  // WM_NCDESTROY arrives inside this call, while the members it uses are still alive.
  if (hwnd_) ::DestroyWindow(hwnd_);
}

void HelpWindow::Open() {
  if (hwnd_) {
    if (::IsIconic(hwnd_)) ::ShowWindow(hwnd_, SW_RESTORE);
    ::SetForegroundWindow(hwnd_);
    ::BringWindowToTop(hwnd_);
    return;
  }
  LoadPicture();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &WindowProc;
  wc.hInstance = instance_;
  wc.hIcon = ::LoadIconW(instance_, MAKEINTRESOURCEW(IDI_LANXI));
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kClassName;
  ::RegisterClassExW(&wc);  // already registered after the first opening: harmless

  // Placed for the screen's DPI first; WM_CREATE corrects the size for the window's own.
  const UINT dpi = DpiOfWindow(nullptr);
  // At 144 DPI the 736 x 652 design size becomes 1104 x 978, placed at 408, 51 on a 1920 x 1080
  // screen.
  const int width = ScaleForDpi(kOuterWidth, dpi);
  const int height = ScaleForDpi(kOuterHeight, dpi);
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  ::CreateWindowExW(WS_EX_APPWINDOW, kClassName, kTitle, kStyle, x, y, width, height, nullptr,
                    nullptr, instance_, this);
  // WindowProc has stored the handle during creation; it is null here if creation failed.
  if (hwnd_) {
    ::ShowWindow(hwnd_, SW_SHOWNORMAL);
    ::UpdateWindow(hwnd_);
  }
}

void HelpWindow::LoadPicture() {
  if (pictureLoaded_) return;
  // Set before decoding, so a picture that fails to decode is not tried again and the window stays
  // blank.
  pictureLoaded_ = true;
  picture_ = DecodePicture(ResourceBytes(instance_, IDR_HELP_PICTURE));
}

LRESULT CALLBACK HelpWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<HelpWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<HelpWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Some messages come before WM_NCCREATE, when no object is attached yet.
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT HelpWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // Paired with ProgramWindowClosed in WM_NCDESTROY; the message loop runs until the last
      // program window is gone.
      ProgramWindowOpened();
      const UINT dpi = DpiOfWindow(hwnd_);
      RECT r;
      ::GetWindowRect(hwnd_, &r);
      const int width = ScaleForDpi(kOuterWidth, dpi);
      const int height = ScaleForDpi(kOuterHeight, dpi);
      if (r.right - r.left != width || r.bottom - r.top != height) {
        ::SetWindowPos(hwnd_, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                       (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      ::InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    }
    // The picture's scale depends on the client size, so the whole area is redrawn, not just the
    // newly exposed part.
    case WM_SIZE:
      ::InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_NCDESTROY: {
      ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      // The default handling still needs the handle after hwnd_ has been cleared.
      const HWND gone = hwnd_;
      hwnd_ = nullptr;
      ProgramWindowClosed();
      return ::DefWindowProcW(gone, message, wParam, lParam);
    }
    default:
      return ::DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

// The picture fitted into the client area (the picture box), whole and undistorted, centred.
void HelpWindow::OnPaint() {
  PAINTSTRUCT ps;
  // Called even without a picture: BeginPaint validates the window, and without it WM_PAINT would
  // keep coming.
  HDC dc = ::BeginPaint(hwnd_, &ps);
  RECT client;
  ::GetClientRect(hwnd_, &client);
  if (picture_ && client.right > 0 && client.bottom > 0) {
    // The smaller ratio lets both sides fit: a 1000 x 800 picture in a 500 x 500 client area gets
    // 0.5, so it is drawn 500 x 400 at 0, 50.
    const double scale =
        std::min(double(client.right) / picture_->width, double(client.bottom) / picture_->height);
    // Adding 0.5 rounds to the nearest pixel, and a very thin picture still keeps one.
    const int w = std::max(1, static_cast<int>(picture_->width * scale + 0.5));
    const int h = std::max(1, static_cast<int>(picture_->height * scale + 0.5));
    const int x = (client.right - w) / 2;
    const int y = (client.bottom - h) / 2;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture_->width;
    info.bmiHeader.biHeight = -picture_->height;  // top line first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchDIBits(dc, x, y, w, h, 0, 0, picture_->width, picture_->height, picture_->bgra.data(),
                    &info, DIB_RGB_COLORS, SRCCOPY);
  }
  ::EndPaint(hwnd_, &ps);
}

}  // namespace lanxi
