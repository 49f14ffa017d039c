#include "tests/fake/live_os.h"

#include <algorithm>
#include <thread>

namespace lanxi::fake {

namespace {

class LiveAreaReader : public AreaReader {
 public:
  explicit LiveAreaReader(LiveOs& os) : os_(os), counted_(os_.ReaderMade()) {}
  ~LiveAreaReader() override {
    if (counted_) os_.ReaderGone();
  }
  Bytes Read(WindowHandle window, int x, int y, int width, int height) override {
    return os_.ReadArea(window, x, y, width, height);
  }

 private:
  LiveOs& os_;
  const bool counted_;
};

bool Contains(const ScreenRect& r, ScreenPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

LiveOs::LiveOs() : start_(std::chrono::steady_clock::now()) {}

void LiveOs::AttachLoop(LiveEventLoop* loop) {
  std::lock_guard lock(mutex_);
  loop_ = loop;
}

WindowHandle LiveOs::AddWindow(LiveWindow window) {
  std::lock_guard lock(mutex_);
  const WindowHandle h = nextHandle_++;
  windows_.emplace(h, std::move(window));
  return h;
}

void LiveOs::RemoveWindow(WindowHandle window) {
  std::shared_ptr<WindowContent> gone;  // released outside the lock
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(window); it != windows_.end()) {
    gone = std::move(it->second.content);
    windows_.erase(it);
  }
}

void LiveOs::SetProcesses(std::optional<std::vector<ProcessEntry>> processes) {
  std::lock_guard lock(mutex_);
  processes_ = std::move(processes);
}

bool LiveOs::RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t virtualKey,
                            std::function<void(int)> onHotkey) {
  std::lock_guard lock(mutex_);
  if (hotkeys_.count(virtualKey) != 0) return false;
  hotkeys_[virtualKey] = Hotkey{id, modifiers, std::move(onHotkey)};
  return true;
}

std::vector<InputEvent> LiveOs::Input() const {
  std::lock_guard lock(mutex_);
  return input_;
}

int LiveOs::KeyDowns(std::uint16_t virtualKey) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(input_.begin(), input_.end(), [&](const InputEvent& e) {
    return e.kind == InputEvent::kKeyDown && e.virtualKey == virtualKey;
  }));
}

WindowHandle LiveOs::FindTopLevelWindow(std::string_view title) {
  std::lock_guard lock(mutex_);
  for (const auto& [h, w] : windows_)
    if (w.title == title) return h;
  return 0;
}

bool LiveOs::IsWindow(WindowHandle window) {
  std::lock_guard lock(mutex_);
  return windows_.count(window) != 0;
}

bool LiveOs::GetWindowRect(WindowHandle window, ScreenRect* rect) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  *rect = it->second.rect;
  return true;
}

bool LiveOs::ClientToScreen(WindowHandle window, ScreenPoint* point) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  point->x += it->second.clientOrigin.x;
  point->y += it->second.clientOrigin.y;
  return true;
}

std::shared_ptr<WindowContent> LiveOs::ContentOf(WindowHandle window) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.content;
}

Bytes LiveOs::SnapshotWindow(WindowHandle window) {
  snapshots_.fetch_add(1);
  // The content draws outside the desktop's lock: it has its own.
  const std::shared_ptr<WindowContent> content = ContentOf(window);
  return content ? content->Snapshot() : Bytes{};
}

std::unique_ptr<AreaReader> LiveOs::NewAreaReader() {
  return std::make_unique<LiveAreaReader>(*this);
}

int LiveOs::WaitsOf(int milliseconds) const {
  std::lock_guard lock(mutex_);
  auto it = fullWaits_.find(std::int64_t{milliseconds} * 10000);
  return it == fullWaits_.end() ? 0 : it->second;
}

bool LiveOs::ReaderMade() {
  LiveEventLoop* loop = nullptr;
  {
    std::lock_guard lock(mutex_);
    loop = loop_;
  }
  // The clearing run keeps a reader of its own on the event-loop thread; only the workers'
  // readers tell how many workers there are.
  if (loop && loop->OnLoopThread()) return false;
  readersMade_.fetch_add(1);
  const int now = liveReaders_.fetch_add(1) + 1;
  int max = maxLiveReaders_.load();
  while (now > max && !maxLiveReaders_.compare_exchange_weak(max, now)) {
  }
  return true;
}

Bytes LiveOs::ReadArea(WindowHandle window, int x, int y, int width, int height) {
  areaReads_.fetch_add(1);
  const std::shared_ptr<WindowContent> content = ContentOf(window);
  return content ? content->ReadArea(x, y, width, height) : Bytes{};
}

