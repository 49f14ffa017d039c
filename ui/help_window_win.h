// The help window "右键软件属性": one built-in picture that shows how to set the program's
// compatibility and high-DPI options. Not modal, no owner, not topmost.
#pragma once

#include <windows.h>

#include <optional>

#include "os/png_decoder_win.h"

namespace lanxi {

class HelpWindow {
 public:
  explicit HelpWindow(HINSTANCE instance) : instance_(instance) {}
  ~HelpWindow();
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  // Opens the window centred on the screen, or brings the open one to the front.
  void Open();
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void LoadPicture();

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  std::optional<DecodedPicture> picture_;  // decoded once, at the first opening
  bool pictureLoaded_ = false;
};

}  // namespace lanxi
