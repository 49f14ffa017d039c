#include <windows.h>

#include <chrono>
#include <thread>

#include "tests/e2e/support/practice_game.h"

namespace lanxi::e2e {
namespace {

constexpr wchar_t kGameTitle[] = L"QQ游戏 - 连连看角色版";

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

std::wstring FreshLogPath() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  static int counter = 0;
  return std::wstring(folder) + L"kyodai-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter) + L".jsonl";
}

struct FindContext {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindGameWindow(HWND hwnd, LPARAM lParam) {
  auto* context = reinterpret_cast<FindContext*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  wchar_t title[64];
  if (owner == context->processId && GetWindowTextW(hwnd, title, 64) > 0 &&
      std::wstring(title) == kGameTitle) {
    context->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

std::unique_ptr<PracticeGame> PracticeGame::Launch(const std::vector<std::string>& args,
                                                   std::string* error, int timeoutMs) {
  std::unique_ptr<PracticeGame> game(new PracticeGame());
  game->logPath_ = FreshLogPath();
  const std::wstring exe = OwnFolder() + L"kyodaiRPG.exe";
  std::wstring commandLine = L"\"" + exe + L"\" \"--log=" + game->logPath_ + L"\"";
  for (const std::string& arg : args) commandLine += L" \"" + Wide(arg) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    *error = "cannot start " + Utf8(exe);
    return nullptr;
  }
  CloseHandle(info.hThread);
  game->process_ = info.hProcess;
  game->processId_ = info.dwProcessId;
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    FindContext context{info.dwProcessId, nullptr};
    EnumWindows(&FindGameWindow, reinterpret_cast<LPARAM>(&context));
    if (context.found && IsWindowVisible(context.found)) {
      game->window_ = reinterpret_cast<std::uintptr_t>(context.found);
      return game;
    }
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
      *error = "kyodaiRPG.exe ended before showing its window";
      return nullptr;
    }
    Pause(50);
  }
  *error = "kyodaiRPG.exe showed no window";
  return nullptr;
}

PracticeGame::~PracticeGame() {
  if (process_) {
    TerminateProcess(process_, 0);
    WaitForSingleObject(process_, 5000);
    CloseHandle(process_);
  }
  if (!logPath_.empty()) DeleteFileW(logPath_.c_str());
}

std::string PracticeGame::Title() const {
  wchar_t title[128];
  const int n = GetWindowTextW(reinterpret_cast<HWND>(window_), title, 128);
  return Utf8(std::wstring(title, static_cast<std::size_t>(n > 0 ? n : 0)));
}

WindowRect PracticeGame::Rect() const {
  RECT r{};
  GetWindowRect(reinterpret_cast<HWND>(window_), &r);
  return {r.left, r.top, r.right, r.bottom};
}

void PracticeGame::MoveTo(int x, int y) {
  SetWindowPos(reinterpret_cast<HWND>(window_), nullptr, x, y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<LogRecord> PracticeGame::Log() const {
  HANDLE file = CreateFileW(logPath_.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
    text.append(buffer, read);
  CloseHandle(file);
  return practice::ParseLog(text);
}

bool PracticeGame::WaitUntil(const std::function<bool(const std::vector<LogRecord>&)>& done,
                             int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done(Log())) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pause(50);
  }
}

std::optional<LogRecord> PracticeGame::WaitForEvent(const std::string& event, int timeoutMs) {
  std::optional<LogRecord> found;
  WaitUntil(
      [&](const std::vector<LogRecord>& log) {
        for (const LogRecord& r : log) {
          if (r.event == event) {
            found = r;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
  return found;
}

practice::Canvas PracticeGame::ScreenPixels() const {
  const WindowRect r = Rect();
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  practice::Canvas canvas(width, height);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < canvas.pixels.size(); ++i) canvas.pixels[i] = pixels[i] & 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(dib);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return canvas;
}

bool PracticeGame::WaitForScreen(const std::function<bool(const practice::Canvas&)>& shows,
                                 int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (shows(ScreenPixels())) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Pause(20);
  }
}

void PracticeGame::Click(practice::Point at) const {
  const WindowRect r = Rect();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Absolute coordinates in 0..65535 that map back onto exactly this pixel.
  const LONG dx = static_cast<LONG>(((r.left + at.x) * 65536LL + width - 1) / width);
  const LONG dy = static_cast<LONG>(((r.top + at.y) * 65536LL + height - 1) / height);
  INPUT inputs[3]{};
  const DWORD flags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
  for (int i = 0; i < 3; ++i) {
    inputs[i].type = INPUT_MOUSE;
    inputs[i].mi.dx = dx;
    inputs[i].mi.dy = dy;
    inputs[i].mi.dwFlags = flags[i] | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  }
  SendInput(3, inputs, sizeof(INPUT));
}

int CountEvents(const std::vector<LogRecord>& log, const std::string& event) {
  int n = 0;
  for (const LogRecord& r : log) n += r.event == event;
  return n;
}

}  // namespace lanxi::e2e
