// UTF-8 and UTF-16 conversions for the game's Windows side.
#pragma once

#include <string>

namespace lanxi::practice {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

}  // namespace lanxi::practice
