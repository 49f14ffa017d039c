#include "tests/fake/fake_os.h"

#include <algorithm>

#include "image/snapshot_bmp.h"

namespace lanxi::fake {

void Picture::Fill(int x, int y, int w, int h, std::uint32_t colour) {
  for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx) At(xx, yy) = colour;
}

Bytes Picture::ToSnapshotBmp() const { return MakeSnapshotBmpFromColours(width, height, pixels); }

Bitmap Picture::ToBitmap() const {
  Bitmap b;
  b.LoadBmpBytes(ToSnapshotBmp());
  return b;
}

WindowHandle FakeOs::AddWindow(FakeWindow window) {
  const WindowHandle h = nextHandle_++;
  if (window.processId == 0) window.processId = static_cast<std::uint32_t>(0x10000 + h);
  windows_.emplace(h, std::move(window));
  zOrder_.insert(zOrder_.begin(), h);
  return h;
}

void FakeOs::RemoveWindow(WindowHandle h) {
  windows_.erase(h);
  std::erase(zOrder_, h);
}

void FakeOs::BringToTop(WindowHandle h) {
  if (!windows_.count(h)) return;
  std::erase(zOrder_, h);
  zOrder_.insert(zOrder_.begin(), h);
}

WindowHandle FakeOs::RootWindowAt(ScreenPoint point) {
  ++rootWindowQueries;
  for (const WindowHandle h : zOrder_) {
    const FakeWindow& w = windows_.at(h);
    if (!w.visible || w.minimized) continue;
    if (point.x >= w.rect.left && point.x < w.rect.right && point.y >= w.rect.top &&
        point.y < w.rect.bottom) {
      return h;
    }
  }
  return 0;
}

std::optional<std::vector<ScreenRect>> FakeOs::WindowRectsAbove(WindowHandle window) {
  auto it = windows_.find(window);
  if (it == windows_.end() || !it->second.visible || it->second.minimized) return std::nullopt;
  std::vector<ScreenRect> rects;
  for (const WindowHandle h : zOrder_) {
    if (h == window) return rects;
    const FakeWindow& w = windows_.at(h);
    if (w.visible && !w.minimized) rects.push_back(w.rect);
  }
  return std::nullopt;
}

std::uint32_t FakeOs::WindowProcessId(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.processId;
}

bool FakeOs::IsWindowVisible(WindowHandle window) {
  auto it = windows_.find(window);
  return it != windows_.end() && it->second.visible;
}

bool FakeOs::IsMinimized(WindowHandle window) {
  auto it = windows_.find(window);
  return it != windows_.end() && it->second.minimized;
}

WindowHandle FakeOs::FindTopLevelWindow(std::string_view title) {
  for (const auto& [h, w] : windows_)
    if (w.title == title) return h;
  return 0;
}

bool FakeOs::GetWindowRect(WindowHandle window, ScreenRect* rect) {
  ++windowRectQueries;
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  const ScreenRect& r = it->second.rect;
  *rect = Stretched(it->second)
              ? ScreenRect{Scaled(r.left), Scaled(r.top), Scaled(r.right), Scaled(r.bottom)}
              : r;
  return true;
}

bool FakeOs::ClientToScreen(WindowHandle window, ScreenPoint* point) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  const ScreenPoint origin = it->second.clientOrigin;
  const bool stretched = Stretched(it->second);
  point->x += stretched ? Scaled(origin.x) : origin.x;
  point->y += stretched ? Scaled(origin.y) : origin.y;
  return true;
}

WindowDpi FakeOs::DpiFactsOf(WindowHandle window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return {};
  const auto monitorDpi = static_cast<std::uint32_t>(96 * scalePercent / 100);
  if (it->second.dpiUnaware) return {"unaware", 96, monitorDpi};
  return {"per-monitor", monitorDpi, monitorDpi};
}

