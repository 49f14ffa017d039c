// kyodaiRPG.exe: a practice board for the player, found by the same process image name and
// window title as the real game.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <string>
#include <vector>

#include "practice/game_window.h"
#include "practice/options.h"
#include "practice/wide_text.h"

using lanxi::practice::Utf8;
using lanxi::practice::Wide;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; argv && i < count; ++i) args.push_back(Utf8(argv[i]));
  if (argv) LocalFree(argv);

  std::string error;
  const auto options = lanxi::practice::ParseOptions(args, &error);
  if (!options) {
    const std::wstring text = Wide(error + "\n\n" + lanxi::practice::kUsage);
    MessageBoxW(nullptr, text.c_str(), L"kyodaiRPG.exe", MB_OK | MB_ICONERROR);
    return 2;
  }
  return lanxi::practice::RunGameWindow(*options);
}
