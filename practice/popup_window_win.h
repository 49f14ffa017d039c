// A window of the game's own process over its board for a while, as a game's own message,
// invitation or system notice is: top-level and topmost, not a child of the game window, so
// that only the window at a point tells it from the board. Windows only.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "practice/geometry.h"

namespace lanxi::practice {

class PopupWindow {
 public:
  // A left-button press in the popup, at this point of the screen.
  using ClickHandler = std::function<void(Point)>;

  // Shows a popup over `place` (screen coordinates) without taking the foreground; nullptr
  // when the window cannot be made. It stays until the object goes.
  static std::unique_ptr<PopupWindow> Show(const RECT& place, ClickHandler onClick);
  ~PopupWindow();
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;

  HWND window() const { return hwnd_; }

 private:
  PopupWindow() = default;
  static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
  ClickHandler onClick_;
};

}  // namespace lanxi::practice
