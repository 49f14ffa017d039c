// Where the process may load DLLs from by name: the system folder only, set at start-up.
#pragma once

namespace lanxi {

// Limits every later load of a DLL by name (the program's, and the system's on its behalf) to
// the system folder, so that a DLL saved beside lanxi.exe, as in a Downloads folder, is never
// picked up. SetDefaultDllDirectories is looked up at run time: Windows 7 without KB2533623
// lacks it, and there only the current folder leaves the search. Returns whether the limit to
// the system folder holds.
bool LimitDllSearchToSystemFolder();

}  // namespace lanxi
