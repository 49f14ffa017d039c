// The control window as the player sees it, built in this process at 100, 125, 150 and 200 %:
// each visible control's text measured with the control's own font against its room.
#include <gtest/gtest.h>
// <windows.h> comes before its companions.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/kept_settings_keeper.h"
#include "control/window_layout.h"
#include "control/window_texts.h"
#include "os/event_loop_win.h"
#include "os/os_win.h"
#include "os/win_text.h"
#include "state/shared_state.h"
#include "ui/window_services_win.h"
// After the services: they take MessageBox back from <windows.h>.
#include "ui/control_window_win.h"
#include "ui/dpi_win.h"

namespace lanxi {
namespace {

// DPI values: 96 is the design size, so 120 is 125 %, 144 is 150 % and 192 is 200 %.
constexpr UINT kScalings[] = {96, 120, 144, 192};
// These three ids repeat the window's own private constants and must stay equal to them: with
// another number WM_SYSCOMMAND would fall through to the default handling and the option would not
// switch.
constexpr UINT kPlanBoardsCommand = 0x0110;
constexpr UINT kBackgroundModeCommand = 0x0120;
constexpr UINT kHintOnlyCommand = 0x0140;

// The program's window with everything behind it, not yet told it was created (no notice box,
// no hotkey).
struct ShownWindow {
  // The body runs after the members are built but before a test calls Create, which is when the
  // slider and status bar classes have to be registered.
  ShownWindow() {
    INITCOMMONCONTROLSEX common{sizeof(common),
                                ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&common);
  }
  std::unique_ptr<ProgramState> state = InitSharedState();
  WinOs os;
  WinEventLoop loop;
  WinWindowServices services{::GetModuleHandleW(nullptr)};
  ControlWindow control{*state, os, loop, services};
  // Declared last so that it is destroyed first: its destructor destroys the window, and the
  // window's WM_DESTROY handling still calls into control. Create only posts the created event,
  // and the tests pump no messages, so OnCreated does not run.
  ControlWindowView view{control, state->controls, services, [] {}};

