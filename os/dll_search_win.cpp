#include "os/dll_search_win.h"

#include <windows.h>

namespace lanxi {

bool LimitDllSearchToSystemFolder() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  const FARPROC found = kernel ? ::GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
  if (!found) {
    ::SetDllDirectoryW(L"");  // the older systems' way to drop the current folder
    return false;
  }
  // Through void(*)(): the cast GCC knows as deliberate between function pointer types.
  const auto setDefault =
      reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void (*)()>(found));
  return setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

}  // namespace lanxi
