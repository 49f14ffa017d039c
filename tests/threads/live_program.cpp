#include "tests/threads/live_program.h"

#include <future>
#include <utility>

#include "state/shared_state.h"

namespace lanxi::threads {

namespace {

// The window system's side of the control window: the notice closes at once, the hotkey is
// registered with the live desktop, which brings it back on the window's thread.
class LiveWindowServices : public WindowServices {
 public:
  LiveWindowServices(fake::LiveOs& os, std::function<void(int)> onHotkey)
      : os_(os), onHotkey_(std::move(onHotkey)) {}
  int TimedMessageBox(std::string_view, std::uint32_t, std::string_view, WindowHandle,
                      int) override {
    return 0;
  }
  void MessageBox(std::string_view, std::string_view, std::uint32_t) override {}
  bool RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t virtualKey) override {
    return os_.RegisterHotKey(id, modifiers, virtualKey, onHotkey_);
  }
  void OpenHelpWindow() override {}

 private:
  fake::LiveOs& os_;
  std::function<void(int)> onHotkey_;
};

// Stand-ins for the handles of the window and of 标签1.
constexpr WindowHandle kControlWindow = 0x10;
constexpr WindowHandle kReceiver = 0x11;

}  // namespace

LiveProgram::LiveProgram(fake::LiveOs& os, bool planBoards)
    : os_(os), start_(std::chrono::steady_clock::now()), state_(InitSharedState()) {
  state_->planBoards = planBoards;
  std::promise<void> created;
  std::future<void> ready = created.get_future();
  thread_ = std::thread([this, &created] {
    loop_.BindToCurrentThread();
    os_.AttachLoop(&loop_);
    // The window's WM_HOTKEY handler: a forwarded id goes on to 标签1, whose notification
    // toggles the clearing run.
    LiveWindowServices services(os_, [this](int id) {
      if (control_ && control_->ForwardsHotkey(static_cast<std::uintptr_t>(id)))
        control_->ToggleClearingRun(id, 0);
    });
    {
      // The planning thread itself, with all the time it needs: ThreadSanitizer on a busy
      // machine can make a plan later than lanxi.exe waits for (the wait is tested on the fake
      // clock).
      ControlWindow control(*state_, os_, loop_, services, PlanSetup{NewPlanThread(), 60000});
      control_ = &control;
      control.SetViewObserver([this](Control c, Change what) { OnModelChange(c, what); });
      control.SetWindowHandles(kControlWindow, kReceiver);
      loop_.Post([this, &created] {
        control_->OnCreated();
        hotkeyId_ = control_->hotkeyId();
        created.set_value();
      });
      loop_.Run();
      // The end of the run, as StartProgram ends it once its message loop has returned.
      EndProgramRun(*state_, os_, [&] { control.EndAutoPlay([this] { loop_.ServePending(); }); });
      control_ = nullptr;
    }
    os_.AttachLoop(nullptr);
  });
  ready.wait();
}

LiveProgram::~LiveProgram() { Close(); }

void LiveProgram::Close() {
  if (closed_) return;
  // What the window's destruction does in lanxi.exe.
  loop_.Post([this] {
    loop_.Stop();
    os_.RequestShutdown();
  });
  thread_.join();
  closed_ = true;
}

void LiveProgram::ClickButton(Control button) {
  loop_.Post([this, button] {
    switch (button) {
      case Control::按钮4:
        control_->ToggleAutoPlay();
        break;
      case Control::按钮3:
        control_->SetInstantPace();
        break;
      case Control::按钮7:
        control_->ToggleTestTimer();
        break;
      default:
        break;
    }
  });
}

void LiveProgram::ClickCheckBox(Control box) {
  loop_.Post([this, box] { control_->OnCheckBoxClicked(box); });
}

void LiveProgram::TypePace(const std::string& text) {
  loop_.Post([this, text] { control_->OnPaceTyped(text); });
}

void LiveProgram::UserMouseInput() {
  loop_.Post([this] { control_->OnUserMouseInput(HandSeen{}); });
}

void LiveProgram::RunOnLoop(const std::function<void()>& work) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  loop_.Post([&] {
    work();
    done.set_value();
  });
  finished.wait();
}

void LiveProgram::OnModelChange(Control c, Change what) {
  if (c != Control::窗口 || what != Change::kText) return;
  const std::string text = state_->controls.StatusCaption();
  std::lock_guard lock(captionMutex_);
  captions_.push_back({NowMs(), text});
}

std::vector<Caption> LiveProgram::Captions() const {
  std::lock_guard lock(captionMutex_);
  return captions_;
}

std::int64_t LiveProgram::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

bool LiveProgram::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool LiveProgram::WaitForCaption(const std::string& text, int timeoutMs, std::size_t from) const {
  return WaitUntil(
      [&] {
        const std::vector<Caption> all = Captions();
        for (std::size_t i = from; i < all.size(); ++i)
          if (all[i].text == text) return true;
        return false;
      },
      timeoutMs);
}

}  // namespace lanxi::threads