  // Plays the system's part in a move to a monitor of another DPI. SendMessage returns only after
  // the window has made its new fonts, placed every control and refitted the tally, so a caller
  // can measure at once.
  void ScaleTo(UINT dpi) {
    RECT r;
    ::GetWindowRect(view.hwnd(), &r);
    // The top left corner stays where it is; only the size follows the DPI.
    RECT wanted{r.left, r.top, r.left + ScaleForDpi(kWindowOuterWidth, dpi),
                r.top + ScaleForDpi(kWindowOuterHeight, dpi)};
    ::SendMessageW(view.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&wanted));
  }
};

std::wstring TextOf(HWND window) {
  // One character more than the length, for the terminating null that GetWindowTextW writes.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  // The count actually copied decides the final size, which also drops the terminator; the length
  // asked for beforehand may be larger than the text.
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The room the text takes in the control's font: wrapped to width (0: on one line).
SIZE Measure(HWND control, const std::wstring& text, int width) {
  HDC dc = ::GetDC(control);
  // The font has to be selected by hand, as a fresh device context holds the system font. The old
  // one goes back before the context is released.
  const HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  // DT_CALCRECT draws nothing and resizes this rectangle to the text. When wrapping, the height
  // grows with the lines, and a single word wider than the given width widens the rectangle, so
  // callers check both directions.
  RECT r{0, 0, width, 0};
  ::DrawTextW(
      dc, text.c_str(), -1, &r,
      DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return {r.right - r.left, r.bottom - r.top};
}

std::string Describe(const char* what, SIZE need, int width, int height) {
  return std::string(what) + " needs " + std::to_string(need.cx) + "x" + std::to_string(need.cy) +
         " in " + std::to_string(width) + "x" + std::to_string(height);
}

// Why the control's text does not fit, or empty.
std::string Misfit(const ControlPlace& place, HWND control, UINT dpi) {
  RECT client;
  ::GetClientRect(control, &client);
  const std::wstring text = TextOf(control);
  // Four design pixels of clearance, 8 at 192 DPI, for the frame of a button or the gap beside a
  // check mark.
  const int edge = ScaleForDpi(4, dpi);
  switch (place.kind) {
    case ControlKind::kLabel: {
      // The client rectangle starts at 0,0, so its right and bottom are the width and height. The
      // label may wrap, so too much text normally shows as too much height.
      const SIZE need = Measure(control, text, client.right);
      return need.cx <= client.right && need.cy <= client.bottom
                 ? ""
                 : Describe("the label", need, client.right, client.bottom);
    }
    case ControlKind::kCheckBox: {
      const SIZE need = Measure(control, text, 0);
      // The mark's width is scaled from 96 and the gap added: a metric of 15 at 192 DPI gives 15 *
      // 192 / 96 + 8 = 38 pixels before the text starts.
      const int box = ::GetSystemMetrics(SM_CXMENUCHECK) * static_cast<int>(dpi) / 96 + edge;
      return need.cx + box <= client.right && need.cy <= client.bottom
                 ? ""
                 : Describe("the check box", {need.cx + box, need.cy}, client.right, client.bottom);
    }
    case ControlKind::kButton: {
      // A button's text stays on one line, with an edge on both sides but only one edge in all for
      // the height: at 96 DPI a text of 40x16 needs 48x20.
      const SIZE need = Measure(control, text, 0);
      return need.cx + 2 * edge <= client.right && need.cy + edge <= client.bottom
                 ? ""
                 : Describe("the button", {need.cx + 2 * edge, need.cy + edge}, client.right,
                            client.bottom);
    }
    case ControlKind::kEdit: {
      if (::GetWindowLongW(control, GWL_STYLE) & ES_MULTILINE) return "";  // it scrolls
      const SIZE need = Measure(control, text, 0);
      // The low word is the left margin and the high word the right one; both take room from the
      // text.
      const auto margins = static_cast<DWORD>(::SendMessageW(control, EM_GETMARGINS, 0, 0));
      const int across = need.cx + LOWORD(margins) + HIWORD(margins);
      return across <= client.right && need.cy <= client.bottom
                 ? ""
                 : Describe("the edit box", {across, need.cy}, client.right, client.bottom);
    }
    case ControlKind::kStatusBar: {
      // Both panels are checked before returning, so one failure can name two problems.
      std::string problems;
      for (int panel = 0; panel < 2; ++panel) {
        RECT r;
        ::SendMessageW(control, SB_GETRECT, panel, reinterpret_cast<LPARAM>(&r));
        r.right = std::min(r.right, client.right);  // the panel as far as the bar shows it
        // Only the low word is the length; the high word holds the panel's drawing type.
        const auto length = LOWORD(::SendMessageW(control, SB_GETTEXTLENGTHW, panel, 0));
        // SB_GETTEXTW takes no buffer size and writes a terminator too, hence the extra character,
        // cut off again below.
        std::wstring panelText(length + 1u, L'\0');
        ::SendMessageW(control, SB_GETTEXTW, panel, reinterpret_cast<LPARAM>(panelText.data()));
        panelText.resize(length);
        const SIZE need = Measure(control, panelText, 0);
        // The same allowance as the window uses when it picks a tally text for the first panel, 6
        // pixels at 96 DPI. If the two differed, a text the window judged to fit could fail here.
        const int borders = 2 * ScaleForDpi(3, dpi);
        if (need.cx + borders > r.right - r.left || need.cy > r.bottom - r.top) {
          problems +=
              Describe(("panel " + std::to_string(panel) + " (" + Narrow(panelText) + ")").c_str(),
                       {need.cx + borders, need.cy}, r.right - r.left, r.bottom - r.top);
        }
      }
      return problems;
    }
    default:
      // Kinds without a text to measure, such as the slider, have no misfit.
      return "";
  }
}

// Every visible control's problem at this scaling, with the control's text.
std::vector<std::string> Misfits(ShownWindow& w, UINT dpi) {
  std::vector<std::string> found;
  for (const ControlPlace& place : ControlPlaces()) {
    // A timer has no window, and a control placed outside the window is not seen, so neither
    // counts as missing.
    if (LiesOutsideWindow(place) || place.kind == ControlKind::kTimer) continue;
    HWND control = w.view.control(place.control);
    // The window carries on when creating most of its controls fails, so a lost control has to be
    // reported here or its text would pass unmeasured.
    if (!control) {
      found.push_back("missing control " + std::to_string(static_cast<int>(place.control)));
      continue;
    }
    const std::string problem = Misfit(place, control, dpi);
    if (!problem.empty()) found.push_back(Narrow(TextOf(control)) + ": " + problem);
  }
  return found;
}

TEST(ControlWindowFit, EveryVisibleTextFitsAtEachScalingAndWithEveryCombinationOfOptions) {
  ShownWindow w;
  ASSERT_TRUE(w.view.Create(::GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE));
  for (UINT dpi : kScalings) {
    w.ScaleTo(dpi);
    RECT outer;
    ::GetWindowRect(w.view.hwnd(), &outer);
    // An ASSERT, since measurements in a window that did not take the size would say nothing about
    // this scaling.
    ASSERT_EQ(outer.right - outer.left, ScaleForDpi(kWindowOuterWidth, dpi));
    // Each bit is one option: 5 is binary 101, so planning and hint-only are on and background
    // mode is off. The commands toggle, so each is sent only where the state differs; after 7 the
    // next scaling starts by switching all three off.
    for (int options = 0; options < 8; ++options) {
      // Through the system menu's own commands, as the player switches them.
      if (w.control.PlansBoards() != ((options & 1) != 0))
        ::SendMessageW(w.view.hwnd(), WM_SYSCOMMAND, kPlanBoardsCommand, 0);
      if (w.control.InBackgroundMode() != ((options & 2) != 0))
        ::SendMessageW(w.view.hwnd(), WM_SYSCOMMAND, kBackgroundModeCommand, 0);
      if (w.control.HintOnly() != ((options & 4) != 0))
        ::SendMessageW(w.view.hwnd(), WM_SYSCOMMAND, kHintOnlyCommand, 0);
      for (const char* autoPlay : {"开始", "停止"}) {
        // The change is made on the window's own thread, so the button shows it before Misfits
        // reads it.
        w.state->controls.SetText(Control::按钮4, autoPlay);
        for (const std::string& e : Misfits(w, dpi))
          ADD_FAILURE() << "at " << dpi << " DPI, options " << options << ": " << e;
      }
    }
  }
}

TEST(ControlWindowFit, TheSettingsAndSecondStartMessagesFitTheStatusPanel) {
  ShownWindow w;
  ASSERT_TRUE(w.view.Create(::GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE));
  // The hand-over message is taken with all three options on.
  const std::string messages[] = {
      std::string(kStatusSettingsDamaged), std::string(kStatusSettingsNotSaved),
      std::string(kStatusHandedOver) + OptionsInForceText({true, true, true})};
  for (UINT dpi : kScalings) {
    w.ScaleTo(dpi);
    for (const std::string& message : messages) {
      // A text in the model replaces the options hint in the second panel.
      w.state->controls.SetText(Control::状态条1, message);
      for (const std::string& e : Misfits(w, dpi)) ADD_FAILURE() << "at " << dpi << " DPI: " << e;
    }
  }
}

std::string FirstPanel(ShownWindow& w) {
  // The message carries no buffer size, so the panel's text must stay below 256 characters.
  wchar_t text[256] = {};
  ::SendMessageW(w.view.control(Control::状态条1), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text));
  return Narrow(text);
}

// As the session goes on, the first panel shows the tally in the fullest of its forms that fits,
// whole: with the average up to 99 games and reshuffles, and then without it.
TEST(ControlWindowFit, TheTallyTakesTheFirstPanelWholeAtEachScaling) {
  ShownWindow w;
  ASSERT_TRUE(w.view.Create(::GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE));
  // No game has been tallied yet, so there are no tally texts and the panel falls back to the
  // name.
  EXPECT_EQ(FirstPanel(w).rfind("澜犀连连看 ", 0), 0u) << FirstPanel(w);  // the name and version
  SessionTally& tally = w.state->controls.Tally();
  // Totals to reach, not amounts to add: from 12 games to 99 the loop plays 87 more.
  struct Step {
    int games;
    int reshuffles;
    bool average;  // the average is sure to fit
  };
  int played = 0;
  int reshuffled = 0;
  std::int64_t nowMs = 0;
  for (const Step step :
       {Step{1, 0, true}, Step{12, 9, true}, Step{99, 99, true}, Step{1000, 2500, false}}) {
    for (; played < step.games; ++played) {
      tally.GameStarted(nowMs);
      tally.LastPairClicked();
      nowMs += 8000;
      tally.GameLeftPlay(nowMs);
    }
    for (; reshuffled < step.reshuffles; ++reshuffled) tally.Reshuffled();
    // The figures stay the same across the scalings, so one list serves all four. Equality with
    // one of its entries shows that the panel holds a whole form and not a cut one.
    const std::vector<std::string> forms = TallyTexts(tally.Figures());
    for (UINT dpi : kScalings) {
      // Scaling also makes the window choose the form again, for the panel's new width and font.
      w.ScaleTo(dpi);
      const std::string shown = FirstPanel(w);
      EXPECT_NE(std::find(forms.begin(), forms.end(), shown), forms.end()) << shown;
      if (step.average) {
        // The seconds sign stands only for the average here; the last step leaves open whether it
        // is shown.
        EXPECT_NE(shown.find("秒"), std::string::npos) << dpi << ": " << shown;
      }
      for (const std::string& e : Misfits(w, dpi)) ADD_FAILURE() << "at " << dpi << " DPI: " << e;
    }
  }
  // An F4 clear, once no game of the automatic mode is in progress.
  tally.RunStarted(nowMs, 208);
  tally.BoardReportedEmpty(nowMs + 1449);
  for (UINT dpi : kScalings) {
    w.ScaleTo(dpi);
    // 208 tiles are 104 pairs, and 1449 ms is shown as 1.4 seconds.
    EXPECT_EQ(FirstPanel(w), "104对 1.4秒");
    for (const std::string& e : Misfits(w, dpi)) ADD_FAILURE() << "at " << dpi << " DPI: " << e;
  }
}

// Guards the other tests: a measure that never reported anything would let them all pass.
TEST(ControlWindowFit, TheMeasureFindsTheLabelCutInItsFirstPlaceAndFont) {
  ShownWindow w;
  ASSERT_TRUE(w.view.Create(::GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE));
  HWND label = w.view.control(Control::标签2);
  HWND beside = w.view.control(Control::标签4);  // in the window's own font
  ::SendMessageW(label, WM_SETFONT, ::SendMessageW(beside, WM_GETFONT, 0, 0), FALSE);
  ::SetWindowPos(label, nullptr, 3, 133, 184, 48, SWP_NOZORDER | SWP_NOACTIVATE);
  // The place supplies only the kind here; a label's check uses its actual client area and font,
  // and the DPI does not enter into it.
  const std::string problem = Misfit(PlaceOf(Control::标签2), label, 96);
  EXPECT_NE(problem.find("the label needs"), std::string::npos) << problem;
}

TEST(ControlWindowFit, TheStatusPanelAndTheLabelShowTheOptionsAsTheMenuSwitchesThem) {
  ShownWindow w;
  ASSERT_TRUE(w.view.Create(::GetModuleHandleW(nullptr), SW_SHOWNOACTIVATE));
  HWND status = w.view.control(Control::状态条1);
  // Reads the second panel afresh on each call, so every expectation sees what the last command
  // left.
  auto panel = [&] {
    wchar_t text[256] = {};
    ::SendMessageW(status, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text));
    return Narrow(text);
  };
  auto label = [&] { return Narrow(TextOf(w.view.control(Control::透明标签1))); };
  EXPECT_EQ(panel(), "F4 开始 / 停止消除");
  EXPECT_EQ(label(), kClicksByMouseLabel);
  ::SendMessageW(w.view.hwnd(), WM_SYSCOMMAND, kBackgroundModeCommand, 0);
  EXPECT_EQ(panel(), "F4 开始/停止　后台模式");
  EXPECT_EQ(label(), kClicksInBackgroundLabel);
  ::SendMessageW(w.view.hwnd(), WM_SYSCOMMAND, kPlanBoardsCommand, 0);
  // Planning is named first although it was switched on second: the order of the text does not
  // follow the order of switching.
  EXPECT_EQ(panel(), "F4 开始/停止　整盘规划 · 后台模式");
  ::SendMessageW(w.view.hwnd(), WM_SYSCOMMAND, kBackgroundModeCommand, 0);
  EXPECT_EQ(panel(), "F4 开始/停止　整盘规划");
  EXPECT_EQ(label(), kClicksByMouseLabel);
  // A message of the program takes the panel; once it is cleared the options are back.
  w.state->controls.SetText(Control::状态条1, "诊断信息无法保存");
  EXPECT_EQ(panel(), "诊断信息无法保存");
  // An empty text in the model means no message, and the window then builds the hint from the
  // options still in force.
  w.state->controls.SetText(Control::状态条1, "");
  EXPECT_EQ(panel(), "F4 开始/停止　整盘规划");
}

}  // namespace
}  // namespace lanxi
