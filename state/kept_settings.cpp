#include "state/kept_settings.h"

#include <array>
#include <charconv>

namespace lanxi {

namespace {

enum class Key {
  kPace,
  kKeepLinking,
  kRandomPace,
  kStopWhenCleared,
  kPlan,
  kBackground,
  kHint,
  kWindow
};

struct KeyName {
  Key key;
  std::string_view name;
  bool required;
};

constexpr std::array<KeyName, 8> kKeys = {{
    {Key::kPace, "pace", true},
    {Key::kKeepLinking, "keep_linking", true},
    {Key::kRandomPace, "random_pace", true},
    {Key::kStopWhenCleared, "stop_when_cleared", true},
    {Key::kPlan, "plan_boards", true},
    {Key::kBackground, "background_mode", true},
    {Key::kHint, "hint_only", true},
    {Key::kWindow, "window", false},
}};

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A whole decimal integer within [low, high]: an optional '-' and digits, nothing else.
std::optional<std::int32_t> Integer(std::string_view s, std::int32_t low, std::int32_t high) {
  if (s.empty() || s.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || s.front() == '+') return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<bool> Flag(std::string_view s) {
  if (s == "1") return true;
  if (s == "0") return false;
  return std::nullopt;
}

// Sets the key from the value; false when the value is not one the key takes.
bool Take(Key key, std::string_view value, KeptSettings& s) {
  if (key == Key::kPace) {
    const auto pace = Integer(value, kKeptPaceMin, kKeptPaceMax);
    if (pace) s.pace = *pace;
    return pace.has_value();
  }
  if (key == Key::kWindow) {
    const std::size_t comma = value.find(',');
    if (comma == std::string_view::npos) return false;
    const auto left = Integer(Trimmed(value.substr(0, comma)), -kKeptPlaceLimit, kKeptPlaceLimit);
    const auto top = Integer(Trimmed(value.substr(comma + 1)), -kKeptPlaceLimit, kKeptPlaceLimit);
    if (!left || !top) return false;
    s.windowLeft = left;
    s.windowTop = top;
    return true;
  }
  const auto on = Flag(value);
  if (!on) return false;
  switch (key) {
    case Key::kKeepLinking:
      s.keepLinking = *on;
      break;
    case Key::kRandomPace:
      s.randomPace = *on;
      break;
    case Key::kStopWhenCleared:
      s.stopWhenCleared = *on;
      break;
    case Key::kPlan:
      s.planBoards = *on;
      break;
    case Key::kBackground:
      s.backgroundMode = *on;
      break;
    case Key::kHint:
      s.hintOnly = *on;
      break;
    default:
      break;
  }
  return true;
}

std::string Line(std::size_t number, std::string_view what) {
  return "line " + std::to_string(number) + ": " + std::string(what);
}

}  // namespace

KeptSettingsRead ReadKeptSettings(std::string_view text) {
  KeptSettingsRead read;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return read;

  std::array<bool, kKeys.size()> seen{};
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    const std::string_view line = Trimmed(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.find('\0') != std::string_view::npos) {
      read.problems.push_back(Line(number, "a NUL byte"));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      read.problems.push_back(Line(number, "no key=value"));
      continue;
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    std::size_t index = 0;
    while (index < kKeys.size() && kKeys[index].name != name) ++index;
    if (index == kKeys.size()) {
      read.problems.push_back(Line(number, "unknown key"));
      continue;
    }
    if (!Take(kKeys[index].key, value, read.settings)) {
      read.problems.push_back(Line(number, "a value out of range"));
      continue;
    }
    seen[index] = true;
  }
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i].required && !seen[i])
      read.problems.push_back(std::string(kKeys[i].name) + " missing");
  }
  return read;
}

std::string KeptSettingsText(const KeptSettings& s) {
  auto flag = [](bool on) { return on ? "1" : "0"; };
  std::string text =
      "; 澜犀连连看的设置。删除本文件即恢复默认设置。\r\n"
      "pace=" +
      std::to_string(s.pace) + "\r\n" + "keep_linking=" + flag(s.keepLinking) + "\r\n" +
      "random_pace=" + flag(s.randomPace) + "\r\n" +
      "stop_when_cleared=" + flag(s.stopWhenCleared) + "\r\n" +
      "plan_boards=" + flag(s.planBoards) + "\r\n" + "background_mode=" + flag(s.backgroundMode) +
      "\r\n" + "hint_only=" + flag(s.hintOnly) + "\r\n";
  if (s.windowLeft && s.windowTop)
    text += "window=" + std::to_string(*s.windowLeft) + "," + std::to_string(*s.windowTop) + "\r\n";
  return text;
}

}  // namespace lanxi
