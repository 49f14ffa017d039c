// What the control window says about itself: the change log, the label under the pace that
// tells how the clicks are made, the status bar's hint with the options in force and the
// session's tally in its first panel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/session_tally.h"

namespace lanxi {

// The system menu's items that this program adds, in their order.
inline constexpr std::string_view kMenuPlanBoards = "整盘规划（减少重组）";
inline constexpr std::string_view kMenuBackgroundMode = "后台模式（不占用鼠标）";
inline constexpr std::string_view kMenuHintOnly = "只提示（不点击）";
inline constexpr std::string_view kMenuSaveDiagnosis = "保存诊断信息";

// The change log (编辑框3): this version, with where its menu's items are and what each does.
extern const std::string_view kChangeLog;

// 透明标签1: how the clicks are made, true for the mode in force.
inline constexpr std::string_view kClicksByMouseLabel =
    "ps：纯模拟点击无后台，如未出现无解的情况几本无敌！";
inline constexpr std::string_view kClicksInBackgroundLabel =
    "ps：后台模式已开，点击直接发给游戏窗口，鼠标仍归你用。";
std::string_view ClickModeLabel(bool backgroundMode);

// The options of the system menu that are on.
struct OptionsInForce {
  bool planBoards = false;      // 整盘规划（减少重组）
  bool backgroundMode = false;  // 后台模式（不占用鼠标）
  bool hintOnly = false;        // 只提示（不点击）
};

// The options that are on, by their short names in the menu's order, joined by " · "
// ("整盘规划 · 后台模式 · 只提示"); empty when none is.
std::string OptionsInForceText(const OptionsInForce& options);

// The status bar's second panel when nothing else is to be said there: the F4 hint, and
// beside it, in its short form, the options that are on (three of them still fit the panel).
inline constexpr std::string_view kStatusF4Hint = "F4 开始 / 停止消除";
inline constexpr std::string_view kStatusF4HintShort = "F4 开始/停止";
std::string StatusHintText(const OptionsInForce& options);

// The status bar's first panel: the program's name until the session has something to tell.
// Then the games of the automatic mode ("12局 胜12 重组9 平均8.0秒": games played, won,
// reshuffles, the average game; seconds with a tenth below 10 s, whole from there), or the last
// F4 clear's pairs and time ("104对 1.4秒"). The games come in shorter forms, fullest first:
// shorter words, then fewer gaps, and last without the average (past 99 games or reshuffles,
// where nothing else fits); the view shows the first that fits the panel, so a text is
// shortened by its words and never cut.
std::vector<std::string> TallyTexts(const PlayTally& tally);

}  // namespace lanxi
