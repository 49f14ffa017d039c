#include <windows.h>

#include <chrono>

#include "os/win_text.h"
#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/practice_game.h"

namespace lanxi::e2e {
namespace {

const std::wstring kGameTitle = L"QQ游戏 - 连连看角色版";

std::wstring FreshLogPath() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  static int counter = 0;
  return std::wstring(folder) + L"kyodai-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter) + L".jsonl";
}

HWND AsHwnd(std::uintptr_t window) { return reinterpret_cast<HWND>(window); }

}  // namespace

std::unique_ptr<PracticeGame> PracticeGame::Launch(const std::vector<std::string>& args,
                                                   std::string* error, int timeoutMs) {
  std::unique_ptr<PracticeGame> game(new PracticeGame());
  game->logPath_ = FreshLogPath();
  std::wstring arguments = L"\"--log=" + game->logPath_ + L"\"";
  for (const std::string& arg : args) arguments += L" \"" + Widen(arg) + L"\"";
  game->program_ = Program::Launch(ProgramPath(L"kyodaiRPG.exe"), arguments);
  if (!game->program_) {
    *error = "kyodaiRPG.exe did not start";
    return nullptr;
  }
  game->processId_ = game->program_->id();
  HWND window = nullptr;
  e2e::WaitUntil(
      [&] {
        window = FindTopLevel(kGameTitle, game->processId_);
        return (window && IsWindowVisible(window)) || !game->program_->Running();
      },
      timeoutMs);
  if (!window || !IsWindowVisible(window)) {
    *error = game->program_->Running() ? "kyodaiRPG.exe showed no window"
                                       : "kyodaiRPG.exe ended before showing its window";
    return nullptr;
  }
  game->window_ = reinterpret_cast<std::uintptr_t>(window);
  return game;
}

PracticeGame::~PracticeGame() {
  program_.reset();  // ends the process
  if (logPath_.empty()) return;
  // LANXI_KEEP_LOGS names a folder that keeps every game's log, to read a rare failure's times
  // after the run (make test-repeat sets it).
  wchar_t keep[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LANXI_KEEP_LOGS", keep, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    const std::wstring name = logPath_.substr(logPath_.find_last_of(L'\\') + 1);
    if (MoveFileExW(logPath_.c_str(), (std::wstring(keep) + L"\\" + name).c_str(),
                    MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING)) {
      return;
    }
  }
  DeleteFileW(logPath_.c_str());
}

std::string PracticeGame::Title() const { return WindowText(AsHwnd(window_)); }

WindowRect PracticeGame::Rect() const {
  RECT r{};
  GetWindowRect(AsHwnd(window_), &r);
  return {r.left, r.top, r.right, r.bottom};
}

void PracticeGame::MoveTo(int x, int y) {
  SetWindowPos(AsHwnd(window_), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<LogRecord> PracticeGame::Log() const {
  HANDLE file = CreateFileW(logPath_.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    text.append(buffer, read);
  }
  CloseHandle(file);
  return practice::ParseLog(text);
}

bool PracticeGame::WaitUntil(const std::function<bool(const std::vector<LogRecord>&)>& done,
                             int timeoutMs) {
  return e2e::WaitUntil([&] { return done(Log()); }, timeoutMs);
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
  return e2e::WaitUntil([&] { return shows(ScreenPixels()); }, timeoutMs, 20);
}

void PracticeGame::Click(practice::Point at) const {
  const WindowRect r = Rect();
  ClickAt(POINT{r.left + at.x, r.top + at.y});
}

void PracticeGame::PostClick(practice::Point at) const {
  const WindowRect r = Rect();
  POINT client{r.left + at.x, r.top + at.y};
  ::ScreenToClient(AsHwnd(window_), &client);
  const LPARAM where = MAKELPARAM(client.x, client.y);
  ::PostMessageW(AsHwnd(window_), WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(AsHwnd(window_), WM_LBUTTONUP, 0, where);
}

int CountEvents(const std::vector<LogRecord>& log, const std::string& event) {
  int n = 0;
  for (const LogRecord& r : log) n += r.event == event;
  return n;
}

std::vector<practice::Pair> PairsIn(const std::vector<LogRecord>& log, std::size_t from) {
  std::vector<practice::Pair> pairs;
  for (std::size_t i = from; i < log.size(); ++i) {
    if (log[i].event == "pair")
      pairs.push_back({log[i].PlaceOf("first"), log[i].PlaceOf("second")});
  }
  return pairs;
}

}  // namespace lanxi::e2e
