// Screenshots of a window (its whole outer rectangle) or of the whole screen, as PNG files.
#pragma once

#include <windows.h>

#include <string>

namespace lanxi::e2e {

// window nullptr: the whole primary screen. False when nothing could be captured or written.
bool SaveScreenshotPng(HWND window, const std::wstring& path);

}  // namespace lanxi::e2e
