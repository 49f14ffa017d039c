#include "os/os_win.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "image/snapshot_bmp.h"
#include "os/integrity_win.h"
#include "os/marks_overlay_win.h"
#include "os/win_text.h"

namespace lanxi {

namespace {

// Wake on keys, mouse moves and buttons, posted and sent messages, timers, paint and
// hotkeys: everything that the thread's window procedures may have to answer.
constexpr DWORD kWakeMask = 0xFF;

// Per-thread DPI awareness came with Windows 10 1607; before it (and where Wine lacks a
// function) every call stays in the process's own awareness.
struct DpiFunctions {
  using WindowContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
  using SetThreadContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
  using ThreadContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using ContextsEqualFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
  using LogicalToPhysicalFn = BOOL(WINAPI*)(HWND, LPPOINT);
  WindowContextFn windowContext = nullptr;
  SetThreadContextFn setThreadContext = nullptr;
  ThreadContextFn threadContext = nullptr;
  ContextsEqualFn contextsEqual = nullptr;
  LogicalToPhysicalFn logicalToPhysical = nullptr;  // Windows 8.1 and later

  DpiFunctions() {
    if (HMODULE user32 = ::GetModuleHandleW(L"user32.dll")) {
      windowContext = reinterpret_cast<WindowContextFn>(
          reinterpret_cast<void (*)()>(::GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
      setThreadContext = reinterpret_cast<SetThreadContextFn>(
          reinterpret_cast<void (*)()>(::GetProcAddress(user32, "SetThreadDpiAwarenessContext")));
      threadContext = reinterpret_cast<ThreadContextFn>(
          reinterpret_cast<void (*)()>(::GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
      contextsEqual = reinterpret_cast<ContextsEqualFn>(
          reinterpret_cast<void (*)()>(::GetProcAddress(user32, "AreDpiAwarenessContextsEqual")));
      logicalToPhysical = reinterpret_cast<LogicalToPhysicalFn>(reinterpret_cast<void (*)()>(
          ::GetProcAddress(user32, "LogicalToPhysicalPointForPerMonitorDPI")));
    }
  }
};

const DpiFunctions& Dpi() {
  static const DpiFunctions functions;
  return functions;
}

// The calling thread's awareness, 0 where the system has none per thread.
std::uintptr_t ThreadDpiContext() {
  const DpiFunctions& dpi = Dpi();
  return dpi.threadContext ? reinterpret_cast<std::uintptr_t>(dpi.threadContext()) : 0;
}

// The windows whose DPI context this thread has entered, innermost last (null: none taken).
thread_local std::vector<HWND> tScopeWindows;

bool SameDpiContext(std::uintptr_t a, std::uintptr_t b) {
  const DpiFunctions& dpi = Dpi();
  if (a == b || !dpi.contextsEqual) return a == b;
  // Contexts carry flags beside the awareness: only the system can compare them.
  return dpi.contextsEqual(reinterpret_cast<DPI_AWARENESS_CONTEXT>(a),
                           reinterpret_cast<DPI_AWARENESS_CONTEXT>(b)) != FALSE;
}

// The captured area of a window (its whole outer rectangle) or of the primary screen.
struct CaptureArea {
  int width = 0;
  int height = 0;
};

// Size of what window 0 (the primary screen) or a live window shows; nullopt for a handle
// that names no window.
std::optional<CaptureArea> AreaOf(WindowHandle window) {
  if (window == 0) {
    return CaptureArea{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  // GetWindowRect fails for a handle that names no window.
  RECT r{};
  if (!::GetWindowRect(ToHwnd(window), &r)) return std::nullopt;
  return CaptureArea{r.right - r.left, r.bottom - r.top};
}

WindowDc SourceDc(WindowHandle window) {
  return window == 0 ? WindowDc::Screen() : WindowDc::WholeWindow(ToHwnd(window));
}

BITMAPINFOHEADER Header24(int width, int height) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(h);
  h.biWidth = width;
  h.biHeight = height;  // positive: bottom line first
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  return h;
}

// Lets `draw` fill a width x height bitmap compatible with `like` (selected into a memory DC)
// and reads it back as 24-bit bottom-up rows.
template <typename Draw>
Bytes DrawIntoSnapshot(HDC like, int width, int height, Draw draw) {
  if (!like || width <= 0 || height <= 0) return {};
  MemoryDc memory(like);
  BitmapObject bitmap(::CreateCompatibleBitmap(like, width, height));
  if (!memory || !bitmap) return {};
  {
    SelectScope select(memory.get(), bitmap.get());
    if (!select.ok() || !draw(memory.get())) return {};
  }  // GetDIBits wants the bitmap deselected
  BITMAPINFO info{};
  info.bmiHeader = Header24(width, height);
  Bytes rows(static_cast<std::size_t>(SnapshotStride(width)) * static_cast<std::size_t>(height));
  if (::GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(height), rows.data(), &info,
                  DIB_RGB_COLORS) != height) {
    return {};
  }
  return MakeSnapshotBmp(width, height, rows);
}

// Copies width x height pixels at (0, 0) of the source DC.
Bytes CaptureDc(HDC source, int width, int height) {
  return DrawIntoSnapshot(source, width, height, [&](HDC memory) {
    return ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY) != FALSE;
  });
}

// PrintWindow's flag for the picture the system composes of the window (Windows 8.1 and
// later), not in every SDK's headers.
constexpr UINT kPrintFullContent = 0x00000002;

// The deepest shown, enabled child of the window under the screen point, or the window itself.
HWND DeepestChildAt(HWND top, POINT screen) {
  constexpr int kMostLevels = 64;  // a chain of children that keeps changing under the walk
  HWND current = top;
  for (int level = 0; level < kMostLevels; ++level) {
    POINT p = screen;
    if (!::ScreenToClient(current, &p)) break;
    const HWND child = ::ChildWindowFromPointEx(
        current, p, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
    if (!child || child == current) break;
    current = child;
  }
  return current;
}

struct PostedButton {
  UINT message;
  WPARAM held;  // the MK_ flag of the button
  bool down;
};

std::optional<PostedButton> PostedButtonOf(std::uint32_t flag) {
  switch (flag) {
    case MOUSEEVENTF_LEFTDOWN:
      return PostedButton{WM_LBUTTONDOWN, MK_LBUTTON, true};
    case MOUSEEVENTF_LEFTUP:
      return PostedButton{WM_LBUTTONUP, MK_LBUTTON, false};
    case MOUSEEVENTF_RIGHTDOWN:
      return PostedButton{WM_RBUTTONDOWN, MK_RBUTTON, true};
    case MOUSEEVENTF_RIGHTUP:
      return PostedButton{WM_RBUTTONUP, MK_RBUTTON, false};
    case MOUSEEVENTF_MIDDLEDOWN:
      return PostedButton{WM_MBUTTONDOWN, MK_MBUTTON, true};
    case MOUSEEVENTF_MIDDLEUP:
      return PostedButton{WM_MBUTTONUP, MK_MBUTTON, false};
    default:
      return std::nullopt;
  }
}

// Keeps the source window's DC and one memory DC with a 32-bit top-down DIB section
// selected, grown as needed, so a probe costs one BitBlt of a few pixels and a copy.
class WinAreaReader final : public AreaReader {
 public:
  ~WinAreaReader() override {
    DropSource();
    Release();
  }

  Bytes Read(WindowHandle window, int x, int y, int width, int height) override {
    if (x < 0 || y < 0 || width < 1 || height < 1) return {};
    // Mostly one call to the system, the copy: the window's size and DC come from the last
    // read of the same window in the same awareness, and are checked again when the copy fails,
    // when the area lies outside the size known, and after kRecheckMicros (a window may be
    // resized or destroyed between two reads that both succeed).
    const std::uintptr_t context = ThreadDpiContext();
    const auto inside = [&] {
      return std::int64_t{x} + width <= area_.width && std::int64_t{y} + height <= area_.height;
    };
    bool checked = false;
    if (!Known(window, context) || !inside()) {
      if (!Check(window, context) || !inside()) return {};
      checked = true;
    }
    if (!Reserve(width, height)) return {};
    ++calls_;
    if (!::BitBlt(memory_.get(), 0, 0, width, height, sourceDc_, x, y, SRCCOPY)) {
      ++calls_;
      if (checked || !Check(window, context) || !inside() ||
          !::BitBlt(memory_.get(), 0, 0, width, height, sourceDc_, x, y, SRCCOPY)) {
        DropSource();
        return {};
      }
    }
    ::GdiFlush();  // the DIB's bits are read directly below

    const int stride = SnapshotStride(width);
    Bytes rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    const auto* pixels = static_cast<const std::uint8_t*>(bits_);
    for (int line = 0; line < height; ++line) {
      const std::uint8_t* from = pixels + static_cast<std::size_t>(line) * capacityWidth_ * 4;
      std::uint8_t* to = rows.data() + static_cast<std::size_t>(height - 1 - line) * stride;
      for (int i = 0; i < width; ++i) {
        to[3 * i] = from[4 * i];          // blue
        to[3 * i + 1] = from[4 * i + 1];  // green
        to[3 * i + 2] = from[4 * i + 2];  // red
      }
    }
    return MakeSnapshotBmp(width, height, rows);
  }

  std::uint64_t SystemCalls() const override { return calls_; }

 private:
  static constexpr std::int64_t kRecheckMicros = 250'000;

  static std::int64_t Micros() {
    LARGE_INTEGER now{}, frequency{};
    ::QueryPerformanceCounter(&now);  // neither reaches the system's kernel on current Windows
    ::QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? now.QuadPart * 1'000'000 / frequency.QuadPart : 0;
  }

  // Whether the DC and size kept are the window's in this awareness, and recent enough.
  bool Known(WindowHandle window, std::uintptr_t context) const {
    return sourceDc_ && sourceWindow_ == window && sourceContext_ == context &&
           Micros() < recheckAt_;
  }

  // The window's size and DC taken afresh where they changed. The DC is kept from one read to
  // the next: taking it costs several times the read itself (under Wine about 140 us against
  // 30 us for the copy). It is taken afresh for another window, and when the DC no longer
  // belongs to the window (the system takes back a destroyed window's DCs). False when the
  // window is gone or no DC can be had.
  bool Check(WindowHandle window, std::uintptr_t context) {
    ++calls_;  // GetWindowRect
    const std::optional<CaptureArea> area = AreaOf(window);
    if (!area) {
      DropSource();
      return false;
    }
    area_ = *area;
    // A DC keeps the scaling of the awareness it was taken in.
    if (sourceDc_) ++calls_;  // WindowFromDC
    if (sourceDc_ &&
        (sourceWindow_ != window || !StillOwned() || !SameDpiContext(sourceContext_, context))) {
      DropSource();
    }
    if (!sourceDc_) {
      ++calls_;
      sourceDc_ = window == 0 ? ::GetDC(nullptr) : ::GetWindowDC(ToHwnd(window));
      sourceWindow_ = window;
    }
    sourceContext_ = context;  // the same awareness, if another value
    recheckAt_ = Micros() + kRecheckMicros;
    return sourceDc_ != nullptr;
  }
  bool StillOwned() const {
    return sourceWindow_ == 0 || ::WindowFromDC(sourceDc_) == ToHwnd(sourceWindow_);
  }
  void DropSource() {
    // A DC the system has taken back is not ours to release.
    if (sourceDc_ && StillOwned()) {
      ::ReleaseDC(sourceWindow_ == 0 ? nullptr : ToHwnd(sourceWindow_), sourceDc_);
    }
    sourceDc_ = nullptr;
    sourceWindow_ = 0;
  }

  bool Reserve(int width, int height) {
    if (memory_ && width <= capacityWidth_ && height <= capacityHeight_) return true;
    Release();
    const int w = std::max(width, 64);
    const int h = std::max(height, 64);
    WindowDc screen = WindowDc::Screen();
    memory_ = MemoryDc(screen.get());
    if (!memory_) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down: line y at y * stride
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    dib_.Reset(::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib_ || !bits) {
      Release();
      return false;
    }
    previous_ = ::SelectObject(memory_.get(), dib_.get());
    if (!previous_ || previous_ == HGDI_ERROR) {
      previous_ = nullptr;
      Release();
      return false;
    }
    bits_ = bits;
    capacityWidth_ = w;
    capacityHeight_ = h;
    return true;
  }

  void Release() {
    if (memory_ && previous_) ::SelectObject(memory_.get(), previous_);
    previous_ = nullptr;
    dib_.Reset();
    memory_ = MemoryDc();
    bits_ = nullptr;
    capacityWidth_ = capacityHeight_ = 0;
  }

  HDC sourceDc_ = nullptr;
  WindowHandle sourceWindow_ = 0;
  std::uintptr_t sourceContext_ = 0;  // the thread's awareness when the DC was taken
  CaptureArea area_;                  // the window's size at the last check
  std::int64_t recheckAt_ = 0;        // Micros
  std::uint64_t calls_ = 0;           // calls to the system made by the reads
  MemoryDc memory_;
  BitmapObject dib_;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
  int capacityWidth_ = 0;
  int capacityHeight_ = 0;
};

// Serves what waits in the calling thread's queue, one message at a time, and leaves a
// quit message where it is so the thread's own loop still sees it.
void ServePendingMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) return;
    // PM_REMOVE rather than GetMessage: if another message got there first this never blocks.
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

}  // namespace

int NormalizedAbsoluteCoordinate(int pixel, int origin, int extent) {
  if (extent <= 0) return 0;
  const std::int64_t offset = std::clamp<std::int64_t>(std::int64_t{pixel} - origin, 0, extent - 1);
  const std::int64_t d = (offset * 65536 + extent - 1) / extent;
  return static_cast<int>(std::min<std::int64_t>(d, 65535));
}

WinOs::WinOs() : shutdownEvent_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  ::QueryPerformanceFrequency(&frequency_);
}

WindowHandle WinOs::FindTopLevelWindow(std::string_view title) {
  const std::wstring wide = Widen(title);
  return FromHwnd(::FindWindowW(nullptr, wide.c_str()));
}

bool WinOs::IsWindow(WindowHandle window) {
  return window != 0 && ::IsWindow(ToHwnd(window)) != FALSE;
}

bool WinOs::GetWindowRect(WindowHandle window, ScreenRect* rect) {
  RECT r{};
  if (!::GetWindowRect(ToHwnd(window), &r)) return false;
  *rect = ScreenRect{r.left, r.top, r.right, r.bottom};
  return true;
}

bool WinOs::ClientToScreen(WindowHandle window, ScreenPoint* point) {
  POINT p{point->x, point->y};
  if (!::ClientToScreen(ToHwnd(window), &p)) return false;
  *point = ScreenPoint{p.x, p.y};
  return true;
}

WindowHandle WinOs::RootWindowAt(ScreenPoint point) {
  const HWND hit = ::WindowFromPoint(POINT{point.x, point.y});
  if (!hit) return 0;
  const HWND root = ::GetAncestor(hit, GA_ROOT);
  return FromHwnd(root ? root : hit);
}

std::uint32_t WinOs::WindowProcessId(WindowHandle window) {
  DWORD process = 0;
  if (window == 0 || !::GetWindowThreadProcessId(ToHwnd(window), &process)) return 0;
  return process;
}

PeerIntegrity WinOs::WindowIntegrity(WindowHandle window) {
  const std::uint32_t peer = WindowProcessId(window);
  if (peer == 0) return PeerIntegrity::kUnknown;
  return CompareIntegrity(ReadProcessIntegrity(::GetCurrentProcessId()),
                          ReadProcessIntegrity(peer));
}

bool WinOs::IsWindowVisible(WindowHandle window) {
  return window != 0 && ::IsWindowVisible(ToHwnd(window)) != FALSE;
}

bool WinOs::IsMinimized(WindowHandle window) {
  return window != 0 && ::IsIconic(ToHwnd(window)) != FALSE;
}

std::optional<std::vector<ScreenRect>> WinOs::WindowRectsAbove(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  RECT own{};
  if (window == 0 || !::IsWindowVisible(hwnd) || ::IsIconic(hwnd) || !::GetWindowRect(hwnd, &own)) {
    return std::nullopt;
  }
  // Off the screens a point may show no window at all: such a window is asked point by point.
  const RECT screens{
      ::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
      ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
      ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  if (own.left < screens.left || own.top < screens.top || own.right > screens.right ||
      own.bottom > screens.bottom) {
    return std::nullopt;
  }
  constexpr int kMostWindows = 4096;  // a z-order that keeps changing under the walk
  std::vector<ScreenRect> rects;
  int walked = 0;
  for (HWND h = ::GetWindow(hwnd, GW_HWNDPREV); h; h = ::GetWindow(h, GW_HWNDPREV)) {
    if (++walked > kMostWindows) return std::nullopt;
    RECT r{};
    if (!::IsWindowVisible(h) || ::IsIconic(h) || !::GetWindowRect(h, &r)) continue;
    // A layered window transparent to the mouse (the hint's marks) is never the window at a
    // point: no click and no RootWindowAt lands on it.
    constexpr LONG_PTR kClickThrough = WS_EX_LAYERED | WS_EX_TRANSPARENT;
    if ((::GetWindowLongPtrW(h, GWL_EXSTYLE) & kClickThrough) == kClickThrough) continue;
    rects.push_back(ScreenRect{r.left, r.top, r.right, r.bottom});
  }
  return rects;
}

Bytes WinOs::SnapshotWindow(WindowHandle window) {
  const std::optional<CaptureArea> area = AreaOf(window);
  if (!area) return {};
  WindowDc source = SourceDc(window);
  return CaptureDc(source.get(), area->width, area->height);
}

std::unique_ptr<AreaReader> WinOs::NewAreaReader() { return std::make_unique<WinAreaReader>(); }

std::unique_ptr<MarksOverlay> WinOs::NewMarksOverlay() {
  return std::make_unique<WinMarksOverlay>();
}

Bytes WinOs::PrintWindowPicture(WindowHandle window) {
  const std::optional<CaptureArea> area = window == 0 ? std::nullopt : AreaOf(window);
  if (!area) return {};
  WindowDc screen = WindowDc::Screen();
  return DrawIntoSnapshot(screen.get(), area->width, area->height, [&](HDC memory) {
    return ::PrintWindow(ToHwnd(window), memory, kPrintFullContent) != FALSE;
  });
}

std::size_t WinOs::PostMouseButtons(WindowHandle window, ScreenPoint point,
                                    std::span<const std::uint32_t> flags) {
  const HWND top = ToHwnd(window);
  const POINT screen{point.x, point.y};
  RECT outer{};
  if (window == 0 || flags.empty() || !::GetWindowRect(top, &outer) ||
      !::PtInRect(&outer, screen)) {
    return 0;
  }
  // Only the game's own windows: the walk goes down from the window through its children, and
  // a child another process put there is never posted to.
  const HWND target = DeepestChildAt(top, screen);
  DWORD process = 0;
  DWORD targetProcess = 0;
  if (!::GetWindowThreadProcessId(top, &process) ||
      !::GetWindowThreadProcessId(target, &targetProcess) || process != targetProcess) {
    return 0;
  }
  POINT client = screen;
  if (!::ScreenToClient(target, &client)) return 0;
  const LPARAM at = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(client.x)),
                               static_cast<WORD>(static_cast<SHORT>(client.y)));
  // The buttons held before the first event: a release comes after its press.
  WPARAM held = 0;
  if (const std::optional<PostedButton> first = PostedButtonOf(flags.front());
      first && !first->down)
    held = first->held;
  if (!::PostMessageW(target, WM_MOUSEMOVE, held, at)) return 0;
  std::size_t posted = 0;
  for (const std::uint32_t flag : flags) {
    const std::optional<PostedButton> button = PostedButtonOf(flag);
    if (!button) break;
    held = button->down ? held | button->held : held & ~button->held;
    if (!::PostMessageW(target, button->message, held, at)) break;
    ++posted;
  }
  return posted;
}

void WinOs::SetCursorPos(ScreenPoint point) {
  // Under Wine the polled position can fall back for one look to where the pointer stood before
  // the warp (the X server's older position), then return: that point is the program's own too.
  // Soon after a warp of its own that is the warp's point, still counted as its own (the user's
  // hand would have stopped the run): asking the system where the pointer stands costs a fifth
  // of a millisecond under Wine, on every click of a run.
  constexpr std::uint32_t kRecentWarpMs = OwnCursorMoves::kWithinMs / 2;
  POINT before{};
  if (!ownMoves_.RecordedWithin(::GetTickCount(), kRecentWarpMs) && ::GetCursorPos(&before)) {
    RecordOwnMove(ScreenPoint{before.x, before.y});
  }
  RecordOwnMove(point);  // before the warp, which the hook may see at once
  ::SetCursorPos(point.x, point.y);
}

std::size_t WinOs::SendMouseButtons(std::span<const std::uint32_t> flags,
                                    std::optional<ScreenPoint> at) {
  if (flags.empty()) return 0;
  // The events move the cursor too; that move may come back to the hook without its flag.
  if (at) RecordOwnMove(*at);
  std::vector<INPUT> inputs(flags.size());
  LONG dx = 0;
  LONG dy = 0;
  if (at) {
    dx = NormalizedAbsoluteCoordinate(at->x, ::GetSystemMetrics(SM_XVIRTUALSCREEN),
                                      ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
    dy = NormalizedAbsoluteCoordinate(at->y, ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                                      ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  }
  for (std::size_t i = 0; i < flags.size(); ++i) {
    INPUT& in = inputs[i];
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags[i];
    if (at) {
      // Each event carries its own position: a button event never depends on where an
      // earlier move has (or has not yet) put the cursor.
      in.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
      in.mi.dx = dx;
      in.mi.dy = dy;
    }
  }
  // Fewer than sent when UIPI or another block refused them.
  return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void WinOs::RecordOwnMove(ScreenPoint point) {
  // The hook sees physical pixels; inside a DPI-unaware game's scope the point is in the game's
  // own pixels, which the system stretches on a scaled monitor. The point as given is kept too:
  // where the system does not stretch the window after all (Wine), that is where it lands.
  const std::uint32_t now = ::GetTickCount();
  ownMoves_.Record(point, now);
  const DpiFunctions& dpi = Dpi();
  if (!tScopeWindows.empty() && tScopeWindows.back() && dpi.logicalToPhysical) {
    POINT physical{point.x, point.y};
    if (dpi.logicalToPhysical(tScopeWindows.back(), &physical) &&
        (physical.x != point.x || physical.y != point.y)) {
      ownMoves_.Record(ScreenPoint{physical.x, physical.y}, now);
    }
  }
}

namespace {
void SendKey(std::uint16_t virtualKey, bool extended, DWORD flags) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = virtualKey;
  in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = flags | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  in.ki.time = ::GetTickCount();
  in.ki.dwExtraInfo = 0;
  ::SendInput(1, &in, sizeof(INPUT));
}
}  // namespace

void WinOs::SendKeyDown(std::uint16_t virtualKey, bool extended) {
  SendKey(virtualKey, extended, 0);
}

void WinOs::SendKeyUp(std::uint16_t virtualKey, bool extended) {
  SendKey(virtualKey, extended, KEYEVENTF_KEYUP);
}

void WinOs::FocusWindow(WindowHandle window) {
  const HWND hwnd = ToHwnd(window);
  const DWORD target = ::GetWindowThreadProcessId(hwnd, nullptr);
  ::AttachThreadInput(::GetCurrentThreadId(), target, TRUE);
  ::SetFocus(hwnd);
  ::AttachThreadInput(::GetCurrentThreadId(), target, FALSE);
}

std::uint32_t WinOs::DoubleClickTime() { return ::GetDoubleClickTime(); }

namespace {
// The DPI context of the window this thread entered last: a window's awareness is fixed when it
// is made, and asking for another process's window is a call to the system on every probe. It
// is asked again for another window and after kDpiRecheckMicros (a handle may come to name
// another window once its own is gone).
constexpr std::int64_t kDpiRecheckMicros = 250'000;
struct KnownDpiContext {
  HWND window = nullptr;
  DPI_AWARENESS_CONTEXT context = nullptr;
  std::int64_t until = 0;
};
thread_local KnownDpiContext tKnownDpiContext;
}  // namespace

std::uintptr_t WinOs::EnterDpiContextOf(WindowHandle window) {
  const DpiFunctions& dpi = Dpi();
  tScopeWindows.push_back(nullptr);  // popped by RestoreDpiContext, which every scope calls
  if (window == 0 || !dpi.windowContext || !dpi.setThreadContext) return 0;
  KnownDpiContext& known = tKnownDpiContext;
  const std::int64_t now = NowMicros();
  if (known.window != ToHwnd(window) || now >= known.until) {
    known = {ToHwnd(window), dpi.windowContext(ToHwnd(window)), now + kDpiRecheckMicros};
  }
  const DPI_AWARENESS_CONTEXT context = known.context;
  if (!context) return 0;  // not a window (any more)
  // A null result means the context was refused and the thread's own stays in force.
  const auto previous = reinterpret_cast<std::uintptr_t>(dpi.setThreadContext(context));
  if (previous != 0) tScopeWindows.back() = ToHwnd(window);
  return previous;
}

void WinOs::RestoreDpiContext(std::uintptr_t previous) {
  const DpiFunctions& dpi = Dpi();
  if (!tScopeWindows.empty()) tScopeWindows.pop_back();
  if (previous == 0 || !dpi.setThreadContext) return;
  dpi.setThreadContext(reinterpret_cast<DPI_AWARENESS_CONTEXT>(previous));
}

std::optional<std::vector<ProcessEntry>> WinOs::ListProcesses() {
  UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return std::nullopt;
  std::vector<ProcessEntry> list;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    const std::size_t length = wcsnlen(entry.szExeFile, MAX_PATH);
    list.push_back(ProcessEntry{entry.th32ProcessID, Narrow({entry.szExeFile, length})});
  }
  return list;
}

void WinOs::TrimWorkingSet() {
  ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1),
                             static_cast<SIZE_T>(-1));
}

std::uint32_t WinOs::TickCount() { return ::GetTickCount(); }

std::int64_t WinOs::NowMicros() {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  const std::int64_t f = frequency_.QuadPart > 0 ? frequency_.QuadPart : 1;
  return now.QuadPart / f * 1'000'000 + now.QuadPart % f * 1'000'000 / f;
}

void WinOs::Sleep(int milliseconds) { ::Sleep(static_cast<DWORD>(std::max(milliseconds, 0))); }

void WinOs::SleepUntilMicros(std::int64_t deadline) {
  // A plain Sleep ends on the system's clock (up to 15.6 ms late on many machines); a
  // high-resolution timer ends within about half a millisecond (Wine), so it sleeps all but the
  // last millisecond, and the thread yields through that.
  constexpr std::int64_t kYieldUs = 1000;
  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10 1803 on), missing from older headers;
  // older systems refuse it and the plain Sleep stands in.
  constexpr DWORD kHighResolution = 0x00000002;
  const std::int64_t rest = deadline - NowMicros();
  if (rest > kYieldUs + 500) {
    UniqueHandle timer(
        ::CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS));
    LARGE_INTEGER due{};
    due.QuadPart = -(rest - kYieldUs) * 10;  // negative: relative, in 100 ns
    if (timer && ::SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) {
      ::WaitForSingleObject(timer.get(), INFINITE);
    } else {
      ::Sleep(static_cast<DWORD>((rest - kYieldUs) / 1000));
    }
  }
  while (NowMicros() < deadline) ::SwitchToThread();
}

