// UTF-8 (the program's texts) to and from UTF-16 (the W API).
#pragma once

#include <string>
#include <string_view>

namespace lanxi {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

}  // namespace lanxi
