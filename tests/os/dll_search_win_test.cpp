// The limit on where DLLs load from, seen from a DLL planted beside the test executable.
#include "os/dll_search_win.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace lanxi {
namespace {

bool Loads(const wchar_t* name) {
  const HMODULE module = ::LoadLibraryW(name);
  if (module) ::FreeLibrary(module);
  return module != nullptr;
}

TEST(DllSearch, APlantedDllIsFoundBesideTheProgramUntilTheSearchIsLimited) {
  ASSERT_TRUE(Loads(L"lanxi_planted.dll")) << "built beside the tests";
  EXPECT_TRUE(LimitDllSearchToSystemFolder());
  EXPECT_FALSE(Loads(L"lanxi_planted.dll"));
  EXPECT_TRUE(Loads(L"version.dll"));  // the system's own still load by name
  // The usual folders again (the program's own folder, the system folders) for later tests.
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  EXPECT_TRUE(Loads(L"lanxi_planted.dll"));
}

}  // namespace
}  // namespace lanxi
