#include "ui/one_instance_win.h"

#include <string>

namespace lanxi {

namespace {

// In the session's namespace: one player per logged-on user's desktop.
constexpr wchar_t kInstanceMutexName[] = L"Local\\LanxiLianliankan.Player";
constexpr int kWindowPollMs = 50;
constexpr UINT kHandOverSendTimeoutMs = 1500;

// A top-level control window of lanxi.exe that another process made, marked with the tag.
HWND FirstsControlWindow(std::uintptr_t tag) {
  HWND found = nullptr;
  while ((found = ::FindWindowExW(nullptr, found, kControlWindowClassName, nullptr)) != nullptr) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(found, &process);
    if (process != 0 && process != ::GetCurrentProcessId() &&
        reinterpret_cast<std::uintptr_t>(::GetPropW(found, kInstanceProperty)) == tag) {
      return found;
    }
  }
  return nullptr;
}

// FNV-1a of the scope's UTF-16 units, never 0; the player's session (no scope) is 1.
std::uintptr_t TagOf(const std::wstring& scope) {
  if (scope.empty()) return 1;
  std::uint32_t hash = 2166136261u;
  for (wchar_t unit : scope) {
    hash ^= static_cast<std::uint32_t>(unit);
    hash *= 16777619u;
  }
  return hash <= 1 ? 2 : hash;
}

// The message-only window whose handle tells the first who sends (WM_COPYDATA's wParam).
class SenderWindow {
 public:
  explicit SenderWindow(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = kHandOverSenderClassName;
    ::RegisterClassExW(&wc);
    hwnd_ = ::CreateWindowExW(0, kHandOverSenderClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, instance, nullptr);
  }
  ~SenderWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
  }
  SenderWindow(const SenderWindow&) = delete;
  SenderWindow& operator=(const SenderWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace

InstanceLock::InstanceLock(const std::wstring& scope) : tag_(TagOf(scope)) {
  std::wstring name = kInstanceMutexName;
  if (!scope.empty()) name += L"." + std::to_wstring(tag_);
  mutex_.Reset(::CreateMutexW(nullptr, TRUE, name.c_str()));
  // ERROR_ALREADY_EXISTS: another start made it (our initial ownership was not given); no
  // handle at all (ERROR_ACCESS_DENIED: one running with other rights made it): another runs.
  held_ = mutex_.valid() && ::GetLastError() != ERROR_ALREADY_EXISTS;
}

InstanceLock::~InstanceLock() {
  if (held_) ::ReleaseMutex(mutex_.get());
}

bool InstanceLock::WaitToHold(int timeoutMs) {
  if (held_) return true;
  if (!mutex_) {
    ::Sleep(static_cast<DWORD>(timeoutMs));  // nothing to wait on: the wait alone
    return false;
  }
  const DWORD waited = ::WaitForSingleObject(mutex_.get(), static_cast<DWORD>(timeoutMs));
  // Abandoned: the first ended without letting it go (a killed process); ours all the same.
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  return held_;
}

void InstanceLock::MarkPlayerWindow(HWND window) const {
  ::SetPropW(window, kInstanceProperty, reinterpret_cast<HANDLE>(tag_));
}

bool HandOverToFirst(InstanceLock& lock, const StartSwitches& switches, HINSTANCE instance,
                     int timeoutMs) {
  HWND first = nullptr;
  for (int waited = 0; !(first = FirstsControlWindow(lock.tag())); waited += kWindowPollMs) {
    if (lock.WaitToHold(kWindowPollMs) || waited >= timeoutMs) return false;
  }
  DWORD firstProcess = 0;
  ::GetWindowThreadProcessId(first, &firstProcess);
  // This start came from the player's double-click: it may give the foreground on.
  ::AllowSetForegroundWindow(firstProcess);
  SenderWindow sender(instance);
  const std::string text = HandOverText(switches);
  COPYDATASTRUCT data{};
  data.dwData = kHandOverTag;
  data.cbData = static_cast<DWORD>(text.size());
  data.lpData = text.empty() ? nullptr : const_cast<char*>(text.data());
  DWORD_PTR answer = 0;
  ::SendMessageTimeoutW(first, WM_COPYDATA, reinterpret_cast<WPARAM>(sender.hwnd()),
                        reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG | SMTO_BLOCK,
                        kHandOverSendTimeoutMs, &answer);
  // Where the first could not take the foreground itself.
  BringForward(first);
  return true;
}

std::optional<StartSwitches> ReceivedHandOver(HWND window, WPARAM wParam, LPARAM lParam) {
  const auto sender = reinterpret_cast<HWND>(wParam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!data || data->dwData != kHandOverTag || data->cbData > kHandOverMaxBytes)
    return std::nullopt;
  if (data->cbData > 0 && !data->lpData) return std::nullopt;
  if (!sender || !::IsWindow(sender)) return std::nullopt;
  DWORD senderProcess = 0;
  DWORD ownProcess = 0;
  ::GetWindowThreadProcessId(sender, &senderProcess);
  ::GetWindowThreadProcessId(window, &ownProcess);
  if (senderProcess == 0 || senderProcess == ownProcess) return std::nullopt;
  wchar_t className[64] = {};
  if (::GetClassNameW(sender, className, 64) <= 0 ||
      std::wstring(className) != kHandOverSenderClassName) {
    return std::nullopt;
  }
  StartSwitches switches;
  if (!ReadHandOver({static_cast<const char*>(data->lpData), data->cbData}, &switches))
    return std::nullopt;
  return switches;
}

void BringForward(HWND window) {
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
}

}  // namespace lanxi