void LiveOs::Record(InputEvent event) {
  event.atMicros = NowMicros();
  std::lock_guard lock(mutex_);
  input_.push_back(std::move(event));
}

void LiveOs::SetCursorPos(ScreenPoint point) {
  {
    std::lock_guard lock(mutex_);
    cursor_ = point;
  }
  InputEvent e;
  e.kind = InputEvent::kCursor;
  e.point = point;
  Record(e);
}

WindowHandle LiveOs::RootWindowAt(ScreenPoint point) {
  std::lock_guard lock(mutex_);
  for (const auto& [h, w] : windows_)
    if (Contains(w.rect, point)) return h;
  return 0;
}

std::uint32_t LiveOs::WindowProcessId(WindowHandle window) {
  return IsWindow(window) ? static_cast<std::uint32_t>(0x10000 + window) : 0;
}

std::size_t LiveOs::SendMouseButtons(std::span<const std::uint32_t> flags,
                                     std::optional<ScreenPoint> at) {
  InputEvent e;
  e.kind = InputEvent::kButtons;
  e.flags.assign(flags.begin(), flags.end());
  e.hasPoint = at.has_value();
  std::shared_ptr<WindowContent> target;
  ScreenPoint client;
  {
    std::lock_guard lock(mutex_);
    if (at) cursor_ = *at;
    e.point = cursor_;
    for (const auto& [h, w] : windows_) {
      if (!Contains(w.rect, e.point)) continue;
      target = w.content;
      client = {e.point.x - w.clientOrigin.x, e.point.y - w.clientOrigin.y};
      break;
    }
  }
  Record(e);
  // The window under the point takes the events, in order, before this call returns.
  if (target)
    for (std::uint32_t flag : flags) target->OnButton(flag, client);
  return flags.size();
}

void LiveOs::SendKeyUp(std::uint16_t virtualKey, bool extended) {
  Record(fake::KeyEvent(InputEvent::kKeyUp, 0, virtualKey, extended));
}

void LiveOs::SendKeyDown(std::uint16_t virtualKey, bool extended) {
  Record(fake::KeyEvent(InputEvent::kKeyDown, 0, virtualKey, extended));
  std::function<void(int)> onHotkey;
  int id = 0;
  LiveEventLoop* loop = nullptr;
  {
    std::lock_guard lock(mutex_);
    auto it = hotkeys_.find(virtualKey);
    if (it == hotkeys_.end() || it->second.modifiers != 0) return;
    onHotkey = it->second.onHotkey;
    id = it->second.id;
    loop = loop_;
  }
  // The system turns the key-down into the hotkey's message to the window's thread.
  if (loop && onHotkey) loop->PostAfter(hotkeyDelayMs_.load(), [onHotkey, id] { onHotkey(id); });
}

void LiveOs::FocusWindow(WindowHandle window) {
  InputEvent e;
  e.kind = InputEvent::kFocus;
  e.window = window;
  Record(e);
}

std::optional<std::vector<ProcessEntry>> LiveOs::ListProcesses() {
  std::lock_guard lock(mutex_);
  return processes_;
}

std::int64_t LiveOs::NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void LiveOs::Sleep(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool LiveOs::PumpingWait(std::int64_t hundredNanoseconds) {
  if (ShutdownRequested()) return false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::microseconds((hundredNanoseconds + 9) / 10);
  LiveEventLoop* loop = nullptr;
  {
    std::lock_guard lock(mutex_);
    loop = loop_;
  }
  if (loop && loop->OnLoopThread()) {
    // The loop's own thread goes on serving its tasks and timers while it waits.
    loop->ServeUntil(deadline, [this] { return ShutdownRequested(); });
  } else {
    std::unique_lock lock(waitMutex_);
    shutdownSignal_.wait_until(lock, deadline, [this] { return ShutdownRequested(); });
  }
  if (ShutdownRequested()) return false;
  std::lock_guard lock(mutex_);
  ++fullWaits_[hundredNanoseconds];
  return true;
}

void LiveOs::RequestShutdown() {
  {
    std::lock_guard lock(waitMutex_);
    shutdown_.store(true);
  }
  shutdownSignal_.notify_all();
  LiveEventLoop* loop = nullptr;
  {
    std::lock_guard lock(mutex_);
    loop = loop_;
  }
  if (loop) loop->Wake();
}

}  // namespace lanxi::fake
