// 保存诊断信息 and lanxi.exe --diagnose beside the practice game in play, under Wine: each
// writes a new folder on the desktop whose board.png shows the game's tiles as the screen
// does, whose read.png is that picture with exactly the read drawn over it, and whose report
// names the game's window and process.
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <tlhelp32.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "diagnosis/read_overlay.h"
#include "game/game_profile.h"
#include "os/png_decoder_win.h"
#include "os/user_folders_win.h"
#include "os/win_text.h"
#include "practice/geometry.h"
#include "tests/e2e/support/desktop.h"
#include "tests/e2e/support/lanxi_program.h"
#include "tests/e2e/support/practice_game.h"
#include "tests/e2e/support/programs.h"

namespace lanxi::e2e {
namespace {
// The folders 保存诊断信息 opens stay open in Wine's explorer, which holds this program's
// output pipe: whoever reads it (ctest) would wait for it until its time ran out. Each file
// manager started while these tests ran is ended with them.
class CloseOpenedFolders : public testing::Environment {
 public:
  void SetUp() override { ::GetSystemTimeAsFileTime(&start_); }
  void TearDown() override {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry)) {
      if (::lstrcmpiW(entry.szExeFile, L"explorer.exe") != 0) continue;
      const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                                           FALSE, entry.th32ProcessID);
      if (!process) continue;
      FILETIME created{}, exited{}, kernel{}, user{};
      if (::GetProcessTimes(process, &created, &exited, &kernel, &user) &&
          ::CompareFileTime(&created, &start_) >= 0) {
        ::TerminateProcess(process, 0);
      }
      ::CloseHandle(process);
    }
    ::CloseHandle(snapshot);
  }

 private:
  FILETIME start_{};
};

[[maybe_unused]] const testing::Environment* const kCloseOpenedFolders =
    testing::AddGlobalTestEnvironment(new CloseOpenedFolders);

constexpr int kStartTimeoutMs = 20000;
constexpr int kSaveTimeoutMs = 60000;  // a capture, two PNGs and a shell window under Wine
const std::wstring kFolderPrefix = L"澜犀诊断-";