LocalTime FakeOs::LocalNow() {
  LocalTime t = localTime;
  const std::int64_t ms = (((std::int64_t{t.hour} * 60 + t.minute) * 60 + t.second) * 1000 +
                           t.millisecond + clock_.NowMs()) %
                          (24 * 3600 * 1000);
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

std::uintptr_t FakeOs::EnterDpiContextOf(WindowHandle window) {
  ++dpiScopes;
  auto it = windows_.find(window);
  if (!honourDpiScopes || it == windows_.end() || !it->second.dpiUnaware) return 0;
  const std::uintptr_t previous = inUnawareScope_ ? 2 : 1;
  inUnawareScope_ = true;
  return previous;
}

void FakeOs::RestoreDpiContext(std::uintptr_t previous) {
  if (previous != 0) inUnawareScope_ = previous == 2;
}

ScreenPoint FakeOs::Physical(ScreenPoint point) const {
  if (!inUnawareScope_) return point;
  return ScreenPoint{Scaled(point.x), Scaled(point.y)};
}

const Picture* FakeOs::SeenPicture(WindowHandle window, bool printed) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return PictureOf(window);
  const FakeWindow& w = it->second;
  const Picture& own = printed && w.printed ? *w.printed : w.picture;
  if (!Stretched(w)) return &own;
  stretched_ = Picture(Scaled(own.width), Scaled(own.height));
  for (int y = 0; y < stretched_.height; ++y)
    for (int x = 0; x < stretched_.width; ++x)
      stretched_.At(x, y) = own.At(static_cast<int>(std::int64_t{x} * 100 / scalePercent),
                                   static_cast<int>(std::int64_t{y} * 100 / scalePercent));
  return &stretched_;
}

const Picture* FakeOs::PictureOf(WindowHandle window) const {
  if (window == 0) return &screen;
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second.picture;
}

Bytes FakeOs::SnapshotWindow(WindowHandle window) {
  ++snapshotCount;
  const Picture* p = SeenPicture(window);
  return p ? p->ToSnapshotBmp() : Bytes{};
}

namespace {
class FakeAreaReader : public AreaReader {
 public:
  explicit FakeAreaReader(FakeOs& os) : os_(os) {}
  Bytes Read(WindowHandle window, int x, int y, int width, int height) override {
    ++os_.areaReadCount;
    if (os_.beforeAreaRead) os_.beforeAreaRead();
    if (os_.areaReadsRunDueWork) {
      os_.clock().Advance(os_.areaReadMicros);  // time passes; due event-loop work runs
    } else {
      os_.clock().Skip(os_.areaReadMicros);
    }
    const Picture* p = os_.SeenPicture(window);
    if (!p || x < 0 || y < 0 || width < 1 || height < 1 || x + width > p->width ||
        y + height > p->height) {
      return {};
    }
    Picture area(width, height);
    for (int yy = 0; yy < height; ++yy)
      for (int xx = 0; xx < width; ++xx) area.At(xx, yy) = p->At(x + xx, y + yy);
    return area.ToSnapshotBmp();
  }

 private:
  FakeOs& os_;
};
}  // namespace

std::unique_ptr<MarksOverlay> FakeOs::NewMarksOverlay() {
  class Overlay final : public MarksOverlay {
   public:
    explicit Overlay(FakeOverlay& state) : state_(state) {}
    void Show(const ScreenRect& area, std::span<const ScreenRect> frames,
              std::span<const ScreenRect> path) override {
      state_.area = area;
      state_.frames.assign(frames.begin(), frames.end());
      state_.path.assign(path.begin(), path.end());
      state_.shown = !frames.empty() || !path.empty();
      ++state_.shows;
    }
    void Hide() override { state_.shown = false; }

   private:
    FakeOverlay& state_;
  };
  return std::make_unique<Overlay>(overlay);
}

std::unique_ptr<AreaReader> FakeOs::NewAreaReader() {
  return std::make_unique<FakeAreaReader>(*this);
}

Bytes FakeOs::PrintWindowPicture(WindowHandle window) {
  ++printCount;
  if (window == 0 || !IsWindow(window)) return {};
  return SeenPicture(window, true)->ToSnapshotBmp();
}

std::size_t FakeOs::PostMouseButtons(WindowHandle window, ScreenPoint point,
                                     std::span<const std::uint32_t> flags) {
  ScreenRect rect;
  if (flags.empty() || !GetWindowRect(window, &rect) || point.x < rect.left ||
      point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom) {
    return 0;
  }
  InputEvent e;
  e.kind = InputEvent::kPosted;
  e.atMicros = clock_.NowMicros();
  e.flags.assign(flags.begin(), flags.end());
  e.point = Physical(point);
  e.window = window;
  input.push_back(e);
  if (onButtons) onButtons(e);
  return flags.size();
}