bool WinOs::PumpingWait(std::int64_t hundredNanoseconds) {
  if (ShutdownRequested()) return false;
  if (hundredNanoseconds <= 0) return true;
  const std::int64_t deadline = NowMicros() + (hundredNanoseconds + 9) / 10;

  // A high-resolution timer (Windows 10 1803 on) ends within half a millisecond; a plain one
  // on the system's clock, up to 15.6 ms late where nothing asked for a finer clock.
  constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
  UniqueHandle timer(::CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS));
  if (!timer) timer.Reset(::CreateWaitableTimerW(nullptr, FALSE, nullptr));
  LARGE_INTEGER due{};
  due.QuadPart = -hundredNanoseconds;  // negative: relative to now
  const bool set =
      timer && ::SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE) != FALSE;
  return WaitServingMessages(set ? timer.get() : nullptr, deadline);
}

bool WinOs::WaitServingMessages(HANDLE timer, std::int64_t deadlineMicros) {
  if (!timer) return SleepUntil(deadlineMicros);
  const HANDLE handles[2] = {timer, shutdownEvent_.get()};
  const DWORD count = shutdownEvent_ ? 2 : 1;
  for (;;) {
    const DWORD result = ::MsgWaitForMultipleObjects(count, handles, FALSE, INFINITE, kWakeMask);
    if (result == WAIT_OBJECT_0) return !ShutdownRequested();
    if (count == 2 && result == WAIT_OBJECT_0 + 1) return false;
    if (result == WAIT_OBJECT_0 + count) {
      ServePendingMessages();
      continue;
    }
    return SleepUntil(deadlineMicros);  // the wait itself failed
  }
}

bool WinOs::SleepUntil(std::int64_t deadlineMicros) {
  const std::int64_t rest = deadlineMicros - NowMicros();
  if (rest > 0) {
    const DWORD ms = static_cast<DWORD>(std::min<std::int64_t>((rest + 999) / 1000, INFINITE - 1));
    if (shutdownEvent_) {
      ::WaitForSingleObject(shutdownEvent_.get(), ms);
    } else {
      ::Sleep(ms);
    }
  }
  return !ShutdownRequested();
}

void WinOs::RequestShutdown() {
  shutdown_.store(true);
  if (shutdownEvent_) ::SetEvent(shutdownEvent_.get());
}

bool WinOs::ShutdownRequested() { return shutdown_.load(); }

}  // namespace lanxi
