/*
 * Builds the control window's texts from the values passed in and keeps no state of its own.
 * StatusHintText builds on OptionsInForceText and falls back to the long F4 hint when that is
 * empty. TallyTexts formats the session's figures through two helpers that round milliseconds
 * differently, and returns several candidates for the caller to choose from.
 */
#include "control/window_texts.h"

#include <cstdint>
#include <utility>

namespace lanxi {

const std::string_view kChangeLog =
    "更新日志：\r\n"
    "1.0 按F4读取棋盘并按设定速度消除；\r\n"
    "    自动模式：自动开局、消除、无解时重组；\r\n"
    "    截图和点击都按游戏自己的像素，任何显示缩放下都对得上。\r\n"
    "\r\n"
    "选项在窗口左上角图标（或标题栏右键）的菜单里，点底部状态栏右边一格也能打开；"
    "打开的选项写在状态栏里：\r\n"
    "· 整盘规划（减少重组）：每读一次棋盘先算出能消完整盘的顺序再照着点，少一些重组；\r\n"
    "· 后台模式（不占用鼠标）：点击直接发给游戏窗口，鼠标仍归你用；\r\n"
    "· 只提示（不点击）：按F4在游戏上标出下一对和连线，你自己点，程序不点击；\r\n"
    "· 保存诊断信息：在桌面写下诊断文件夹并打开，出了问题发给我们。";

std::string_view ClickModeLabel(bool backgroundMode) {
  return backgroundMode ? kClicksInBackgroundLabel : kClicksByMouseLabel;
}

std::string OptionsInForceText(const OptionsInForce& options) {
  // One line per option, in the menu's order.
  const std::pair<bool, std::string_view> named[] = {
      {options.planBoards, "整盘规划"},
      {options.backgroundMode, "后台模式"},
      {options.hintOnly, "只提示"},
  };
  std::string text;
  for (const auto& [on, name] : named) {
    if (!on) continue;
    if (!text.empty()) text += " · ";
    text += name;
  }
  return text;
}

std::string StatusHintText(const OptionsInForce& options) {
  const std::string inForce = OptionsInForceText(options);
  if (inForce.empty()) return std::string(kStatusF4Hint);
  return std::string(kStatusF4HintShort) + "　" + inForce;
}

namespace {

// Seconds with one decimal ("8.0"), rounded to the nearest tenth.
std::string TenthsText(std::int64_t ms) {
  // Adding half a tenth before the division does the rounding: 1449 ms gives 14 tenths, "1.4", and
  // 1450 ms gives 15, "1.5".
  const std::int64_t tenths = (ms + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// A game's time: a tenth below 10 s, whole seconds from there ("8.0", "23").
std::string GameSecondsText(std::int64_t ms) {
  // The limit is tested on the rounded value, so "10.0" never appears: 9949 ms gives "9.9", while
  // 9950 ms goes on to whole seconds and gives "10".
  if (ms + 50 < 10000) return TenthsText(ms);
  return std::to_string((ms + 500) / 1000);
}

}  // namespace

std::vector<std::string> TallyTexts(const PlayTally& tally) {
  switch (tally.shown) {
    case TallyShown::kNothing:
      return {};
    case TallyShown::kClear: {
      const ClearFigures clear = tally.lastClear.value_or(ClearFigures{});
      return {std::to_string(clear.pairs) + "对 " + TenthsText(clear.ms) + "秒"};
    }
    case TallyShown::kGames:
      break;
  }
  const std::string games = std::to_string(tally.games) + "局";
  const std::string wins = "胜" + std::to_string(tally.wins);
  const std::string reshuffles = "重组" + std::to_string(tally.reshuffles);
  const std::string average = GameSecondsText(AverageGameMs(tally)) + "秒";
  // The order is part of the result, since the first form that fits is shown: a new form belongs
  // where its width puts it. For 12 games, 12 wins, 9 reshuffles and 8.0 s, the fourth form is
  // "12局胜12重组9均8.0秒".
  return {
      games + " " + wins + " " + reshuffles + " 平均" + average,
      games + " " + wins + " " + reshuffles + " 均" + average,
      games + wins + " " + reshuffles + " 均" + average,
      games + wins + reshuffles + "均" + average,
      games + wins + " " + reshuffles,
      games + wins + reshuffles,
  };
}

}  // namespace lanxi
