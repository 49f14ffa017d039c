// The game's popup on Windows: a plain topmost window of the game's own process over part of
// its board, shown without taking the focus and gone after its time, that logs when it shows
// and goes and every click that lands in it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "practice/geometry.h"

namespace lanxi::practice {

class PopupWindow {
 public:
  using LogLine = std::function<void(const std::string&)>;
  using Clock = std::function<std::int64_t()>;  // the log's milliseconds

  PopupWindow(LogLine log, Clock now) : log_(std::move(log)), now_(std::move(now)) {}
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;
  ~PopupWindow();

  // Shows it at `place` of the game window (its pixels) for durationMs; shown already, it
  // moves there and stays for durationMs from now.
  void Show(HWND game, Rect place, int durationMs);
  void Hide();
  bool Shown() const { return hwnd_ != nullptr && IsWindowVisible(hwnd_); }

 private:
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  LogLine log_;
  Clock now_;
  HWND hwnd_ = nullptr;
  Rect place_;
};

}  // namespace lanxi::practice
