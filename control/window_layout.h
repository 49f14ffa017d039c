// Where the control window's controls stand and which font size each one's text takes: the
// window's layout at 100 % scaling (96 DPI), which the Win32 view scales to the window's DPI.
// Portable, so that the layout can be checked against the fonts players have without Windows.
#pragma once

#include <span>

#include "state/control_model.h"

namespace lanxi {

// What a control is, as far as its place and the room its text needs go.
enum class ControlKind { kTimer, kCheckBox, kSlider, kEdit, kButton, kLabel, kStatusBar };

// The window's texts are in a 9-point font; a label whose text would not fit its room in it
// takes one point less.
inline constexpr int kControlFontPoints = 9;

struct ControlPlace {
  Control control;
  ControlKind kind;
  int x, y, width, height;  // client pixels at 96 DPI
  int fontPoints = kControlFontPoints;
};

// The window's outer size at 100 %.
inline constexpr int kWindowOuterWidth = 435;
inline constexpr int kWindowOuterHeight = 264;

// The window's controls in its own order (also the tab order).
std::span<const ControlPlace> ControlPlaces();
const ControlPlace& PlaceOf(Control c);

// A control placed wholly beyond the window's outer size, which the player never sees (the
// test buttons and the hotkey's receiving label).
bool LiesOutsideWindow(const ControlPlace& place);

// The status bar's two panels end at these client x (the second runs past the bar's end).
inline constexpr int kStatusPanelRightEdges[] = {150, 450};

}  // namespace lanxi
