// The status captions that say why the player made no click on the game.
#pragma once

#include <string_view>

#include "input/click_guard.h"

namespace lanxi {

inline constexpr std::string_view kCaptionGameNotFound = "找不到游戏窗口";
inline constexpr std::string_view kCaptionGameMinimized = "游戏窗口已最小化";
inline constexpr std::string_view kCaptionGameHidden = "游戏窗口未显示";
inline constexpr std::string_view kCaptionGameMoved = "游戏窗口已移动";
inline constexpr std::string_view kCaptionGameCovered = "游戏被其他窗口遮住";
inline constexpr std::string_view kCaptionInputRejected = "点击被系统拦截";

// The caption for a click that was not made; empty for kNone.
std::string_view ClickBlockCaption(ClickBlock block);

}  // namespace lanxi
