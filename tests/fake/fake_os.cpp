#include "tests/fake/fake_os.h"

#include <algorithm>

#include "image/snapshot_bmp.h"

namespace lanxi::fake {

void Picture::Fill(int x, int y, int w, int h, std::uint32_t colour) {
  for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx) At(xx, yy) = colour;
}

Bytes Picture::ToSnapshotBmp() const { return MakeSnapshotBmpFromColours(width, height, pixels); }

WindowHandle FakeOs::AddWindow(FakeWindow window) {
  const WindowHandle h = nextHandle_++;
  windows_.emplace(h, std::move(window));
  return h;
}

WindowHandle FakeOs::FindTopLevelWindow(std::string_view title) {
  for (const auto& [h, w] : windows_)
    if (w.title == title) return h;
  return 0;
}

bool FakeOs::GetWindowRect(WindowHandle window, ScreenRect* rect) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  *rect = it->second.rect;
  return true;
}

bool FakeOs::ClientToScreen(WindowHandle window, ScreenPoint* point) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  point->x += it->second.clientOrigin.x;
  point->y += it->second.clientOrigin.y;
  return true;
}

const Picture* FakeOs::PictureOf(WindowHandle window) const {
  if (window == 0) return &screen;
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second.picture;
}

Bytes FakeOs::SnapshotWindow(WindowHandle window) {
  ++snapshotCount;
  const Picture* p = PictureOf(window);
  return p ? p->ToSnapshotBmp() : Bytes{};
}

namespace {
class FakeAreaReader : public AreaReader {
 public:
  explicit FakeAreaReader(FakeOs& os) : os_(os) {}
  Bytes Read(WindowHandle window, int x, int y, int width, int height) override {
    ++os_.areaReadCount;
    if (os_.areaReadsRunDueWork) {
      os_.clock().Advance(os_.areaReadMicros);  // time passes; due event-loop work runs
    } else {
      os_.clock().Skip(os_.areaReadMicros);
    }
    const Picture* p = os_.PictureOf(window);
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

std::unique_ptr<AreaReader> FakeOs::NewAreaReader() {
  return std::make_unique<FakeAreaReader>(*this);
}

void FakeOs::SetCursorPos(ScreenPoint point) {
  cursor = point;
  InputEvent e;
  e.kind = InputEvent::kCursor;
  e.atMicros = clock_.NowMicros();
  e.point = point;
  input.push_back(e);
}

void FakeOs::SendMouseButtons(std::span<const std::uint32_t> flags, std::optional<ScreenPoint> at) {
  InputEvent e;
  e.kind = InputEvent::kButtons;
  e.atMicros = clock_.NowMicros();
  e.flags.assign(flags.begin(), flags.end());
  e.hasPoint = at.has_value();
  e.point = at.value_or(cursor);
  if (at) cursor = *at;
  input.push_back(e);
  if (onButtons) onButtons(e);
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
  clock_.Advance(hundredNanoseconds / 10);
  return !shutdown_;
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
  t.scheduled = clock_.ScheduleAfterMs(t.periodMs, [this, id] {
    Timer& fired = timers_[id];
    fired.scheduled = 0;
    auto tick = fired.tick;  // the tick may reset the timer
    Arm(id);                 // next tick one period after this one ran (none pile up)
    if (tick) tick();
  });
}

int FakeEventLoop::Period(int id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.periodMs;
}

}  // namespace lanxi::fake
