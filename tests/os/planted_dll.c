// A DLL of no use, built beside the tests as one saved beside lanxi.exe in a Downloads folder.
__declspec(dllexport) int lanxi_planted(void) { return 1; }
