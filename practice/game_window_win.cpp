// The practice game's window: a frameless 800 x 600 window that shows the game's screens and
// feeds its left-button presses to the rules. Pictures come from the portable renderer;
// this file only adds text with GDI, logs events and keeps the window up to date.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "practice/event_log.h"
#include "practice/game.h"
#include "practice/game_window.h"
#include "practice/popup.h"
#include "practice/popup_window_win.h"
#include "practice/screens.h"
#include "practice/wide_text.h"

namespace lanxi::practice {
namespace {

constexpr wchar_t kClassName[] = L"LanxiPracticeGame";
constexpr wchar_t kTitle[] = L"QQ游戏 - 连连看角色版";
constexpr UINT_PTR kWonTimer = 1;
constexpr UINT_PTR kLinkTimer = 2;
constexpr UINT_PTR kFrameTimer = 3;
constexpr UINT_PTR kPopupTimer = 4;

// --- RAII for the handles this window owns ----------------------------------------------

class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  FileHandle(FileHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  FileHandle& operator=(FileHandle&& o) noexcept {
    std::swap(h_, o.h_);
    return *this;
  }
  ~FileHandle() {
    if (h_) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_ = nullptr;
};

template <typename T>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(T h) : h_(h) {}
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiObject(GdiObject&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  ~GdiObject() {
    if (h_) DeleteObject(h_);
  }
  T get() const { return h_; }

 private:
  T h_ = nullptr;
};

class MemoryDc {
 public:
  explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  ~MemoryDc() {
    if (dc_) DeleteDC(dc_);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// Selects an object into a DC for a scope and puts the old one back.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() { SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  ~PaintScope() { EndPaint(hwnd_, &ps_); }
  HDC dc() const { return dc_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// --- the log ------------------------------------------------------------------------------

std::int64_t NowMs() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return now.QuadPart / (frequency.QuadPart / 1000);
}

// One line per event, written straight through so that readers see it at once.
class LogFile {
 public:
  explicit LogFile(const std::string& path) {
    if (path.empty()) return;
    file_ = FileHandle(CreateFileW(Wide(path).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  void Write(const std::string& line) {
    if (!file_.get()) return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file_.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }

 private:
  FileHandle file_;
};

GameSettings SettingsFrom(const Options& o) {
  GameSettings s{
      o.layout,          o.seed,           {o.outsidePaths}, o.linkMs,         o.lostClicksPercent,
      o.linkTakesClicks, o.confirmDelayMs, o.reshuffleMs,    o.lostClicks,     o.silentFinishMs,
      o.darkAfterPairs,  o.darkMs,         o.deaf,           o.selectionOnFace};
  s.evening = o.evening;
  s.eveningFirstGame = o.eveningFirstGame;
  return s;
}

COLORREF ToColorRef(std::uint32_t rgb) {
  return RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

// --- the window ---------------------------------------------------------------------------

class GameWindow {
 public:
  explicit GameWindow(const Options& options)
      : options_(options),
        game_(SettingsFrom(options)),
        shown_(game_),
        log_(options.logPath),
        canvas_(kWindowWidth, kWindowHeight),
        popup_([this](const std::string& line) { log_.Write(line); }, &NowMs) {}

  bool Create(Point at) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &GameWindow::WndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    log_.Write(FormatStart(options_, at, GetCurrentProcessId(), NowMs()));
    startedAt_ = at;
    hwnd_ =
        CreateWindowExW(0, kClassName, kTitle, WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, at.x, at.y,
                        kWindowWidth, kWindowHeight, nullptr, nullptr, wc.hInstance, this);
    if (!hwnd_) return false;
    if (options_.startInPlay) Apply(StartPlay(game_), NowMs());
    shown_ = game_;
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    return true;
  }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* self =
          static_cast<GameWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<GameWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_PAINT: {
        PaintScope paint(hwnd_);
        Draw(paint.dc());
        return 0;
      }
      case WM_PRINTCLIENT:
        // The system's own picture of the window (PrintWindow) asks for it this way.
        Draw(reinterpret_cast<HDC>(wParam));
        return 0;
      case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel
      case WM_LBUTTONDOWN:
        OnLeftButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      case WM_NCHITTEST:
        return OnHitTest(lParam);
      case WM_MOVE:
        OnMove();
        return 0;
      case WM_TIMER:
        OnTimer(wParam);
        return 0;
      case WM_DESTROY:
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
  }

  void OnLeftButtonDown(Point at) {
    if (options_.ignorePosted && !PointerAt(at)) {
      GameEvent ignored;
      ignored.type = GameEvent::Type::kIgnored;
      ignored.at = at;
      ignored.reason = "posted";
      log_.Write(FormatEvent(ignored, NowMs()));
      return;
    }
    // A deaf game's close button takes no synthesized click either (the rules log it).
    if (kCloseButton.Contains(at) && !options_.deaf) {
      DestroyWindow(hwnd_);
      return;
    }
    // The click and its events share one time, so a pair's "t" is exactly when its link began.
    const std::int64_t now = NowMs();
    Events events = Click(game_, at, now);
    // How long the click waited in the queue: the input's own time is the system's tick count.
    const auto waitedMs = static_cast<DWORD>(GetTickCount() - static_cast<DWORD>(GetMessageTime()));
    for (GameEvent& e : events)
      if (e.type == GameEvent::Type::kIgnored && waitedMs < 60000) e.sentMs = now - waitedMs;
    Apply(events, now);
  }

  // Whether the real pointer is at the client point (give or take a pixel of rounding).
  bool PointerAt(Point at) const {
    POINT pointer{};
    if (!GetCursorPos(&pointer) || !ScreenToClient(hwnd_, &pointer)) return false;
    return std::abs(pointer.x - at.x) <= 1 && std::abs(pointer.y - at.y) <= 1;
  }

  // The title bar moves the window, as a frame's caption would.
  LRESULT OnHitTest(LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd_, &p);
    const Point at{p.x, p.y};
    if (kTitleBar.Contains(at) && !kCloseButton.Contains(at)) return HTCAPTION;
    return HTCLIENT;
  }

  void OnMove() {
    RECT r;
    if (!GetWindowRect(hwnd_, &r)) return;
    GameEvent moved;
    moved.type = GameEvent::Type::kMoved;
    moved.at = {r.left, r.top};
    log_.Write(FormatEvent(moved, NowMs()));
  }

  void OnTimer(WPARAM id) {
    const std::int64_t now = NowMs();
    if (id == kLinkTimer) {
      KillTimer(hwnd_, kLinkTimer);
      Apply(Advance(game_, now), now);
    } else if (id == kFrameTimer) {
      KillTimer(hwnd_, kFrameTimer);
      ShowFrame();
    } else if (id == kPopupTimer) {
      KillTimer(hwnd_, kPopupTimer);
      popup_.Show(hwnd_, kPopupPlace, options_.popup->durationMs);
    } else if (id == kWonTimer) {
      KillTimer(hwnd_, kWonTimer);
      Apply(ReturnToReady(game_), now);
    }
  }

  // The game moves its own window, as a game that re-centres itself does (WM_MOVE logs it).
  void MoveBy(Point by) {
    SetWindowPos(hwnd_, nullptr, startedAt_.x + by.x, startedAt_.y + by.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // This deal's frame clock: the evening's, or the command line's.
  int FrameMs() const { return game_.tonight ? game_.tonight->frameMs : options_.frameMs; }

  // Logs the events and brings the picture up to date at once, so that a snapshot taken
  // right after a click already shows its effect.
  void Apply(const Events& events, std::int64_t now) {
    bool changed = false;
    bool desktopChanged = false;
    for (const GameEvent& e : events) {
      if (e.type != GameEvent::Type::kReshuffleFrame && e.type != GameEvent::Type::kBadgeGone) {
        log_.Write(FormatEvent(e, now));
      }
      if (e.type == GameEvent::Type::kPopup) popup_.Show(hwnd_, kPopupPlace, e.popupMs);
      if (e.type == GameEvent::Type::kMoveWindow) MoveBy(e.at);
      if (e.type == GameEvent::Type::kScreen && e.screen != Screen::kPlaying) popup_.Hide();
      changed |= e.type != GameEvent::Type::kIgnored && e.type != GameEvent::Type::kNoTile &&
                 e.type != GameEvent::Type::kLost;
      desktopChanged |= e.type == GameEvent::Type::kDark || e.type == GameEvent::Type::kLight;
      if (e.type == GameEvent::Type::kScreen && e.screen == Screen::kWon) {
        SetTimer(hwnd_, kWonTimer, static_cast<UINT>(options_.wonDelayMs), nullptr);
      }
      if (e.type == GameEvent::Type::kScreen && e.screen == Screen::kPlaying && options_.popup) {
        SetTimer(hwnd_, kPopupTimer, static_cast<UINT>(std::max(options_.popup->atMs, 1)), nullptr);
      }
    }
    // A timer may come a little early by this clock; then it is set again for the rest.
    if (const std::optional<std::int64_t> ends = NextTimedChangeMs(game_)) {
      const std::int64_t left = std::max<std::int64_t>(*ends - now, 1);
      SetTimer(hwnd_, kLinkTimer, static_cast<UINT>(left), nullptr);
    }
    if (desktopChanged) {
      ShowAtOnce();
    } else if (changed) {
      Show();
    }
  }

  // A locked or secure desktop turns every window dark at the same moment, whatever the game is
  // busy with, and gives it back the same way: that picture goes to the screen now, past the
  // frame clock. Wine puts a window's paint on the screen when its thread next waits for input,
  // or only some 50 ms on while input keeps it busy; a wait of no time puts it there at once
  // (on Windows it returns at once and the compositor shows the paint at its next frame).
  void ShowAtOnce() {
    shown_ = game_;
    Repaint();
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
  }

  // --- the frame clock: the state shown only at the clock's next tick ---------------------

  void Show() {
    const int frameMs = FrameMs();
    if (frameMs <= 0) {
      shown_ = game_;
      Repaint();
      return;
    }
    if (framePending_) return;
    framePending_ = true;
    const std::int64_t now = NowMs();
    const std::int64_t next = (now / frameMs + 1) * frameMs;
    SetTimer(hwnd_, kFrameTimer, static_cast<UINT>(next - now), nullptr);
  }

  void ShowFrame() {
    framePending_ = false;
    shown_ = game_;
    Repaint();
  }

  void Repaint() {
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
  }

  HFONT Font(int size, bool bold) {
    auto& font = fonts_[{size, bold}];
    if (!font) {
      font = std::make_unique<GdiObject<HFONT>>(
          CreateFontW(-size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                      GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                      DEFAULT_PITCH | FF_SWISS, L"Microsoft YaHei"));
    }
    return font->get();
  }

  void Draw(HDC target) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = kWindowWidth;
    bmi.bmiHeader.biHeight = -kWindowHeight;  // top-down, like the canvas
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject<HBITMAP> dib(CreateDIBSection(target, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib.get() || !bits) return;
    MemoryDc memory(target);
    Selection selectDib(memory.get(), dib.get());

    RenderScreen(shown_, canvas_);
    std::memcpy(bits, canvas_.pixels.data(), canvas_.pixels.size() * sizeof(std::uint32_t));

    SetBkMode(memory.get(), TRANSPARENT);
    for (const Label& label : ScreenLabels(shown_)) {
      Selection selectFont(memory.get(), Font(label.size, label.bold));
      SetTextColor(memory.get(), ToColorRef(label.colour));
      RECT r{label.rect.x, label.rect.y, label.rect.x + label.rect.width,
             label.rect.y + label.rect.height};
      const std::wstring text = Wide(label.text);
      DrawTextW(memory.get(), text.c_str(), static_cast<int>(text.size()), &r,
                DT_SINGLELINE | DT_VCENTER | (label.centred ? DT_CENTER : DT_LEFT));
    }
    GdiFlush();
    // Text may have touched the probe images' pixels: put them back exactly.
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (const ProbeStamp* stamp : ScreenStamps(shown_)) {
      for (int y = 0; y < stamp->height; ++y) {
        for (int x = 0; x < stamp->width; ++x) {
          pixels[(stamp->at.y + y) * kWindowWidth + stamp->at.x + x] = stamp->At(x, y);
        }
      }
    }
    BitBlt(target, 0, 0, kWindowWidth, kWindowHeight, memory.get(), 0, 0, SRCCOPY);
  }

  HWND hwnd_ = nullptr;
  Options options_;
  Game game_;
  Game shown_;  // the state the window shows: the game's, or its last frame's
  bool framePending_ = false;
  Point startedAt_;
  LogFile log_;
  Canvas canvas_;
  std::map<std::pair<int, bool>, std::unique_ptr<GdiObject<HFONT>>> fonts_;
  PopupWindow popup_;
};

// The default place, moved into the work area when the screen is too small for it.
Point DefaultPosition() {
  RECT work{0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Point at = kDefaultPosition;
  if (at.x + kWindowWidth > work.right || at.y + kWindowHeight > work.bottom) {
    at.x = std::max<int>(work.left, work.left + (work.right - work.left - kWindowWidth) / 2);
    at.y = std::max<int>(work.top, work.top + (work.bottom - work.top - kWindowHeight) / 2);
  }
  return at;
}

}  // namespace

int RunGameWindow(const Options& options) {
  GameWindow window(options);
  if (!window.Create(options.position.value_or(DefaultPosition()))) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace lanxi::practice