void FakeOs::SetCursorPos(ScreenPoint given) {
  const ScreenPoint point = Physical(given);
  cursor = point;
  InputEvent e;
  e.kind = InputEvent::kCursor;
  e.atMicros = clock_.NowMicros();
  e.point = point;
  input.push_back(e);
}

std::size_t FakeOs::SendMouseButtons(std::span<const std::uint32_t> flags,
                                     std::optional<ScreenPoint> at) {
  InputEvent e;
  e.kind = InputEvent::kButtons;
  e.atMicros = clock_.NowMicros();
  e.flags.assign(flags.begin(), flags.end());
  e.hasPoint = at.has_value();
  e.point = at ? Physical(*at) : cursor;
  if (at) cursor = e.point;
  input.push_back(e);
  if (onButtons) onButtons(e);
  return std::min(flags.size(), acceptedButtonEvents.value_or(flags.size()));
}

void FakeOs::SendKeyDown(std::uint16_t virtualKey, bool extended) {
  input.push_back(KeyEvent(InputEvent::kKeyDown, clock_.NowMicros(), virtualKey, extended));
  if (onKeyDown) onKeyDown(virtualKey);
}

void FakeOs::SendKeyUp(std::uint16_t virtualKey, bool extended) {
  input.push_back(KeyEvent(InputEvent::kKeyUp, clock_.NowMicros(), virtualKey, extended));
}

void FakeOs::FocusWindow(WindowHandle window) {
  InputEvent e;
  e.kind = InputEvent::kFocus;
  e.atMicros = clock_.NowMicros();
  e.window = window;
  input.push_back(e);
}

bool FakeOs::PumpingWait(std::int64_t hundredNanoseconds) {
  waits.push_back(hundredNanoseconds);
  if (shutdown_) return false;
  const std::int64_t now = clock_.NowMicros();
  clock_.Advance(clock_.HighResolutionEnd(now + hundredNanoseconds / 10) - now);
  return !shutdown_;
}

void FakeOs::Sleep(int milliseconds) {
  const std::int64_t now = clock_.NowMicros();
  clock_.Skip(clock_.TimerEnd(now + std::int64_t{milliseconds} * 1000) - now);
}

void FakeOs::SleepUntilMicros(std::int64_t deadline) {
  if (!clock_.windowsClock) return Os::SleepUntilMicros(deadline);
  const std::int64_t now = clock_.NowMicros();
  if (deadline > now) clock_.Skip(clock_.HighResolutionEnd(deadline) - now);
}

void FakeOs::HoldFineClock() {
  fineHolds_.Take([this](bool fine) {
    clockAsks.push_back({clock_.NowMicros(), fine});
    clock_.fineClockHeld = fine && grantsFineClock;
  });
}

void FakeOs::ReleaseFineClock() {
  fineHolds_.Give([this](bool fine) {
    clockAsks.push_back({clock_.NowMicros(), fine});
    clock_.fineClockHeld = fine && grantsFineClock;
  });
}

ClockFacts FakeOs::ClockFactsNow() {
  const bool fine = clock_.fineClockHeld;
  return {fine ? 10000 : 156250, fine ? 10000 : 0, fine ? "timeBeginPeriod 0" : ""};
}

void FakeEventLoop::SetTimer(int id, int periodMs, std::function<void()> tick) {
  Timer& t = timers_[id];
  if (t.scheduled) clock_.Cancel(t.scheduled);
  t.scheduled = 0;
  t.periodMs = std::max(periodMs, 0);
  t.tick = std::move(tick);
  if (t.periodMs > 0) Arm(id);
}

void FakeEventLoop::Arm(int id) {
  Timer& t = timers_[id];
  // Windows takes a period under USER_TIMER_MINIMUM as that minimum.
  const std::int64_t periodMs = clock_.windowsClock ? std::max(t.periodMs, 10) : t.periodMs;
  t.scheduled = clock_.ScheduleAt(
      clock_.TimerEnd(clock_.NowMicros() + periodMs * 1000),
      [this, id] {
        Timer& fired = timers_[id];
        fired.scheduled = 0;
        auto tick = fired.tick;  // the tick may reset the timer
        Arm(id);                 // next tick one period after this one ran (none pile up)
        if (tick) tick();
      },
      /*late=*/true);
}

int FakeEventLoop::Period(int id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.periodMs;
}

}  // namespace lanxi::fake