std::vector<std::wstring> Entries(const std::wstring& folder, const std::wstring& pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  const HANDLE find = ::FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  return names;
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The diagnosis folders on the desktop, before and after a save.
struct DesktopWatch {
  std::wstring desktop;
  std::set<std::wstring> before;

  DesktopWatch() {
    if (const auto d = DesktopFolder()) desktop = *d;
    for (const std::wstring& name : Entries(desktop, kFolderPrefix + L"*")) before.insert(name);
  }
  // The folders that were not there before and hold a complete report (written last).
  std::vector<std::wstring> NewFolders() const {
    std::vector<std::wstring> folders;
    for (const std::wstring& name : Entries(desktop, kFolderPrefix + L"*")) {
      if (before.count(name)) continue;
      const std::string report = ReadFileBytes(desktop + L"\\" + name + L"\\report.txt");
      if (report.find("End of report.\r\n") != std::string::npos)
        folders.push_back(desktop + L"\\" + name);
    }
    return folders;
  }
};

std::wstring NameOf(const std::wstring& folder) { return folder.substr(folder.rfind(L'\\') + 1); }

// The shown top-level windows whose title names the folder (the file manager's).
std::vector<HWND> WindowsShowing(const std::wstring& folder) {
  struct Search {
    std::wstring name;
    std::vector<HWND> found;
  } search{NameOf(folder), {}};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t title[512] = {};
        ::GetWindowTextW(window, title, 512);
        if (::IsWindowVisible(window) && std::wstring(title).find(s->name) != std::wstring::npos)
          s->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Takes the folders away at the end (a failed test keeps them among the artifacts), once the
// windows that show them (the file manager's) are closed.
struct FolderCleanup {
  std::vector<std::wstring> folders;
  ~FolderCleanup() {
    for (const std::wstring& folder : folders) Remove(folder);
  }
  static void Remove(const std::wstring& folder) {
    const std::wstring name = NameOf(folder);
    for (HWND window : WindowsShowing(folder)) ::PostMessageW(window, WM_CLOSE, 0, 0);
    WaitUntil([&] { return WindowsShowing(folder).empty(); }, 10000);
    // A failed test leaves what was written among the run's artifacts.
    const std::wstring kept = ArtifactsDirectory() + L"\\" + name;
    const bool keep = testing::Test::HasFailure() && ::CreateDirectoryW(kept.c_str(), nullptr);
    for (const std::wstring& file : Entries(folder, L"*")) {
      if (keep) ::CopyFileW((folder + L"\\" + file).c_str(), (kept + L"\\" + file).c_str(), TRUE);
      ::DeleteFileW((folder + L"\\" + file).c_str());
    }
    ::RemoveDirectoryW(folder.c_str());
  }
};

// 保存诊断信息 from the menu, and the one folder it wrote (taken away with `cleanup`).
bool SaveOneFolder(HWND lanxiWindow, FolderCleanup& cleanup) {
  const DesktopWatch desktop;
  ::PostMessageW(lanxiWindow, WM_SYSCOMMAND, kSaveDiagnosisCommand, 0);
  return WaitUntil(
      [&] {
        cleanup.folders = desktop.NewFolders();
        return cleanup.folders.size() == 1;
      },
      kSaveTimeoutMs);
}

// A decoded PNG as the program's own bitmap (0x00BBGGRR).
Bitmap Decoded(const std::wstring& path) {
  const std::string bytes = ReadFileBytes(path);
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::optional<DecodedPicture> picture =
      DecodePicture({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  if (SUCCEEDED(com)) ::CoUninitialize();
  Bitmap bitmap;
  if (!picture) return bitmap;
  bitmap.Create(picture->width, picture->height, 24);
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      const std::uint8_t* p = &picture->bgra[(std::size_t(y) * picture->width + x) * 4];
      bitmap.SetPixel(x, y, std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
    }
  }
  return bitmap;
}

// Everything the folder must hold, checked against the game as the screen showed it.
void CheckFolder(const std::wstring& folder, const practice::Canvas& screen,
                 const PracticeGame& game, bool controlWindowOpen) {
  std::set<std::wstring> files;
  for (const std::wstring& name : Entries(folder, L"*")) files.insert(name);
  EXPECT_EQ(files,
            (std::set<std::wstring>{L"board.png", L"read.png", L"report.txt", L"timeline.tsv"}));
  // Nothing was recorded before the save: the timeline's header alone.
  EXPECT_EQ(ReadFileBytes(folder + L"\\timeline.tsv"), "ms\tevent\tfields\n");

  const Bitmap board = Decoded(folder + L"\\board.png");
  const Bitmap read = Decoded(folder + L"\\read.png");
  ASSERT_EQ(board.Width(), screen.width);
  ASSERT_EQ(board.Height(), screen.height);
  ASSERT_EQ(read.Width(), board.Width());
  ASSERT_EQ(read.Height(), board.Height());

  // board.png: the game's picture at every sample place (the tiles do not change in play).
  int wrong = 0;
  for (int index = 1; index <= kCellCount; ++index) {
    const PixelRect s = SampleRect(CellPosOf(index));
    for (int y = s.y; y < s.y + s.height; ++y) {
      for (int x = s.x; x < s.x + s.width; ++x) {
        const std::uint32_t rgb = screen.At(x, y);
        const std::uint32_t bgr = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
        if (board.GetPixel(x, y) != bgr && wrong++ == 0) {
          ADD_FAILURE() << "first at (" << x << ", " << y << "): screen " << std::hex << bgr
                        << ", board.png " << board.GetPixel(x, y);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels of the sample places that differ from the screen";

  // read.png: board.png with the read of that picture drawn over it, and nothing else.
  const PictureRead expectedRead = ReadPicture(board, BoardGrid{}, CellMask{});
  EXPECT_TRUE(expectedRead.next.has_value()) << "the game in play shows a pair";
  Bitmap expected = board;
  DrawOverlay(expected, ReadOverlay(expectedRead));
  int drawn = 0;
  int unexpected = 0;
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) {
      drawn += expected.GetPixel(x, y) != board.GetPixel(x, y);
      unexpected += read.GetPixel(x, y) != expected.GetPixel(x, y);
    }
  }
  EXPECT_GT(drawn, kCellCount * 50) << "too little drawn for a frame around every place";
  EXPECT_EQ(unexpected, 0) << "read.png differs from board.png where the read is not drawn";

  const std::string report = ReadFileBytes(folder + L"\\report.txt");
  EXPECT_EQ(report.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_NE(report.find("\r\nTitle: " + std::string(kGameWindowTitle) + "\r\n"), std::string::npos);
  EXPECT_NE(
      report.find("\r\nProcess: kyodaiRPG.exe, id " + std::to_string(game.ProcessId()) + "\r\n"),
      std::string::npos)
      << report;
  const WindowRect r = game.Rect();
  EXPECT_NE(report.find("(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" +
                        std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")"),
            std::string::npos);
  EXPECT_NE(report.find("\r\nWindows: Windows "), std::string::npos);
  EXPECT_EQ(report.find("\r\nPlace: not open\r\n") == std::string::npos, controlWindowOpen);
}

// Folders in the way of the next saves: one for every name the coming minute would give, each
// holding a file of its own that a save must leave alone.
std::vector<std::wstring> FoldersInTheWay(const std::wstring& desktop) {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  FILETIME start{};
  ::SystemTimeToFileTime(&now, &start);
  std::vector<std::wstring> folders;
  for (int second = 0; second < 60; ++second) {
    ULARGE_INTEGER at{};
    at.LowPart = start.dwLowDateTime;
    at.HighPart = start.dwHighDateTime;
    at.QuadPart += std::uint64_t(second) * 10000000;
    const FILETIME moved{at.LowPart, at.HighPart};
    SYSTEMTIME t{};
    ::FileTimeToSystemTime(&moved, &t);
    wchar_t name[32];
    std::swprintf(name, 32, L"%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    const std::wstring folder = desktop + L"\\" + kFolderPrefix + name;
    if (!::CreateDirectoryW(folder.c_str(), nullptr)) continue;
    folders.push_back(folder);
    std::ofstream((folder + L"\\mine.txt").c_str()) << "the user's own";
  }
  return folders;
}

std::unique_ptr<PracticeGame> GameInPlay() {
  std::string error;
  auto game = PracticeGame::Launch(
      {"--layout=clearable", "--seed=3", "--start=play", "--pos=460,330"}, &error);
  EXPECT_TRUE(game) << error;
  if (game && !game->WaitForEvent("deal", kStartTimeoutMs)) {
    ADD_FAILURE() << "the game did not deal";
    game.reset();
  }
  // The deal is logged before the window shows it: wait until the first place shows a tile.
  const PixelRect first = SampleRect({1, 1});
  if (game && !game->WaitForScreen(
                  [&](const practice::Canvas& c) {
                    return c.width > first.x + first.width &&
                           c.At(first.x + first.width / 2, first.y + first.height / 2) != 0;
                  },
                  kStartTimeoutMs)) {
    ADD_FAILURE() << "the game did not show its board";
    game.reset();
  }
  return game;
}

TEST(DiagnosisE2e, TheMenuItemWritesTheFolderBesideTheGameInPlay) {
  const std::unique_ptr<PracticeGame> game = GameInPlay();
  ASSERT_TRUE(game);
  LanxiProgram lanxi;
  ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
  const practice::Canvas screen = game->ScreenPixels();
  FolderCleanup inTheWay{FoldersInTheWay(DesktopFolder().value_or(L""))};
  ASSERT_GE(inTheWay.folders.size(), 50u);
  const DesktopWatch desktop;
  ASSERT_FALSE(desktop.desktop.empty());

  // Twice at once, each save's name already taken: every save makes a folder of its own.
  const ULONGLONG asked = ::GetTickCount64();
  ::PostMessageW(lanxi.window, WM_SYSCOMMAND, kSaveDiagnosisCommand, 0);
  ::PostMessageW(lanxi.window, WM_SYSCOMMAND, kSaveDiagnosisCommand, 0);
  FolderCleanup cleanup;
  ASSERT_TRUE(WaitUntil(
      [&] {
        cleanup.folders = desktop.NewFolders();
        return cleanup.folders.size() == 2;
      },
      kSaveTimeoutMs))
      << cleanup.folders.size() << " new complete diagnosis folders on the desktop "
      << Narrow(desktop.desktop);
  std::printf("[ figures  ] the menu item's two folders were complete after %.2f s\n",
              double(::GetTickCount64() - asked) / 1000.0);
  for (const std::wstring& folder : cleanup.folders) {
    SCOPED_TRACE(Narrow(folder));
    EXPECT_TRUE(folder.ends_with(L"-2") || folder.ends_with(L"-3"));
    std::printf("[ figures  ] written: %s\n", Narrow(NameOf(folder)).c_str());
    EXPECT_TRUE(WaitUntil([&] { return !WindowsShowing(folder).empty(); }, kSaveTimeoutMs))
        << "the folder was not opened in the file manager";
    CheckFolder(folder, screen, *game, true);
  }
  for (const std::wstring& folder : inTheWay.folders) {
    EXPECT_EQ(Entries(folder, L"*"), std::vector<std::wstring>{L"mine.txt"}) << Narrow(folder);
  }
  EXPECT_EQ(lanxi.Caption(), "澜犀连连看") << "the caption is left to the runs";

  CloseByCloseBox(lanxi.window);
  EXPECT_TRUE(lanxi.program->WaitForExit(10000).has_value());
}

TEST(DiagnosisE2e, TheDiagnoseSwitchWritesTheFolderAndEnds) {
  const std::unique_ptr<PracticeGame> game = GameInPlay();
  ASSERT_TRUE(game);
  const practice::Canvas screen = game->ScreenPixels();
  const DesktopWatch desktop;
  ASSERT_FALSE(desktop.desktop.empty());

  const ULONGLONG started = ::GetTickCount64();
  std::optional<Program> lanxi =
      LaunchLanxi(ProgramPath(L"lanxi.exe"), L"--diagnose", FreshSettingsPath());
  ASSERT_TRUE(lanxi);
  const std::optional<DWORD> exitCode = lanxi->WaitForExit(kSaveTimeoutMs);
  ASSERT_TRUE(exitCode.has_value()) << "lanxi.exe --diagnose did not end";
  std::printf("[ figures  ] lanxi.exe --diagnose ended after %.2f s\n",
              double(::GetTickCount64() - started) / 1000.0);
  EXPECT_EQ(*exitCode, 0u);
  FolderCleanup cleanup{desktop.NewFolders()};
  ASSERT_EQ(cleanup.folders.size(), 1u)
      << "new diagnosis folders on the desktop " << Narrow(desktop.desktop);
  CheckFolder(cleanup.folders[0], screen, *game, false);
}

// A click as the timeline has it or the game logged it: the point in the game window and the
// place.
struct BoardClick {
  int x = 0;
  int y = 0;
  std::string place;  // c<column>r<row>
  friend bool operator==(const BoardClick&, const BoardClick&) = default;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  return fields;
}

// The length of the longest common subsequence: how many clicks match in order.
std::size_t InOrder(const std::vector<BoardClick>& a, const std::vector<BoardClick>& b) {
  std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j)
      next[j] = a[i - 1] == b[j - 1] ? row[j - 1] + 1 : std::max(row[j], next[j - 1]);
    std::swap(row, next);
  }
  return row[b.size()];
}

// One F4 at 秒杀 on a game that loses 5 % of its clicks, then 保存诊断信息: the timeline's click
// lines are the clicks the game logged, in order, and each lost click's place is read again and
// clicked again.
TEST(DiagnosisE2e, AfterARunOnAGameThatLosesClicksTheTimelineHasTheGamesClicksInOrder) {
  std::string error;
  std::unique_ptr<PracticeGame> game = PracticeGame::Launch(
      {"--layout=clearable", "--seed=15", "--start=play", "--pos=460,330", "--lose-clicks=5"},
      &error);
  ASSERT_TRUE(game) << error;
  ASSERT_TRUE(game->WaitForEvent("deal", kStartTimeoutMs));
  LanxiProgram lanxi;
  ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
  ASSERT_TRUE(lanxi.SetInstantPace());
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(game->WaitForEvent("won", 120000).has_value());
  ASSERT_TRUE(lanxi.CaptionBecomes("1", 120000));  // the run has seen the board empty
  const std::vector<LogRecord> log = game->Log();

  FolderCleanup cleanup;
  ASSERT_TRUE(SaveOneFolder(lanxi.window, cleanup));
  const std::wstring folder = cleanup.folders[0];
  const std::string timeline = ReadFileBytes(folder + L"\\timeline.tsv");
  const WindowRect at = game->Rect();

  // The timeline's clicks on the board, and its lines in order.
  std::vector<BoardClick> recorded;
  std::vector<std::vector<std::string>> lines;
  std::stringstream in(timeline);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "ms\tevent\tfields");
  std::int64_t lastMs = 0;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(Fields(line));
    const std::vector<std::string>& f = lines.back();
    ASSERT_GE(f.size(), 2u) << line;
    EXPECT_LE(lastMs, std::stoll(f[0])) << line;
    lastMs = std::stoll(f[0]);
    if (f[1] != "click") continue;
    ASSERT_EQ(f.size(), 6u) << line;
    EXPECT_EQ(f[5], "SendInput");
    const std::size_t comma = f[3].find(',');
    recorded.push_back(
        {std::stoi(f[3]) - at.left, std::stoi(f[3].substr(comma + 1)) - at.top, f[4]});
  }
  // The game's clicks on its board, whatever became of them (a refused pair's click is logged
  // "refused", then "selected" for the tile it selects instead: counted once).
  std::vector<BoardClick> logged;
  std::vector<std::string> lost;
  for (const LogRecord& r : log) {
    static const std::set<std::string> kClicks = {"selected", "deselected", "pair",
                                                  "no_tile",  "ignored",    "lost"};
    if (!kClicks.count(r.event)) continue;
    const practice::Place p = r.PlaceOf("at");
    const practice::Point point{static_cast<int>(p.column), static_cast<int>(p.row)};
    const std::optional<practice::Place> place = practice::HitTile(point);
    if (!place) continue;
    const std::string name = "c" + std::to_string(place->column) + "r" + std::to_string(place->row);
    logged.push_back({point.x, point.y, name});
    if (r.event == "lost") lost.push_back(name);
  }
  ASSERT_FALSE(lost.empty()) << "a seed that loses no click tests nothing here";
  const std::size_t matched = InOrder(recorded, logged);
  std::printf(
      "[ figures  ] %zu timeline lines, %zu clicks recorded, %zu logged, %zu in order; "
      "%zu lost\n",
      lines.size(), recorded.size(), logged.size(), matched, lost.size());
  EXPECT_GE(matched * 100, std::max(recorded.size(), logged.size()) * 95);

  // Each lost click's place: clicked, then the board read again, then clicked again.
  for (const std::string& place : lost) {
    SCOPED_TRACE(place);
    std::size_t first = lines.size(), last = lines.size(), readBetween = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::vector<std::string>& f = lines[i];
      if (f[1] == "click" && f[4] == place) {
        if (first == lines.size()) first = i;
        last = i;
      }
    }
    for (std::size_t i = first; i < last && i < lines.size(); ++i)
      readBetween += lines[i][1] == "read";
    EXPECT_LT(first, last) << "clicked once only";
    EXPECT_GT(readBetween, 0u) << "not read again between its clicks";
    if (place != lost.front() || last >= lines.size()) continue;
    // What a lost click looks like, for whoever reads the test's output.
    for (std::size_t i = first; i <= last && i < first + 40; ++i) {
      std::string line;
      for (const std::string& f : lines[i]) line += (line.empty() ? "" : "  ") + f;
      std::printf("[ timeline ] %s\n", line.c_str());
    }
  }
  const std::string report = ReadFileBytes(folder + L"\\report.txt");
  EXPECT_NE(report.find("\r\nEvents dropped before it: 0 "), std::string::npos) << report;
  EXPECT_FALSE(Entries(folder, L"read-*.png").empty());
  EndPlayerAndGame(lanxi, game, HasFailure());
}

// The user's hand (the X server's pointer, moved by xdotool) stops a run, and the timeline
// says where the pointer went from where, and that none of the program's own points was near.
TEST(DiagnosisE2e, TheUsersHandShowsInTheTimelineWithThePointerItMoved) {
  if (!UnderWine()) GTEST_SKIP() << "the user's hand on the pointer is Wine's X server's (xdotool)";
  std::string error;
  std::unique_ptr<PracticeGame> game = PracticeGame::Launch(
      {"--layout=clearable", "--seed=13", "--start=play", "--pos=460,330"}, &error);
  ASSERT_TRUE(game) << error;
  ASSERT_TRUE(game->WaitForEvent("deal", kStartTimeoutMs));
  LanxiProgram lanxi;
  ASSERT_TRUE(lanxi.Start()) << "lanxi.exe did not come up";
  ASSERT_TRUE(lanxi.SetPace("300"));
  PressAndReleaseKey(VK_F4);
  ASSERT_TRUE(game->WaitUntil([](const auto& log) { return CountEvents(log, "pair") >= 2; },
                              kStartTimeoutMs));
  // Over the game, away from any tile's click point.
  const WindowRect rect = game->Rect();
  const std::set<std::string> moved = {
      std::to_string(rect.left + 40) + "," + std::to_string(rect.top + 60),
      std::to_string(rect.left + 47) + "," + std::to_string(rect.top + 66)};
  ASSERT_TRUE(MoveRealPointer({rect.left + 40, rect.top + 60})) << "xdotool did not move it";
  ASSERT_TRUE(MoveRealPointer({rect.left + 47, rect.top + 66}));
  ASSERT_TRUE(lanxi.CaptionBecomes("你动了鼠标，已停止，按F4继续", kStartTimeoutMs))
      << lanxi.Caption();

  FolderCleanup cleanup;
  ASSERT_TRUE(SaveOneFolder(lanxi.window, cleanup));
  const std::string timeline = ReadFileBytes(cleanup.folders[0] + L"\\timeline.tsv");
  std::vector<std::vector<std::string>> hands;
  std::stringstream in(timeline);
  for (std::string line; std::getline(in, line);)
    if (std::vector<std::string> f = Fields(line); f.size() > 1 && f[1] == "hand")
      hands.push_back(std::move(f));
  ASSERT_EQ(hands.size(), 1u) << timeline;
  const std::vector<std::string>& hand = hands[0];
  ASSERT_EQ(hand.size(), 7u) << timeline;
  std::string shown;
  for (const std::string& f : hand) shown += (shown.empty() ? "" : "  ") + f;
  std::printf("[ timeline ] %s\n", shown.c_str());
  EXPECT_EQ(hand[2], "took the mouse");
  EXPECT_EQ(hand[3], "moved");
  EXPECT_TRUE(moved.count(hand[4])) << hand[4];
  EXPECT_TRUE(hand[5].starts_with("from ")) << hand[5];
  int px = -1, ms = -1;
  ASSERT_EQ(std::sscanf(hand[6].c_str(), "nearest own %dpx %dms before", &px, &ms), 2) << hand[6];
  EXPECT_GT(px, 2) << hand[6];  // farther than the system's rounding of an own point
  EXPECT_GE(ms, 0) << hand[6];
  EndPlayerAndGame(lanxi, game, HasFailure());
}

}  // namespace
}  // namespace lanxi::e2e
